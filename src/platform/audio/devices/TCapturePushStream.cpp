/*
 * Passes captured blocks through a ring sized in seconds to one reader, counting what does not
 * fit.
 */
#include "platform/audio/devices/TCapturePushStream.h"

#include <cmath>

void TCapturePushStream::Prepare(const TAudioFormat& iFormat) {
  fFormat = iFormat;
  fRing = std::make_unique<TFrameRing>(
      static_cast<int>(std::lround(fLengthSeconds * iFormat.SampleRate)), iFormat.Channels);
}

void TCapturePushStream::Push(const float* iFrames, int iFrameCount) noexcept {
  // The ring exists only after Prepare; blocks pushed earlier are neither stored nor counted.
  if (!fRing) return;
  const int stored = fRing->Write(iFrames, iFrameCount);
  fPushes.fetch_add(1, std::memory_order_relaxed);
  // Counts the frames offered, including those dropped below.
  fPushed.fetch_add(iFrameCount, std::memory_order_relaxed);
  if (stored < iFrameCount) fDropped.fetch_add(iFrameCount - stored, std::memory_order_relaxed);
}

int TCapturePushStream::Read(float* oFrames, int iFrameCount) noexcept {
  return fRing ? fRing->Read(oFrames, iFrameCount) : 0;
}
