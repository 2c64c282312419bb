#pragma once

#include "Classes/Base/IInterface.h"

#include <cstdint>

enum TSeekOrigin : int { soBeginning = 0, soCurrent = 1, soEnd = 2 };

// A seekable read-only byte stream, as the audio engine's user-file callbacks read it. Lock and
// Unlock take the stream's own re-entrant lock, so that a caller may seek and read without another
// thread moving the position in between.
class IStream : public virtual IInterface {
public:
  static constexpr TGUID IID = "{01B2CFDE-9214-4753-A178-FA565DF7C92E}"_guid;

  virtual void Lock() = 0;
  virtual void Unlock() = 0;
  // The new position, clamped into [0, size]. From the end the offset counts backwards: size minus
  // offset (stored callers rely on that).
  virtual std::int64_t Seek(std::int64_t iOffset, TSeekOrigin iOrigin) = 0;
  // Waits until the bytes are there (for data still growing), then copies them; the bytes read.
  virtual int Read(void* oBuffer, int iCount) = 0;
  virtual std::int64_t GetSize() = 0;
};
