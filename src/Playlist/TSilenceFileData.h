#pragma once

#include "Playlist/TBaseVirtualWAVFile.h"

// Silence of a duration as a WAV file of zero 16-bit stereo samples at 44100 Hz. The sample bytes
// are the duration times 176400, cut towards zero (not to whole frames).
class TSilenceFileData : public TBaseVirtualWAVFile {
public:
  static constexpr int kBytesPerSecond = 44100 * 2 * 2;

  TSilenceFileData(const Ref<IInstanceData>& iInstance, double iDuration);

  double GetDuration() const { return fDuration; }

protected:
  std::int64_t GetDataSize() override { return fSampleDataSize; }
  // Zeroes the whole buffer; the count of sample bytes that lie at and after iOffset (up to iCount).
  int ReadData(void* oBuffer, int iCount, std::int64_t iOffset) override;

private:
  const double fDuration;
  const std::int64_t fSampleDataSize;
};
