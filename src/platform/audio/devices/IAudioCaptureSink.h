#pragma once

#include "Classes/Base/IInterface.h"
#include "platform/audio/devices/TAudioFormat.h"

// Receiving side of a capture: the device's capture thread pushes every block it reads, in the
// period the input was opened with. TCapturePushStream is the usual sink; encoders or recorders may
// implement their own.
class IAudioCaptureSink : public virtual IInterface {
public:
  static constexpr TGUID IID = "{A3C71E90-54B2-4F6D-8C1E-7B9D2A6E0F45}"_guid;

  // Called on the controlling thread before the first Push with the format the device delivers.
  virtual void Prepare(const TAudioFormat& iFormat) = 0;
  // One captured block of interleaved float frames. // [audio thread]
  virtual void Push(const float* iFrames, int iFrameCount) noexcept = 0;
  // The device went away: no Push follows. At most once, on a thread of the back end; set flags
  // and wake, nothing else. // [audio thread]
  virtual void DeviceFailed() noexcept {}
};
