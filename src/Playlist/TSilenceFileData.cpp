/*
 * Serves a WAV file of silence whose samples are produced on request rather than stored.
 */
#include "Playlist/TSilenceFileData.h"

#include <algorithm>
#include <cstring>

TSilenceFileData::TSilenceFileData(const Ref<IInstanceData>& iInstance, double iDuration)
    : TBaseVirtualWAVFile(iInstance, sf16bit, 2, 44100),
      fDuration(iDuration),
      fSampleDataSize(std::max<std::int64_t>(0, static_cast<std::int64_t>(iDuration * kBytesPerSecond))) {
  BuildHeader();
}

int TSilenceFileData::ReadData(void* oBuffer, int iCount, std::int64_t iOffset) {
  std::memset(oBuffer, 0, static_cast<std::size_t>(iCount));
  // With 1000 sample bytes, 400 wanted at offset 900 give 100; an offset past the end gives 0.
  return static_cast<int>(
      std::max<std::int64_t>(0, std::min<std::int64_t>(iCount, fSampleDataSize - iOffset)));
}
