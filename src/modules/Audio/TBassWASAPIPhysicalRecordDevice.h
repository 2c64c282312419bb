#pragma once

#include "modules/Audio/IBassRecordDevice.h"
#include "modules/Audio/TBaseBassWASAPIPhysicalDevice.h"

class TBassDeviceInput;

// An input endpoint (a PulseAudio source, a sink's monitor for loopback, a card's "hw:" capture
// device): at creation it names its logical record device "WASAPI:%s" in the instance's record
// device list; it records the endpoint into its record channel from the first user to the last.
class TBassWASAPIPhysicalRecordDevice : public TBaseBassWASAPIPhysicalDevice,
                                        public virtual IBassWASAPIPhysicalRecordDevice,
                                        public virtual IRecordDeviceAccess {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  TBassWASAPIPhysicalRecordDevice(const Ref<IInstanceData>& iInstance, int iDeviceIndex, bool iIsDefault,
                                  const Ref<IAudioBackend>& iBackend, const TAudioEndpoint& iEndpoint);
  ~TBassWASAPIPhysicalRecordDevice() override;

  // Sub-device 0 only ("Assertion failure" otherwise). Opening raises EBassAudio
  // "BASS_WASAPI_Init: <reason>" with the use count unchanged.
  TAudioHandle AcquireRecordDevice(int iSubDevice) override;
  void ReleaseRecordDevice(int iSubDevice) override;
  Ref<ILevelInfo> GetRecordLevelInfo(int iSubDevice) override;

private:
  Ref<TBassDeviceInput> fInput;
  int fUseCount = 0;
  Ref<ILevelInfo> fLevelInfo;
};
