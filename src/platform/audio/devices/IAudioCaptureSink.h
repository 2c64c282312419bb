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
  // The input stopped for good: its device or sound server went away. No Push follows. Called at
  // most once, on a thread of the back end (a device thread, or a notification thread of the
  // server's library): iReason is a fixed text of the back end ("JACK: the server shut down"), and
  // the call only sets flags and wakes, nothing else. // [audio thread]
  virtual void DeviceFailed(const char* iReason) noexcept { (void)iReason; }
};
