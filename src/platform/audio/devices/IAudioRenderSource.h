#pragma once

#include "Classes/Base/IInterface.h"
#include "platform/audio/devices/TAudioFormat.h"

// What an output plays: the mixer implements it. The output's mixing thread pulls interleaved float
// frames from it ahead of the device, or the device's callback pulls each period itself (a JACK
// process callback), so Render runs at real-time priority.
class IAudioRenderSource : public virtual IInterface {
public:
  static constexpr TGUID IID = "{6B0F3D52-8E1A-4C07-9A51-2D8E4F7C1B30}"_guid;

  // Called on the controlling thread before the first Render with the format the device runs at.
  virtual void Prepare(const TAudioFormat& iFormat) = 0;
  // Called after Prepare: true when the output renders in its device callback on a virtual clock
  // (RenderAhead off). Render may then wait for audio that is still being decoded instead of
  // playing silence, so that such playback is complete and deterministic.
  virtual void SetRenderMayWait(bool) {}
  // Fills all iFrameCount frames (silence where there is nothing to play). // [audio thread]
  virtual void Render(float* oFrames, int iFrameCount) noexcept = 0;
  // The output's device went away: the output renders no more. At most once, on a thread of the
  // back end; set flags and wake, nothing else. // [audio thread]
  virtual void DeviceFailed() noexcept {}
};
