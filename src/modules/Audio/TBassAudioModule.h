#pragma once

#include "modules/Audio/BassDeviceDiscovery.h"
#include "modules/Audio/IBassAudioModule.h"
#include "Classes/Devices/IAudioDevice.h"
#include "Classes/Instance/TModule.h"

class TBassFileEncoderSettings;
class TBassMixerPlaybackDevice;
class TBassNoAudioMixer;
class TBassNoRecordDeviceAccess;

// The audio engine's module (class ID "BassAudio"): starts the audio library layer, reads the
// engine's settings (configuration category "bass"), registers the audio file extensions, creates
// the no-audio output and input ("NOAUDIO") and adds them to the instance's device lists, reports
// the files of the format plug-in folder it cannot load and, when the instance configures audio,
// discovers the physical devices of ALSA, PulseAudio and JACK (BassDeviceDiscovery.h).
class TBassAudioModule : public TModule, public virtual IBassAudioModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TBassAudioModule(const Ref<IInstanceData>& iInstance);
  ~TBassAudioModule() override;

  void Initialize() override;
  void Finalize() override;

  TBassOptions GetOptions() override { return ReadLocked(fOptions); }
  void SetOptions(const TBassOptions& iValue) override { SetFieldDefault(fOptions, iValue); }
  int GetDefaultRecordingPrebufferLength() override { return ReadLocked(fDefaultRecordingPrebufferLength); }
  void SetDefaultRecordingPrebufferLength(int iValue) override {
    SetFieldDefault(fDefaultRecordingPrebufferLength, iValue);
  }
  Ref<IBassMixerPlaybackDevice> GetNoPlaybackDevice() override;
  void CatchUpNoAudio() override;
  Ref<IStrings> GetPlugins() override;
  std::uint32_t GetCreateFlags(const Ref<IPlaylistItem>& iItem) override;
  Ref<IBassFileEncoderSettings> GetDefaultFileEncoderSettings() override;
  int GetUpdatePeriod() override { return ReadLocked(fUpdatePeriod); }
  void SetUpdatePeriod(int iValue) override { SetFieldDefault(fUpdatePeriod, iValue); }
  int GetPlaybackDeviceCount() override;
  Ref<IBassNativePhysicalPlaybackDevice> GetPlaybackDevice(int iIndex) override;
  int GetRecordDeviceCount() override;
  Ref<IBassNativeRecordDevice> GetRecordDevice(int iIndex) override;
  int GetWASAPIPhysicalPlaybackDeviceCount() override;
  Ref<IBassWASAPIPhysicalPlaybackDevice> GetWASAPIPhysicalPlaybackDevice(int iIndex) override;
  int GetWASAPIPhysicalRecordDeviceCount() override;
  Ref<IBassWASAPIPhysicalRecordDevice> GetWASAPIPhysicalRecordDevice(int iIndex) override;
  int GetASIODeviceCount() override;
  Ref<IBassASIOPhysicalDevice> GetASIODevice(int iIndex) override;

  // The no-audio output's mixer (tests pump it on a virtual clock).
  Ref<TBassNoAudioMixer> NoAudioMixer();

private:
  void CreateNoAudioDevices();
  void ScanFormatPlugins();
  void ReadUpdatePeriod();
  // The network streams' keys, and those of the engine's threads that have nothing to set here.
  void ReadNetworkSettings();
  void ReportKeysWithoutEffect();

  TBassOptions fOptions;
  int fDefaultRecordingPrebufferLength = 0;
  int fUpdatePeriod = 10;
  TBassPhysicalDevices fDevices;
  Ref<TBassNoAudioMixer> fNoAudioMixer;
  Ref<TBassMixerPlaybackDevice> fNoPlaybackDevice;
  Ref<TBassNoRecordDeviceAccess> fNoRecordPhysicalDevice;
  const Ref<TBassFileEncoderSettings> fDefaultFileEncoderSettings;
};
