#pragma once

#include "Classes/Base/Ref.h"
#include "platform/audio/AudioTypes.h"

#include <cstdint>

class IFileData;

// A decoding channel of the audio library over file data, read on the caller's thread (analysers,
// the metadata scan) and freed with the object. A failed open leaves the handle 0 and keeps the
// library's error code.
class TBassFileDataChannel {
public:
  // iFlags besides asfDecode and asfFloat, which are always set (asfPrescan for exact lengths).
  TBassFileDataChannel(const Ref<IFileData>& iData, std::uint32_t iFlags);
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
