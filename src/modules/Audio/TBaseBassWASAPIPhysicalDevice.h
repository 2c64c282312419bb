#pragma once

#include "modules/Audio/IBassWASAPIPhysicalDevice.h"
#include "Classes/Objects/TUpdateObject.h"
#include "platform/audio/devices/IAudioBackend.h"

// What both directions of an endpoint share: its description from the back end (the name gets
// " (loopback)" for a sink's monitor), its settings from its section of category "bass" ("Mode",
// "SampleRate", "Channels", "BufferSize", "UpdatePeriod", "EventDrivenBuffering") and the format it
// works with from its creation on: the endpoint's own in shared mode, the configured one in
// exclusive mode.
class TBaseBassWASAPIPhysicalDevice : public TUpdateObject, public virtual IBassWASAPIPhysicalDevice {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  // Raises EBassAudio "BASS_WASAPI_GetDeviceInfo: <reason>" when the endpoint is not there; one
  // that is busy keeps the format it was listed with.
  TBaseBassWASAPIPhysicalDevice(const Ref<IInstanceData>& iInstance, int iDeviceIndex, bool iIsDefault,
                                const Ref<IAudioBackend>& iBackend, const TAudioEndpoint& iEndpoint);

  int GetDeviceIndex() override { return fDeviceIndex; }
  QString GetDeviceName() override { return fDeviceName; }
  QString GetDeviceID() override { return fDeviceID; }
  bool GetIsDefault() override { return fIsDefault; }
  int GetSharedSampleRate() override { return fSharedFormat.SampleRate; }
  int GetSharedChannels() override { return fSharedFormat.Channels; }
  // "WASAPI Playback Device %s" or "WASAPI Record Device %s" with the endpoint's ID.
  QString GetConfigSectionName() override;
  QString GetSummary() override;
  TWASAPIMode GetMode() override { return ReadLocked(fMode); }
  void SetMode(TWASAPIMode iValue) override { SetFieldDefault(fMode, iValue); }
  int GetSampleRate() override { return ReadLocked(fSampleRate); }
  void SetSampleRate(int iValue) override { SetFieldDefault(fSampleRate, iValue); }
  int GetChannels() override { return ReadLocked(fChannels); }
  void SetChannels(int iValue) override { SetFieldDefault(fChannels, iValue); }
  int GetBufferSize() override { return ReadLocked(fBufferSize); }
  void SetBufferSize(int iValue) override { SetFieldDefault(fBufferSize, iValue); }
  int GetUpdatePeriod() override { return ReadLocked(fUpdatePeriod); }
  void SetUpdatePeriod(int iValue) override { SetFieldDefault(fUpdatePeriod, iValue); }
  TWASAPIOptions GetOptions() override { return ReadLocked(fOptions); }
  void SetOptions(const TWASAPIOptions& iValue) override { SetFieldDefault(fOptions, iValue); }

  // The format the device works with; 0 channels in exclusive mode without "Channels".
  TAudioFormat EffectiveFormat() const { return fEffectiveFormat; }

protected:
  // "<system>: <name>" with the back end's name.
  QString LogicalDisplayName(const QString& iSuffix = {}) const;
  // The format to open the endpoint with: the effective one (the shared one is the endpoint's own).
  TAudioFormat RequestedFormat() const { return fEffectiveFormat; }
  // Logs "WASAPI device %s using different parameters (%d/%d) than expected (%d/%d)" (or the record
  // form) when the endpoint runs another format than the effective one.
  void CheckReportedFormat(const TAudioFormat& iReported);

  const Ref<IAudioBackend> fBackend;
  const TAudioDirection fDirection;

private:
  void ReadSettings();

  const int fDeviceIndex;
  const QString fDeviceID;
  const bool fIsDefault;
  QString fDeviceName;
  TAudioFormat fSharedFormat;
  TWASAPIMode fMode = wmShared;
  int fSampleRate = 0;
  int fChannels = 0;
  int fBufferSize = 0;
  int fUpdatePeriod = 0;
  TWASAPIOptions fOptions;
  TAudioFormat fEffectiveFormat;
};
