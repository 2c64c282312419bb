#pragma once

#include "Classes/Base/TInterfacedObject.h"
#include "platform/audio/devices/IAudioCaptureSink.h"
#include "platform/audio/devices/TFrameRing.h"

#include <atomic>
#include <cstdint>
#include <memory>

// The push stream a capture feeds: the capture thread pushes blocks in, one consumer (a recorder,
// a mixer input, a test) reads them out. When the consumer falls behind by more than the stream's
// length, the newest frames that do not fit are dropped and counted: capture never waits.
class TCapturePushStream final : public TInterfacedObject, public IAudioCaptureSink {
public:
  explicit TCapturePushStream(double iLengthSeconds = 2.0) : fLengthSeconds(iLengthSeconds) {}

  void Prepare(const TAudioFormat& iFormat) override;
  void Push(const float* iFrames, int iFrameCount) noexcept override;  // [audio thread]
  void DeviceFailed(const char* iReason) noexcept override {
    fFailureReason.store(iReason, std::memory_order_release);
  }

  // The input's device went away: nothing more arrives. FailureReason is the back end's text then,
  // null while the input runs.
  bool Failed() const noexcept { return FailureReason() != nullptr; }
  const char* FailureReason() const noexcept { return fFailureReason.load(std::memory_order_acquire); }
  // Valid after Prepare.
  TAudioFormat Format() const { return fFormat; }
  // Reads up to iFrameCount frames; returns how many there were. One consumer thread.
  int Read(float* oFrames, int iFrameCount) noexcept;
  int AvailableFrames() const noexcept { return fRing ? fRing->FillFrames() : 0; }
  std::int64_t PushedFrames() const noexcept { return fPushed.load(std::memory_order_relaxed); }
  std::int64_t DroppedFrames() const noexcept { return fDropped.load(std::memory_order_relaxed); }
  // Blocks pushed so far, each one capture period long.
  std::int64_t PushCount() const noexcept { return fPushes.load(std::memory_order_relaxed); }

private:
  double fLengthSeconds;
  TAudioFormat fFormat;
  std::unique_ptr<TFrameRing> fRing;
  std::atomic<std::int64_t> fPushed{0};
  std::atomic<std::int64_t> fDropped{0};
  std::atomic<std::int64_t> fPushes{0};
  std::atomic<const char*> fFailureReason{nullptr};
};
