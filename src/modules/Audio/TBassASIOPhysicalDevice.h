#pragma once

#include "modules/Audio/BassTools.h"
#include "modules/Audio/IBassASIOPhysicalDevice.h"
#include "modules/Audio/IBassMixerPlaybackDevice.h"
#include "modules/Audio/IBassRecordDevice.h"
#include "modules/Audio/TBassDeviceOutput.h"
#include "Classes/Objects/TUpdateObject.h"

#include <QStringList>

class IBassAudioModule;
class TBassDeviceInput;

// One driver of the multichannel interface (a JACK server): its output and input channels in
// groups, each group a logical device, registered at creation ("ASIO:%d:%s" with the group's
// channels from 1 joined by "/"). The enabled outputs play one mixer whose channels are the groups
// one after another; the enabled inputs fill one record channel likewise. Outputs and inputs run
// as one stream, started by the first user of either and stopped by the last. Rate and period are
// the server's. A server that goes away leaves the mixer playing on silently (TBassDeviceOutput)
// and the inputs reported lost to their record devices and opened again (TBassDeviceInput).
class TBassASIOPhysicalDevice : public TUpdateObject,
                                public virtual IBassASIOPhysicalDevice,
                                public virtual IBassMixerProvider,
                                public virtual IPlaybackDeviceAccess,
                                public virtual IRecordDeviceAccess {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  // A driver that cannot be reached or whose groups are wrong logs "Error initializing ASIO device
  // %d: %s" and keeps the devices it registered before.
  TBassASIOPhysicalDevice(const Ref<IInstanceData>& iInstance, int iDeviceIndex);
  ~TBassASIOPhysicalDevice() override;

  int GetDeviceIndex() override { return fDeviceIndex; }
  QString GetDeviceName() override { return ReadLocked(fDeviceName); }
  QString GetSummary() override;
  bool IsIgnored() override { return fIsIgnored; }
  int GetSampleRate() override { return ReadLocked(fSampleRate); }
  void SetSampleRate(int iValue) override { SetFieldDefault(fSampleRate, iValue); }
  int GetBufferSize() override { return ReadLocked(fBufferSize); }
  void SetBufferSize(int iValue) override { SetFieldDefault(fBufferSize, iValue); }
  TBassASIODeviceOptions GetOptions() override { return ReadLocked(fOptions); }
  void SetOptions(const TBassASIODeviceOptions& iValue) override;
  QString GetOutputChannelGroups() override { return ReadLocked(fOutputChannelGroups); }
  void SetOutputChannelGroups(const QString& iValue) override {
    SetFieldDefault(fOutputChannelGroups, iValue);
  }
  QString GetInputChannelGroups() override { return ReadLocked(fInputChannelGroups); }
  void SetInputChannelGroups(const QString& iValue) override { SetFieldDefault(fInputChannelGroups, iValue); }
  Ref<IStrings> GetOutputChannelNames() override;
  Ref<IStrings> GetInputChannelNames() override;
  void InitDevice() override;
  void FreeDevice() override;
  void AcquireStream() override;
  void ReleaseStream() override;

  // Sub-device 0: the outputs.
  Ref<IBassMixer> GetMixer(int iSubDevice) override;
  bool IsMixerMuted(int) override { return false; }
  TAudioHandle AcquirePlaybackDevice(int iSubDevice) override;
  void ReleasePlaybackDevice(int iSubDevice) override;
  Ref<ILevelInfo> GetPlaybackLevelInfo(int iSubDevice) override;
  // Sub-device 1: the inputs.
  TAudioHandle AcquireRecordDevice(int iSubDevice) override;
  void ReleaseRecordDevice(int iSubDevice) override;
  Ref<ILevelInfo> GetRecordLevelInfo(int iSubDevice) override;

  // The enabled channels (from 0) in group order.
  const std::vector<int>& EnabledOutputChannels() const { return fEnabledOutputChannels; }
  const std::vector<int>& EnabledInputChannels() const { return fEnabledInputChannels; }
  Ref<TBassDeviceOutput> Output() const { return fOutput; }

private:
  void ReadSettings();
  void Probe();
  // The groups of a direction, checked against the driver's channels; fills the enabled channels.
  TChannelGroups CheckedGroups(const QString& iText, const QStringList& iNames, bool iOutputs,
                               std::vector<int>& oEnabled);
  void AddPlaybackDevices(const TChannelGroups& iGroups);
  void AddRecordDevices(const TChannelGroups& iGroups);
  // "ASIO:%d:1/2" and "JACK: <driver> (<channel names>)" of a group.
  QString GroupID(const std::vector<int>& iGroup) const;
  QString GroupDisplayName(const std::vector<int>& iGroup, const QStringList& iNames) const;
  void StartStream();
  void CloseStream();

  const int fDeviceIndex;
  const Ref<IBassAudioModule> fModule;
  QString fDeviceName;
  QString fDriverName;
  bool fIsIgnored = false;
  int fSampleRate = 44100;
  int fBufferSize = 0;
  TBassASIODeviceOptions fOptions;
  QString fOutputChannelGroups;
  QString fInputChannelGroups;
  int fOutputCount = 0;
  QStringList fOutputChannelNames;
  QStringList fInputChannelNames;
  std::vector<int> fEnabledOutputChannels;
  std::vector<int> fEnabledInputChannels;
  int fInitCount = 0;
  int fUseCount = 0;
  Ref<TBassDeviceOutput> fOutput;
  Ref<TBassDeviceInput> fInput;
  Ref<IBassMixer> fMixerInterface;
  Ref<ILevelInfo> fPlaybackLevelInfo;
};
