#pragma once

#include "Classes/Devices/IAudioDeviceConfig.h"
#include "Classes/Devices/PreListenPlace.h"
#include "Classes/Devices/TDeviceConfigNodes.h"
#include "Classes/Objects/TUpdateObject.h"

#include <array>
#include <functional>
#include <set>

class IConfiguration;

// What the device configuration takes from its running instance; the instance's own values in
// production (CreateAudioDeviceConfig), stand-ins in tests.
struct TAudioDeviceEnvironment {
  Ref<IPlaybackDeviceList> PlaybackDevices;
  Ref<IRecordDeviceList> RecordDevices;
  // Where the assignments are read from; none starts without assignments.
  Ref<IConfiguration> Config;
  // GetEffectiveRegionNames(false) and GetActiveRegionCount of the instance.
  std::function<Ref<IStrings>()> EffectiveRegionNames;
  std::function<int()> ActiveRegionCount;
  // Told once of each node whose assigned device is not among the devices (the node then plays on
  // its default); none keeps quiet.
  std::function<void(const QString&)> ReportMissingDevice;
};

// The nodes, assignment and device list of one device type.
struct TDeviceTypeInfo {
  Ref<IAudioDeviceList> DeviceList;
  TDeviceConfigNodesDict Nodes;
  Ref<IStrings> Assignment;
};

class TAudioDeviceConfig : public TUpdateObject, public virtual IAudioDeviceConfig {
public:
  static constexpr int kRegionDeviceCount = 256;

  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  // Reads the assignments of category "devices", adds the default nodes and builds the caches.
  TAudioDeviceConfig(const Ref<IInstanceData>& iInstance, TAudioDeviceEnvironment iEnvironment);

  void AddNode(TAudioDeviceType iDeviceType, int iPriority, const QString& iID, const QString& iDefaultID,
               const QString& iReadablePath, const TGUID& iFilterGUID, bool iAutoAddRegions,
               bool iUseRegionPFL) override;
  void DeleteNodesByPrefix(TAudioDeviceType iDeviceType, const QString& iPrefix) override;
  Ref<IStrings> GetAssignment(TAudioDeviceType iDeviceType) override;
  void SetAssignment(TAudioDeviceType iDeviceType, const Ref<IStrings>& iValue) override;
  void SetSingleAssignment(TAudioDeviceType iDeviceType, const QString& iID, const QString& iDeviceID) override;
  Ref<IAudioDevice> GetDefaultDevice(TAudioDeviceType iDeviceType) override;
  Ref<IAudioDevice> GetNoAudioDevice(TAudioDeviceType iDeviceType) override;
  Ref<IPlaybackDevice> GetNoAudioPlaybackDevice() override;
  TPlaybackDeviceArray GetNoAudioPlaybackDevices() override;
  Ref<IPlaybackDeviceList> GetNoAudioRegionDevices() override;
  void UpdateDevices() override;
  Ref<IAudioDevice> GetAudioDevice(TAudioDeviceType iDeviceType, const QString& iID) override;
  Ref<IPlaybackDevice> GetPlaybackDevice(const QString& iID) override;
  Ref<IPlaybackDeviceList> GetRegionDevices(const QString& iID) override;
  TPlaybackDeviceArray GetPlaybackDevices(const QString& iID) override;
  Ref<IRecordDevice> GetRecordDevice(const QString& iID) override;
  void LoadFromFile(const QString& iFileName) override;
  void SaveToFile(const QString& iFileName) override;

  // A copy for the configuration page: its own node dictionary and assignment list.
  TDeviceTypeInfo GetTypeDeviceInfo(TAudioDeviceType iDeviceType);
  // Whether the node's device came from its chain of defaults; false for an unknown node.
  bool IsInherited(TAudioDeviceType iDeviceType, const QString& iID);

protected:
  // Every completed change leaves the caches current before the change message goes out.
  void IncUpdateState() override;

private:
  TDeviceTypeInfo& TypeInfo(TAudioDeviceType iDeviceType) { return fTypeDeviceInfo[iDeviceType]; }
  void RebuildCaches();
  // Logs, once per change of it, where pre-listen plays: silent for want of a device of its own, or
  // on the device on air because the station assigned it so.
  void ReportPreListenDevice();
  void ReportMissingDevices();
  // A new unsorted playback list of the devices, leaving out none.
  Ref<IPlaybackDeviceList> NewPlaybackList(const TPlaybackDeviceArray& iDevices);

  const TAudioDeviceEnvironment fEnvironment;
  std::array<TDeviceTypeInfo, 2> fTypeDeviceInfo;
  int fSequence = 0;
  TPreListenPlace fPreListenPlace = plpOwnDevice;
  // "type/node=device" of the missing assigned devices reported, so that each is told once.
  std::set<QString> fReportedMissing;
};
