#pragma once

#include "Classes/Base/TInterfacedObject.h"
#include "platform/audio/devices/IAudioBackend.h"

#include <cstdint>
#include <memory>
#include <mutex>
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
// silence, both at the position the process clock gives since Start.
class TNoAudioStream final : public TInterfacedObject, public IAudioStream {
public:
  TNoAudioStream(TNoAudioBackend* iBackend, TAudioDirection iDirection, TAudioFormat iFormat,
                 int iPeriodFrames, IAudioDeviceCallback* iCallback, Ref<IAudioCaptureSink> iSink);
  ~TNoAudioStream() override;

  TAudioFormat Format() const override { return fFormat; }
  int PeriodFrames() const override { return fPeriodFrames; }
  void Start() override;
  void Stop() override;
  std::int64_t DelayFrames() const override { return 0; }

  // Brings the stream up to the clock; in wall-clock pace at most one buffer per call. Returns the
  // frames delivered.
  std::int64_t Pump();
  std::int64_t Position() const;

private:
  void PullLoop();
  void Deliver(std::int64_t iFrames);
  std::int64_t TargetPosition() const;

  Ref<TNoAudioBackend> fBackend;
  TAudioDirection fDirection;
  TAudioFormat fFormat;
  int fPeriodFrames;
  IAudioDeviceCallback* fCallback;
  Ref<IAudioCaptureSink> fSink;
  std::vector<float> fBuffer;

  // Guards the position against a Pump from a test while the pull thread runs.
  mutable std::mutex fPumpMutex;
  bool fRunning = false;
  std::int64_t fStartTicks = 0;
  std::int64_t fPosition = 0;
  std::unique_ptr<TSimpleThread> fPullThread;
};
