/*
 * Moves interleaved frames between one writer and one reader through a fixed buffer without locks.
 * Two counters that only grow mark the positions: their difference is the fill, and each one
 * modulo the capacity is the place in the buffer. Each side advances only its own counter, after
 * it has finished with the samples.
 */
#include "platform/audio/devices/TFrameRing.h"

#include <algorithm>
#include <cstring>

TFrameRing::TFrameRing(int iCapacityFrames, int iChannels)
    : fCapacity(std::max(1, iCapacityFrames)),
      fChannels(std::max(1, iChannels)),
      fSamples(static_cast<std::size_t>(fCapacity) * static_cast<std::size_t>(fChannels), 0.0f) {}

int TFrameRing::FillFrames() const noexcept {
  return static_cast<int>(fWritten.load(std::memory_order_acquire) -
                          fRead.load(std::memory_order_acquire));
}

int TFrameRing::Write(const float* iFrames, int iFrameCount) noexcept {
  const std::int64_t written = fWritten.load(std::memory_order_relaxed);
  // Acquire pairs with the release in Read and Skip: space counts as free only once the consumer
  // has finished copying out of it.
  const std::int64_t read = fRead.load(std::memory_order_acquire);
  const int count = std::min(iFrameCount, fCapacity - static_cast<int>(written - read));
  if (count <= 0) return 0;
  const int start = static_cast<int>(written % fCapacity);
  // The copy splits at the buffer's end: with capacity 8, 14 frames written and 4 to store, start
  // is 6, so 2 frames go to the end and 2 to the front.
  const int first = std::min(count, fCapacity - start);
  const std::size_t frameBytes = sizeof(float) * static_cast<std::size_t>(fChannels);
  std::memcpy(&fSamples[static_cast<std::size_t>(start) * fChannels], iFrames, first * frameBytes);
  if (count > first)
    std::memcpy(fSamples.data(), iFrames + static_cast<std::size_t>(first) * fChannels,
                (count - first) * frameBytes);
  // Published after the copies, or the consumer could read samples not yet written.
  fWritten.store(written + count, std::memory_order_release);
  return count;
}

int TFrameRing::Read(float* oFrames, int iFrameCount) noexcept {
  const std::int64_t read = fRead.load(std::memory_order_relaxed);
  const std::int64_t written = fWritten.load(std::memory_order_acquire);
  const int count = std::min(iFrameCount, static_cast<int>(written - read));
  if (count <= 0) return 0;
  const int start = static_cast<int>(read % fCapacity);
  const int first = std::min(count, fCapacity - start);
  const std::size_t frameBytes = sizeof(float) * static_cast<std::size_t>(fChannels);
  std::memcpy(oFrames, &fSamples[static_cast<std::size_t>(start) * fChannels], first * frameBytes);
  if (count > first)
    std::memcpy(oFrames + static_cast<std::size_t>(first) * fChannels, fSamples.data(),
                (count - first) * frameBytes);
  fRead.store(read + count, std::memory_order_release);
  return count;
}

// Moves the read position as Read does but copies nothing, so it must run on the consumer's side
// too.
int TFrameRing::Skip(int iFrameCount) noexcept {
  const std::int64_t read = fRead.load(std::memory_order_relaxed);
  const std::int64_t written = fWritten.load(std::memory_order_acquire);
  const int count = std::min(iFrameCount, static_cast<int>(written - read));
  if (count <= 0) return 0;
  fRead.store(read + count, std::memory_order_release);
  return count;
}
