#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

// A single-producer, single-consumer ring of interleaved float frames. The producer (a mixing
// thread or a capture callback) and the consumer (a device callback or a reader) never lock and
// never allocate: all memory is taken at construction.
class TFrameRing {
public:
  TFrameRing(int iCapacityFrames, int iChannels);

  int CapacityFrames() const { return fCapacity; }
  int Channels() const { return fChannels; }
  // Frames readable now; exact on the consumer's side, a lower bound on the producer's.
  int FillFrames() const noexcept;
  int FreeFrames() const noexcept { return fCapacity - FillFrames(); }

  // Producer: copies up to iFrameCount frames in; returns how many fit. // [audio thread]
  int Write(const float* iFrames, int iFrameCount) noexcept;
  // Consumer: copies up to iFrameCount frames out; returns how many were there. // [audio thread]
  int Read(float* oFrames, int iFrameCount) noexcept;
  // Consumer: drops up to iFrameCount frames; returns how many were dropped. // [audio thread]
  int Skip(int iFrameCount) noexcept;

  // Frames written and read since construction: positions that never wrap in practice.
  std::int64_t WrittenFrames() const noexcept { return fWritten.load(std::memory_order_acquire); }
  std::int64_t ReadFrames() const noexcept { return fRead.load(std::memory_order_acquire); }

private:
  int fCapacity;
  int fChannels;
  std::vector<float> fSamples;
  // Each counter has one writer; separate cache lines keep the two sides from bouncing one line.
  alignas(64) std::atomic<std::int64_t> fWritten{0};
  alignas(64) std::atomic<std::int64_t> fRead{0};
};
