#pragma once

#include "modules/Audio/IBassRecordDevice.h"
#include "modules/Audio/TBaseBassWASAPIPhysicalDevice.h"

class TBassDeviceInput;

// An input endpoint (a PulseAudio source, a sink's monitor for loopback, a card's "hw:" capture
// device): at creation it registers its record device "WASAPI:%s" over all its channels in the
// instance's record device list (none in exclusive mode without "Channels"); it records the
// endpoint from the first use of the device to the last.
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
  // "BASS_WASAPI_Init: <reason>" with the use count unchanged; an endpoint that delivers another
  // format than the effective one is logged ("WASAPI record device %s using different
  // parameters ...") and recorded in the format it delivers.
  TAudioHandle AcquireRecordDevice(int iSubDevice) override;
  void ReleaseRecordDevice(int iSubDevice) override;
  Ref<ILevelInfo> GetRecordLevelInfo(int iSubDevice) override;

private:
  Ref<TBassDeviceInput> fInput;
};
