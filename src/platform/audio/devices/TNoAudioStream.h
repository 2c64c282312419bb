#pragma once

#include "Classes/Base/TInterfacedObject.h"
#include "platform/audio/devices/IAudioBackend.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class TSimpleThread;
class TNoAudioBackend;

enum TNoAudioPace : int {
  // A thread pulls at the pace of the clock, at most one buffer per pull (catching up after a
  // stall in buffer-sized steps).
  napWallClock,
  // No thread: each Pump renders exactly the frames the clock moved on since the last one, so a
  // test that advances a TTestClock gets those frames, deterministically and at once.
  napVirtualClock
};

// An output or input of the no-audio back end: output audio is pulled and thrown away, input is
// silence, both at the position the process clock gives since Start. Its pumps keep the real-time
// rule of every device: they take no lock and allocate nothing, and the control side (Position,
// Start, Stop) never waits for a render, except that Stop returns only once none runs any more.
class TNoAudioStream final : public TInterfacedObject, public IAudioStream {
public:
  TNoAudioStream(TNoAudioBackend* iBackend, TAudioDirection iDirection, TAudioFormat iFormat,
                 int iPeriodFrames, IAudioDeviceCallback* iCallback, Ref<IAudioCaptureSink> iSink);
  ~TNoAudioStream() override;

  TAudioFormat Format() const override { return fFormat; }
  int PeriodFrames() const override { return fPeriodFrames; }
  void Start() override;
  void Stop() override;
  // Less than 0: the frames the clock has passed that were not pulled yet. What is heard now is
  // where the clock stands, not where the last pull left off, so a start or a position asked for
  // between two pulls is exact however far apart they are. Any thread.
  std::int64_t DelayFrames() const noexcept override;

  // Frames delivered since the start. Any thread.
  std::int64_t Position() const noexcept { return fPosition.load(std::memory_order_acquire); }

private:
  friend class TNoAudioBackend;
  // Brings the stream up to the clock; in wall-clock pace at most one buffer per call. Returns the
  // frames delivered; 0 while another pump of this stream runs (its pull thread and a pump of the
  // back end never render at once). // [audio thread]
  std::int64_t Pump() noexcept;
  void PullLoop();
  void Deliver(std::int64_t iFrames) noexcept;  // [audio thread]
  std::int64_t TargetPosition() const noexcept;

  Ref<TNoAudioBackend> fBackend;
  TAudioDirection fDirection;
  TAudioFormat fFormat;
  int fPeriodFrames;
  IAudioDeviceCallback* fCallback;
  Ref<IAudioCaptureSink> fSink;
  std::vector<float> fBuffer;

  std::atomic<bool> fRunning{false};
  // Taken by the pump that renders (a try-lock: a second pump gives up instead of waiting).
  std::atomic_flag fPumping;
  // Written by Start before fRunning is set; read by pumps after they saw it set.
  std::int64_t fStartTicks = 0;
  std::atomic<std::int64_t> fPosition{0};
  std::unique_ptr<TSimpleThread> fPullThread;
};
