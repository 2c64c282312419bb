#pragma once

#include "Classes/Base/Ref.h"
#include "platform/audio/AudioTypes.h"

#include <QString>

#include <cstdint>

class IFileData;

// A decoding channel of the audio library over file data, read on the caller's thread (analysers,
// the metadata scan) and freed with the object. A failed open leaves the handle 0 and keeps the
// library's error code.
class TBassFileDataChannel {
public:
  // iFlags besides asfDecode and asfFloat, which are always set (asfPrescan for exact lengths).
  // iName, the file's name (empty for data of no file), names the library's messages about it.
  TBassFileDataChannel(const Ref<IFileData>& iData, std::uint32_t iFlags, const QString& iName);
  ~TBassFileDataChannel();
  TBassFileDataChannel(const TBassFileDataChannel&) = delete;
  TBassFileDataChannel& operator=(const TBassFileDataChannel&) = delete;

  TAudioHandle Handle() const { return fHandle; }
  // The library's error code of a failed open.
  int ErrorCode() const { return fErrorCode; }

private:
  TAudioHandle fHandle = 0;
  int fErrorCode = 0;
};
