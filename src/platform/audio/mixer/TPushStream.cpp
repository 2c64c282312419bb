#include "platform/audio/mixer/TPushStream.h"

#include <algorithm>
#include <cstring>

namespace {

float PushSampleToFloat(float iSample) { return iSample; }
float PushSampleToFloat(std::int16_t iSample) { return static_cast<float>(iSample) / 32768.0f; }

}  // namespace

TPushStream::TPushStream(int iSampleRate, int iChannels, int iCapacityFrames)
    : fSampleRate(iSampleRate),
      fChannels(std::max(iChannels, 1)),
      fCapacity(std::max(iCapacityFrames, 1)),
      fRing(static_cast<std::size_t>(fCapacity) * fChannels) {}

template <class T>
int TPushStream::PutFrames(const T* iFrames, int iCount) {
  const std::int64_t written = fWritten.load(std::memory_order_relaxed);
  const std::int64_t free = fCapacity - (written - fRead.load(std::memory_order_acquire));
  const int count = static_cast<int>(std::clamp<std::int64_t>(iCount, 0, free));
  for (int f = 0; f < count; ++f) {
    float* slot = fRing.data() + static_cast<std::size_t>((written + f) % fCapacity) * fChannels;
    for (int c = 0; c < fChannels; ++c) slot[c] = PushSampleToFloat(iFrames[std::size_t(f) * fChannels + c]);
  }
  fWritten.store(written + count, std::memory_order_release);
  if (count < iCount) fDropped.fetch_add(iCount - count, std::memory_order_relaxed);
  return count;
}

int TPushStream::Put(const float* iFrames, int iCount) { return PutFrames(iFrames, iCount); }
int TPushStream::Put(const std::int16_t* iFrames, int iCount) { return PutFrames(iFrames, iCount); }

int TPushStream::QueuedFrames() const {
  return static_cast<int>(fWritten.load(std::memory_order_acquire) - fRead.load(std::memory_order_acquire));
}

// [audio thread]
int TPushStream::Read(float* oFrames, int iFrames) {
  const std::int64_t read = fRead.load(std::memory_order_relaxed);
  const int count = static_cast<int>(std::min<std::int64_t>(iFrames, fWritten.load(std::memory_order_acquire) - read));
  int done = 0;
  while (done < count) {
    const std::int64_t slot = (read + done) % fCapacity;
    const int run = static_cast<int>(std::min<std::int64_t>(count - done, fCapacity - slot));
    std::memcpy(oFrames + std::size_t(done) * fChannels, fRing.data() + std::size_t(slot) * fChannels,
                sizeof(float) * std::size_t(run) * fChannels);
    done += run;
  }
  fRead.store(read + count, std::memory_order_release);
  return count;
}

bool TPushStream::Ended() const {
  // Data put before the end mark is still read first.
  return fEndOfData.load(std::memory_order_acquire) && QueuedFrames() == 0;
}
