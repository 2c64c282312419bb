#pragma once

#include "modules/Audio/BassTypes.h"
#include "modules/Audio/IBassNativeRecordDevice.h"
#include "modules/Audio/IBassRecordDevice.h"
#include "Classes/Objects/TUpdateObject.h"
#include "platform/audio/devices/IAudioBackend.h"

class TBassDeviceInput;

// A sound card's input: an ALSA capture PCM, numbered among the ALSA inputs from 0 (the endpoint's
// index). Its settings are section "Record Device %d" of category "bass": "Samplerate" (44100),
// "Channels" (2) and "SampleFloat" (on). It registers one record device over all its channels,
// "BASS:%d" ("ALSA: <name>"), in the instance's record device list, and records the PCM from the
// first use of the device to the last.
class TBassNativeRecordDevice : public TUpdateObject,
                                public virtual IRecordDeviceAccess,
                                public virtual IBassNativeRecordDevice {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  TBassNativeRecordDevice(const Ref<IInstanceData>& iInstance, const Ref<IAudioBackend>& iBackend,
                          const TAudioEndpoint& iEndpoint);
  ~TBassNativeRecordDevice() override;

  // Sub-device 0 only ("Assertion failure" otherwise). Opening raises EBassAudio
  // "BASS_RecordInit(%d): <reason>" with the use count unchanged.
  TAudioHandle AcquireRecordDevice(int iSubDevice) override;
  void ReleaseRecordDevice(int iSubDevice) override;
  Ref<ILevelInfo> GetRecordLevelInfo(int iSubDevice) override;

  QString GetDeviceName() override { return fDeviceName; }
  int GetSampleRate() override { return ReadLocked(fSampleRate); }
  void SetSampleRate(int iValue) override { SetFieldDefault(fSampleRate, iValue); }
  int GetChannels() override { return ReadLocked(fChannels); }
  void SetChannels(int iValue) override { SetFieldDefault(fChannels, iValue); }
  TBassNativeRecordDeviceOptions GetOptions() override { return ReadLocked(fOptions); }
  void SetOptions(const TBassNativeRecordDeviceOptions& iValue) override {
    SetFieldDefault(fOptions, iValue);
  }

private:
  // "%s, Options=%s": the device name and the options.
  QString GetSummary() const;

  const int fDevice;
  const QString fDeviceName;
  int fSampleRate = 44100;
  int fChannels = 2;
  TBassNativeRecordDeviceOptions fOptions;
  Ref<TBassDeviceInput> fInput;
};
