#pragma once

#include "platform/audio/devices/TFrameRing.h"
#include "platform/audio/mixer/IMixSource.h"

#include <atomic>
#include <cstdint>
#include <vector>

// A source that is given its data: captured audio, or what an encoder is fed. One thread puts, one
// thread reads; both sides are lock-free over a frame ring of fixed capacity allocated at creation,
// so a capture callback can put without allocating. Data that does not fit is dropped and counted.
class TPushStream : public IMixSource {
public:
  // iCushionFrames 0: a plain stream, a short read is a stall.
  TPushStream(int iSampleRate, int iChannels, int iCapacityFrames, int iCushionFrames = 0);

  int SampleRate() const override { return fSampleRate; }
  int Channels() const override { return fChannels; }
  int Read(float* oFrames, int iFrames) override;  // [audio thread]
  bool Ended() const override;
  bool Stalled() const override { return fCushion == 0 && !Ended(); }
  // Frames read so far.
  std::int64_t Position() const override { return fRing.ReadFrames(); }

  // [any one thread] Queues float frames; returns the frames accepted.
  int Put(const float* iFrames, int iCount);
  // [any one thread] Queues 16-bit frames, converted to float.
  int Put(const std::int16_t* iFrames, int iCount);
  // No more data follows: the stream ends once it has been read dry.
  void EndOfData() { fEndOfData.store(true, std::memory_order_release); }
  int QueuedFrames() const { return fRing.FillFrames(); }
  std::int64_t DroppedFrames() const { return fDropped.load(std::memory_order_relaxed); }
  // Times a stream with a cushion ran dry while it played.
  std::int64_t Underruns() const { return fUnderruns.load(std::memory_order_relaxed); }
  // [reader, while no audio thread reads] Drops what is queued: a reader that comes back after a
  // pause starts from the feed's present, not from what the ring kept of its past.
  void DropQueued() { fRing.Skip(fRing.FillFrames()); }

private:
  // The frames of iCount that fit; the rest is counted as dropped.
  int Accept(int iCount);

  const int fSampleRate;
  const int fChannels;
  const int fCushion;
  TFrameRing fRing;
  // The reader waits for the cushion (read by the reader only).
  bool fWaitingForCushion = true;
  std::atomic<std::int64_t> fUnderruns{0};
  static constexpr int kConvertFrames = 256;
  std::vector<float> fConverted;  // 16-bit frames converted before they enter the ring
  std::atomic<std::int64_t> fDropped{0};
  std::atomic<bool> fEndOfData{false};
};
