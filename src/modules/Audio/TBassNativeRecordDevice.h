#pragma once

#include "modules/Audio/IBassRecordDevice.h"
#include "Classes/Objects/TUpdateObject.h"
#include "platform/audio/devices/IAudioBackend.h"

class TBassDeviceInput;

// One input of the sound system (an ALSA PCM), numbered by the engine from 0. It reads its format
// (configuration category "bass", section "Record Device %d": "Samplerate", "Channels"), names its
// logical record device "BASS:%d" in the instance's record device list and records the PCM into a
// push stream while it is acquired. What the record side builds on it (client streams, recorders)
// arrives with the record devices.
class TBassNativeRecordDevice : public TUpdateObject, public virtual IRecordDeviceAccess {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  TBassNativeRecordDevice(const Ref<IInstanceData>& iInstance, int iDeviceIndex,
                          const Ref<IAudioBackend>& iBackend, const TAudioEndpoint& iEndpoint);
  ~TBassNativeRecordDevice() override;

  // Sub-device 0 only ("Assertion failure" otherwise).
  TAudioHandle AcquireRecordDevice(int iSubDevice) override;
  void ReleaseRecordDevice(int iSubDevice) override;
  Ref<ILevelInfo> GetRecordLevelInfo(int iSubDevice) override;

private:
  const int fDeviceIndex;
  const QString fDeviceName;
  int fSampleRate = 44100;
  int fChannels = 2;
  int fUseCount = 0;
  Ref<TBassDeviceInput> fInput;
  Ref<ILevelInfo> fLevelInfo;
};
