#pragma once

#include "modules/Audio/IBassRecordDevice.h"
#include "Classes/Objects/TUpdateObject.h"
#include "platform/audio/devices/TAudioFormat.h"

class TBassDeviceInput;
class TNoAudioBackend;

// The no-audio input ("NOAUDIO"): silence at the pace of the process clock, from the no-audio
// back end the no-audio output runs on (so a test that pumps the output on a virtual clock
// records exactly as much), through the same capture pipeline as a sound card's input.
class TBassNoRecordDeviceAccess : public TUpdateObject, public virtual IRecordDeviceAccess {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  TBassNoRecordDeviceAccess(const Ref<IInstanceData>& iInstance, const Ref<TNoAudioBackend>& iBackend);
  ~TBassNoRecordDeviceAccess() override;

  // Sub-device 0 only ("Assertion failure" otherwise).
  TAudioHandle AcquireRecordDevice(int iSubDevice) override;
  void ReleaseRecordDevice(int iSubDevice) override;
  Ref<ILevelInfo> GetRecordLevelInfo(int iSubDevice) override;

private:
  const TAudioFormat fFormat;
  Ref<TBassDeviceInput> fInput;
};
