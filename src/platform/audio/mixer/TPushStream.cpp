#include "platform/audio/mixer/TPushStream.h"

#include <algorithm>

TPushStream::TPushStream(int iSampleRate, int iChannels, int iCapacityFrames, int iCushionFrames)
    : fSampleRate(iSampleRate),
      fChannels(std::max(iChannels, 1)),
      fCushion(std::clamp(iCushionFrames, 0, iCapacityFrames)),
      fRing(iCapacityFrames, fChannels),
      fConverted(static_cast<std::size_t>(kConvertFrames) * fChannels) {}

int TPushStream::Accept(int iCount) {
  // The putting thread's view of the free room only grows while it writes.
  const int count = std::clamp(iCount, 0, fRing.FreeFrames());
  if (count < iCount) fDropped.fetch_add(iCount - count, std::memory_order_relaxed);
  return count;
}

int TPushStream::Put(const float* iFrames, int iCount) { return fRing.Write(iFrames, Accept(iCount)); }

int TPushStream::Put(const std::int16_t* iFrames, int iCount) {
  const int count = Accept(iCount);
  // Converted through the block taken at creation, so that putting never allocates.
  for (int done = 0; done < count;) {
    const int frames = std::min(count - done, kConvertFrames);
    const std::int16_t* from = iFrames + static_cast<std::size_t>(done) * fChannels;
    std::transform(from, from + static_cast<std::size_t>(frames) * fChannels, fConverted.data(),
                   [](std::int16_t iSample) { return static_cast<float>(iSample) / 32768.0f; });
    done += fRing.Write(fConverted.data(), frames);
  }
  return count;
}

// [audio thread]
int TPushStream::Read(float* oFrames, int iFrames) {
  if (fCushion == 0) return fRing.Read(oFrames, iFrames);
  int got = 0;
  // A full ring means the reader was away (not pulled) while the feed went on: it starts again
  // from the feed's present, a cushion behind it, not from what the ring kept of the past.
  if (fRing.FreeFrames() == 0) fRing.Skip(fRing.FillFrames() - fCushion);
  if (fWaitingForCushion && fRing.FillFrames() >= fCushion) fWaitingForCushion = false;
  if (!fWaitingForCushion) {
    got = fRing.Read(oFrames, iFrames);
    if (got < iFrames) {
      fWaitingForCushion = true;
      fUnderruns.fetch_add(1, std::memory_order_relaxed);
    }
  }
  std::fill(oFrames + static_cast<std::size_t>(got) * fChannels, oFrames + static_cast<std::size_t>(iFrames) * fChannels,
            0.0f);
  return iFrames;
}

bool TPushStream::Ended() const {
  // Data put before the end mark is still read first.
  return fEndOfData.load(std::memory_order_acquire) && QueuedFrames() == 0;
}
