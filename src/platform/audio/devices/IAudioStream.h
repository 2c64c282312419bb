#pragma once

#include "Classes/Base/IInterface.h"
#include "platform/audio/devices/TAudioFormat.h"

#include <cstdint>

// Called by an output stream's device thread or callback for every block the device wants.
// Implementations copy and never block. // [audio thread]
class IAudioDeviceCallback {
public:
  virtual void DeviceRender(float* oFrames, int iFrameCount) noexcept = 0;
  // The device went away (its sound server shut down, the card was unplugged): no DeviceRender
  // follows. Called at most once, on a thread of the back end (possibly a notification thread of
  // the server's library), so implementations only set flags and wake. // [audio thread]
  virtual void DeviceFailed() noexcept {}
  // The device ran dry on its own side although every block it asked for was delivered: a sound
  // server whose buffer its own threads did not refill in time, an ALSA xrun. What it plays
  // meanwhile is silence of a length it does not tell. Count, nothing else. // [audio thread]
  virtual void DeviceUnderrun() noexcept {}
  // Asked by a stream that can be suspended (CanSuspend) after each block it took: true when the
  // output has nothing to play and everything it handed to the device was silence, so the stream
  // stops asking and drops what it holds. The output's ring is dropped with it. // [audio thread]
  virtual bool DeviceSuspending() noexcept { return false; }

protected:
  ~IAudioDeviceCallback() = default;
};

// An opened output or input of a back end. Opening allocates and connects; Start runs the device
// thread or callback; Stop (and destruction) waits until no callback runs any more.
class IAudioStream : public virtual IInterface {
public:
  static constexpr TGUID IID = "{2E94B6C1-07D3-4A8F-B5E2-9C41F3A7D068}"_guid;

  // The format the device really runs at (JACK: the server's rate, whatever was asked).
  virtual TAudioFormat Format() const = 0;
  // Frames per device callback or per blocking write/read.
  virtual int PeriodFrames() const = 0;
  virtual void Start() = 0;
  virtual void Stop() = 0;
  // Frames handed to the device that have not been heard yet (output) or that were captured but
  // not delivered yet (input); 0 when unknown. Any thread.
  virtual std::int64_t DelayFrames() const = 0;
  // Frames the device itself holds ahead of the listener when it is full (a sound server's target
  // buffer, a PCM's buffer); 0 when it holds no more than the block it plays.
  virtual int BufferFrames() const { return 0; }
  // The device calls back on a thread of its sound system that runs at real-time priority (the
  // process thread of a real-time JACK server): an output that renders in the callback is mixed
  // at that priority.
  virtual bool CallbackIsRealtime() const { return false; }
  // The stream can stop asking for audio while its output is idle (DeviceSuspending) and go on
  // with Resume, without being stopped and started: a sound server's stream, which otherwise
  // wakes the process a few times a second to play silence.
  virtual bool CanSuspend() const { return false; }
  // Goes on after a suspension: of the request left open, the iReadyFrames the output has mixed
  // since are written at once (the rest with the next request) and the device plays again.
  // Control thread; nothing when not suspended.
  virtual void Resume(int /*iReadyFrames*/) {}
};
