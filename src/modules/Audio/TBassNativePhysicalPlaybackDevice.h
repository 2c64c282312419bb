#pragma once

#include "modules/Audio/IBassNativePhysicalPlaybackDevice.h"
#include "Classes/Objects/TUpdateObject.h"
#include "modules/Audio/TBassDeviceOutput.h"
#include "platform/audio/devices/IAudioBackend.h"

class IBassAudioModule;

// One output of the sound system (an ALSA PCM), numbered by the engine from 1. It reads its settings
// once, learns its channel count (the speakers) at creation and lays out its logical devices in the
// instance's playback device list: in software mixing the whole output ("BASS:%d") and, with more
// than two channels, each channel pair ("BASS:%d:%d/%d"); in direct access one device per speaker
// pair ("BASS:%d:%d"). It opens on its first use and closes on its last (lockers, its mixer's
// users), and owns the one mixer all of them play into.
class TBassNativePhysicalPlaybackDevice : public TUpdateObject,
                                          public virtual IBassNativePhysicalPlaybackDevice,
                                          public virtual IBassMixerProvider,
                                          public virtual IPlaybackDeviceAccess {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  // iDeviceIndex: the engine's number (from 1); iEndpoint an output of iBackend. A device whose
  // format cannot be learnt logs "Initializing audio device %d failed: %s" and adds no logical
  // device; one that is not there at all raises EAudioDeviceMissing.
  TBassNativePhysicalPlaybackDevice(const Ref<IInstanceData>& iInstance, int iDeviceIndex,
                                    const Ref<IAudioBackend>& iBackend, const TAudioEndpoint& iEndpoint);
  ~TBassNativePhysicalPlaybackDevice() override;

  int GetDeviceIndex() override { return fDeviceIndex; }
  QString GetDeviceName() override { return fDeviceName; }
  QString GetSummary() override;
  TBassNativePlaybackDeviceMode GetMode() override { return ReadLocked(fMode); }
  void SetMode(TBassNativePlaybackDeviceMode iValue) override { SetFieldDefault(fMode, iValue); }
  int GetSampleRate() override { return ReadLocked(fSampleRate); }
  void SetSampleRate(int iValue) override { SetFieldDefault(fSampleRate, iValue); }
  int GetBufferSize() override { return ReadLocked(fBufferSize); }
  void SetBufferSize(int iValue) override { SetFieldDefault(fBufferSize, iValue); }
  int GetMixerBufferSize() override { return ReadLocked(fMixerBufferSize); }
  void SetMixerBufferSize(int iValue) override { SetFieldDefault(fMixerBufferSize, iValue); }
  TBassNativePlaybackDeviceOptions GetOptions() override { return ReadLocked(fOptions); }
  void SetOptions(const TBassNativePlaybackDeviceOptions& iValue) override {
    SetFieldDefault(fOptions, iValue);
  }
  void AcquireOutput(std::uint32_t iExtraFlags) override;
  void ReleaseOutput() override;
  Ref<IDeviceLocker> CreateLocker(std::uint32_t iExtraFlags) override;
  TAudioHandle GetMixerChannel() override;
  void UseBufferSize(int iSize) override;

  // Sub-device 0 only ("Assertion failure" otherwise).
  Ref<IBassMixer> GetMixer(int iSubDevice) override;
  bool IsMixerMuted(int) override { return false; }
  TAudioHandle AcquirePlaybackDevice(int iSubDevice) override;
  void ReleasePlaybackDevice(int iSubDevice) override;
  Ref<ILevelInfo> GetPlaybackLevelInfo(int iSubDevice) override;

  // The speakers (channels) of the output; 0 when they could not be learnt.
  int SpeakerCount() const { return fSpeakerCount; }
  // The output: what tests pump or look at.
  Ref<TBassDeviceOutput> Output() const { return fOutput; }

private:
  void ReadSettings();
  void AddLogicalDevices();
  void AddPlaybackDevice(const Ref<IPlaybackDevice>& iDevice);
  void Open();
  void Close();

  const int fDeviceIndex;
  const Ref<IBassAudioModule> fModule;
  const Ref<IAudioBackend> fBackend;
  const QString fEndpointID;
  QString fDeviceName;
  int fSpeakerCount = 0;
  TBassNativePlaybackDeviceMode fMode = bndmSoftwareMixing;
  int fSampleRate = 44100;
  int fBufferSize = 500;
  int fMixerBufferSize = 100;
  TBassNativePlaybackDeviceOptions fOptions;
  // The buffer of what opens next (UseBufferSize).
  int fNextBufferSize = 100;
  int fUseCount = 0;
  int fMixerUseCount = 0;
  Ref<TBassDeviceOutput> fOutput;
  Ref<IBassMixer> fMixerInterface;
  Ref<ILevelInfo> fLevelInfo;
};
