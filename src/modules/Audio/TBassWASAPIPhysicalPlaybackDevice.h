#pragma once

#include "modules/Audio/IBassMixerPlaybackDevice.h"
#include "modules/Audio/TBaseBassWASAPIPhysicalDevice.h"
#include "modules/Audio/TBassDeviceOutput.h"

class IBassAudioModule;

// An output endpoint (a PulseAudio sink, a card's "hw:" device): at creation it adds its logical
// devices to the instance's playback device list ("WASAPI:%s", and with more than two channels the
// pairs "WASAPI:%s:%d/%d"; none without channels). The endpoint plays one mixer, opened with the
// first user of one of their mixers and closed with the last.
class TBassWASAPIPhysicalPlaybackDevice : public TBaseBassWASAPIPhysicalDevice,
                                          public virtual IBassWASAPIPhysicalPlaybackDevice,
                                          public virtual IBassMixerProvider,
                                          public virtual IPlaybackDeviceAccess {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  TBassWASAPIPhysicalPlaybackDevice(const Ref<IInstanceData>& iInstance, int iDeviceIndex, bool iIsDefault,
                                    const Ref<IAudioBackend>& iBackend, const TAudioEndpoint& iEndpoint);
  ~TBassWASAPIPhysicalPlaybackDevice() override;

  // Sub-device 0 only ("Assertion failure" otherwise).
  Ref<IBassMixer> GetMixer(int iSubDevice) override;
  bool IsMixerMuted(int) override { return false; }
  // Opens the endpoint for its first user: EBassAudio "BASS_WASAPI_Init: <reason>" when it cannot
  // (the use count unchanged).
  TAudioHandle AcquirePlaybackDevice(int iSubDevice) override;
  void ReleasePlaybackDevice(int iSubDevice) override;
  Ref<ILevelInfo> GetPlaybackLevelInfo(int iSubDevice) override;

  Ref<TBassDeviceOutput> Output() const { return fOutput; }

private:
  void AddLogicalDevices();

  const Ref<IBassAudioModule> fModule;
  Ref<TBassDeviceOutput> fOutput;
  int fMixerUseCount = 0;
  Ref<IBassMixer> fMixerInterface;
  Ref<ILevelInfo> fLevelInfo;
};
