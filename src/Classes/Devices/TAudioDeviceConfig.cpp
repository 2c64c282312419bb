/*
 * Resolves logical node IDs to physical devices, with a separate device list, node dictionary and
 * assignment list for playback and recording. Changes run in a TUpdateGuard bracket and mostly
 * note a change bit; IncUpdateState then rebuilds the cached devices, which also reports missing
 * devices and a changed pre-listen place. Getters take a TReadGuard and answer from the cache,
 * resolving a node on the spot if it has none yet. Regions have no structure of their own: they
 * are ordinary nodes found through the name pattern of RegionNodeID.
 */
#include "Classes/Devices/TAudioDeviceConfig.h"

#include "Classes/Devices/PreListenPlace.h"
#include "Classes/Devices/TPlaybackDeviceList.h"
#include "Classes/Base/ERangeError.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Config/TMemIniFile.h"
#include "Classes/Formats/TEnum.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Logging/ILogger.h"

#include <utility>
#include <vector>

namespace {

const QString kDevicesCategory = QStringLiteral("devices");
constexpr int kMaxRegionNodes = 255;

// Region 3 of "P1" becomes "P1_Region3". GetPlaybackDevices spells out the same "_Region" part for
// its prefix search, so the pattern has to change in both places together.
QString RegionNodeID(const QString& iID, int iRegion) {
  return QStringLiteral("%1_Region%2").arg(iID).arg(iRegion);
}

// Whether the node belongs to the prefix. A prefix that ends in a digit takes no node whose ID goes
// on with another digit, so deleting player 1's nodes leaves those of player 10.
bool NodeMatchesPrefix(const QString& iID, const QString& iPrefix) {
  if (!iID.startsWith(iPrefix)) return false;
  // These two cases must be settled before the next line, which reads the prefix's last character
  // and the ID's character right after the prefix: an empty prefix lacks the one, an ID equal to
  // the prefix the other. An empty prefix therefore matches every node.
  if (iID.size() == iPrefix.size() || iPrefix.isEmpty()) return true;
  return !(iPrefix.back().isDigit() && iID.at(iPrefix.size()).isDigit());
}

Ref<IStrings> AssignmentFromIni(const TMemIniFile& iFile, const QString& iSection) {
  auto result = MakeRef<TStringsAdapter>();
  for (const QString& line : iFile.SectionLines(iSection))
    if (!IniLineName(line).isEmpty() && !line.startsWith(u';')) result->Add(line);
  return result;
}

}  // namespace

const TInstanceObjectClass& TAudioDeviceConfig::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TAudioDeviceConfig, TUpdateObject>(
      QStringLiteral("TAudioDeviceConfig"), {});
  return info;
}

TAudioDeviceConfig::TAudioDeviceConfig(const Ref<IInstanceData>& iInstance, TAudioDeviceEnvironment iEnvironment)
    : TUpdateObject(iInstance), fEnvironment(std::move(iEnvironment)) {
  fChangeMessage = QStringLiteral("AUDIODEVICECONFIG_CHANGE");
  fTypeDeviceInfo[adtPlayback].DeviceList = fEnvironment.PlaybackDevices;
  fTypeDeviceInfo[adtRecording].DeviceList = fEnvironment.RecordDevices;
  // Both assignment lists must exist before the first AddNode below, because the end of its
  // bracket rebuilds the caches of both types and dereferences each list that goes with a device
  // list.
  for (const TAudioDeviceType type : {adtPlayback, adtRecording}) {
    TDeviceTypeInfo& info = TypeInfo(type);
    info.Assignment = fEnvironment.Config
                          ? Ref<IStrings>(fEnvironment.Config->ReadSectionValues(
                                kDevicesCategory, TEnum<TAudioDeviceType>::ToKey(type)))
                          : Ref<IStrings>(MakeRef<TStringsAdapter>());
  }
  const QString defaults = Translate("Default devices") + u'\\';
  AddNode(adtPlayback, 0, kDefaultNodeID, {}, defaults + Translate("Default playback device"),
          IPlaybackDevice::IID, true, false);
  AddNode(adtPlayback, 0, kDefaultPFLNodeID, kDefaultNodeID,
          defaults + Translate("Default PFL device"), IPlaybackDevice::IID, true, false);
  AddNode(adtRecording, 0, QStringLiteral("Default"), {}, defaults + Translate("Default record device"),
          IRecordDevice::IID, false, false);
}

void TAudioDeviceConfig::IncUpdateState() {
  TUpdateObject::IncUpdateState();
  // Only a bracket that did nothing but add nodes needs the comparison below. An assignment change
  // already carries a bit that tells users to ask for their devices again.
  if (PendingChanges() != kNodesAdded) {
    RebuildCaches();
    return;
  }
  // Every player adds its nodes at its start: the players that are there already need to know
  // only when a node they resolve through came with them.
  std::array<std::vector<std::pair<QString, IAudioDevice*>>, 2> resolved;
  // A node added in this bracket normally has no valid cache yet and so stays out of the snapshot;
  // its first resolution does not count as a change. The raw pointers are only compared later,
  // never dereferenced.
  for (std::size_t type = 0; type < fTypeDeviceInfo.size(); ++type)
    for (const auto& [id, info] : fTypeDeviceInfo[type].Nodes.Nodes())
      if (info.CacheValid) resolved[type].emplace_back(id, info.CacheDevice.Get());
  RebuildCaches();
  for (std::size_t type = 0; type < fTypeDeviceInfo.size(); ++type) {
    const TDeviceConfigNodesDict::TMap& nodes = fTypeDeviceInfo[type].Nodes.Nodes();
    for (const auto& [id, device] : resolved[type]) {
      const auto node = nodes.find(id);
      // Example: node A defaults to B, which does not exist yet, so A resolved to some other
      // device. Once B is added, the rebuild may give A the device of B; the pointers then differ
      // and bit 4 joins bit 1.
      if (node != nodes.end() && node->second.CacheDevice.Get() != device)
        AddChanged(kResolvedDevicesChanged);
    }
  }
}

void TAudioDeviceConfig::RebuildCaches() {
  for (TDeviceTypeInfo& info : fTypeDeviceInfo)
    if (info.DeviceList) info.Nodes.UpdateCache(*info.DeviceList, *info.Assignment);
  // Both reports read the resolved state of the nodes, so they have to follow the cache updates.
  ReportPreListenDevice();
  ReportMissingDevices();
}

void TAudioDeviceConfig::ReportPreListenDevice() {
  TDeviceConfigNodesDict& nodes = TypeInfo(adtPlayback).Nodes;
  const TDeviceConfigNodeInfo* onAir = nodes.Find(kDefaultNodeID);
  const TDeviceConfigNodeInfo* preListen = nodes.Find(kDefaultPFLNodeID);
  const TDeviceConfigNodeInfo* encoderOutput = nodes.Find(kEncoderOutputNodeID);
  const Ref<IAudioDeviceList>& devices = TypeInfo(adtPlayback).DeviceList;
  // The constructor's first AddNode already triggers a rebuild, at which time the pre-listen node
  // does not exist; nothing is judged until both nodes are there.
  if (!onAir || !preListen || !devices) return;
  const Ref<IAudioDevice> heard =
      HeardOnAirDevice(onAir->CacheDevice, encoderOutput ? encoderOutput->CacheDevice : nullptr);
  const TPreListenPlace place = PreListenPlace(heard, preListen->CacheDevice, devices->GetNoAudioDevice());
  if (place == fPreListenPlace) return;
  // The place is remembered before the logger is looked up, so a change that finds no logger is
  // not logged later. Returning to plpOwnDevice logs nothing, but it lets the next silent or
  // on-air state be told again.
  fPreListenPlace = place;
  const Ref<ILogger> logger = Instance() ? Instance()->GetLogger() : nullptr;
  if (!logger) return;
  if (place == plpOnAir)
    logger->SystemLog(lcWarning, PreListenOnAirText(heard), false);
  else if (place == plpSilent)
    logger->SystemLog(lcInfo,
                      Translate("Pre-listen (PFL) is silent: it has no device of its own. Assign the \"Default PFL "
                                "device\" in the audio devices configuration to hear it"),
                      false);
}

void TAudioDeviceConfig::ReportMissingDevices() {
  std::set<QString> missing;
  for (const TAudioDeviceType type : {adtPlayback, adtRecording}) {
    for (const auto& [id, info] : TypeInfo(type).Nodes.Nodes()) {
      if (info.MissingDeviceID.isEmpty()) continue;
      const QString key = QStringLiteral("%1/%2=%3").arg(TEnum<TAudioDeviceType>::ToKey(type), id, info.MissingDeviceID);
      // The key goes in even when it was reported before, since this set replaces fReportedMissing
      // at the end; otherwise a device that stays missing would be reported again at every second
      // rebuild. Node "P1" assigned to a missing "X" gives "Playback/P1=X", so assigning another
      // missing device makes a new key and a new report.
      missing.insert(key);
      if (fReportedMissing.contains(key) || !fEnvironment.ReportMissingDevice) continue;
      const Ref<IAudioDevice>& fallback = info.CacheDevice;
      fEnvironment.ReportMissingDevice(
          FormatText(Translate("Audio device %s configured for %s was not found; %s is used instead"),
                     {info.MissingDeviceID, info.Node.ReadablePath,
                      fallback ? fallback->GetDisplayName() : Translate("no device")}));
    }
  }
  // A device that comes back and goes again is told again.
  fReportedMissing = std::move(missing);
}

void TAudioDeviceConfig::AddNode(TAudioDeviceType iDeviceType, int iPriority, const QString& iID,
                                 const QString& iDefaultID, const QString& iReadablePath,
                                 const TGUID& iFilterGUID, bool iAutoAddRegions, bool iUseRegionPFL) {
  // One bracket spans the base node and its region nodes, so they arrive together in a single
  // rebuild and change message.
  TUpdateGuard guard(*this);
  const Ref<IStrings> regions = iAutoAddRegions && fEnvironment.EffectiveRegionNames
                                    ? fEnvironment.EffectiveRegionNames()
                                    : nullptr;
  const int regionCount = regions ? regions->GetCount() : 0;
  // Checked before the first node is added, so too many regions leave the dictionary untouched.
  if (regionCount > kMaxRegionNodes)
    throw ERangeError(FormatText(Translate("Too many regions (%d)"), {regionCount}));
  TDeviceConfigNodesDict& nodes = TypeInfo(iDeviceType).Nodes;
  nodes.AddNode({iID, iDefaultID, iReadablePath, iFilterGUID, iPriority, fSequence++});
  AddChanged(kNodesAdded);
  for (int region = 1; region <= regionCount; ++region) {
    // For "P1" with the default "Default", region 2 falls back to "Default_Region2", or to
    // "DefaultPFL_Region2" with iUseRegionPFL. Without a default it falls back to "P1" itself.
    const QString defaultID = iUseRegionPFL           ? RegionNodeID(QStringLiteral("DefaultPFL"), region)
                              : !iDefaultID.isEmpty() ? RegionNodeID(iDefaultID, region)
                                                      : iID;
    // Region numbers start at 1 and the names at index 0, so region 1 takes name 0. Path and name
    // go into one arg call, which keeps a "%2" inside the path from being filled in.
    nodes.AddNode({RegionNodeID(iID, region), defaultID,
                   QStringLiteral("%1\\%2").arg(iReadablePath, regions->GetItem(region - 1)), iFilterGUID,
                   iPriority, fSequence++});
  }
}

void TAudioDeviceConfig::DeleteNodesByPrefix(TAudioDeviceType iDeviceType, const QString& iPrefix) {
  TUpdateGuard guard(*this);
  TypeInfo(iDeviceType).Nodes.RemoveIf([&](const QString& iID) { return NodeMatchesPrefix(iID, iPrefix); });
}

Ref<IStrings> TAudioDeviceConfig::GetAssignment(TAudioDeviceType iDeviceType) {
  TReadGuard guard(*this);
  // The clone lets the caller read or edit the list after the lock is released without touching
  // the live assignment.
  return TypeInfo(iDeviceType).Assignment->Clone();
}

void TAudioDeviceConfig::SetAssignment(TAudioDeviceType iDeviceType, const Ref<IStrings>& iValue) {
  TUpdateGuard guard(*this);
  TypeInfo(iDeviceType).Assignment->Assign(iValue);
  AddChanged(kAssignmentChanged);
}

void TAudioDeviceConfig::SetSingleAssignment(TAudioDeviceType iDeviceType, const QString& iID,
                                             const QString& iDeviceID) {
  TUpdateGuard guard(*this);
  TypeInfo(iDeviceType).Assignment->SetValue(iID, iDeviceID);
  AddChanged(kAssignmentChanged);
}

Ref<IAudioDevice> TAudioDeviceConfig::GetDefaultDevice(TAudioDeviceType iDeviceType) {
  TReadGuard guard(*this);
  const Ref<IAudioDeviceList>& devices = TypeInfo(iDeviceType).DeviceList;
  return devices ? devices->GetDefaultDevice() : nullptr;
}

Ref<IAudioDevice> TAudioDeviceConfig::GetNoAudioDevice(TAudioDeviceType iDeviceType) {
  TReadGuard guard(*this);
  const Ref<IAudioDeviceList>& devices = TypeInfo(iDeviceType).DeviceList;
  return devices ? devices->GetNoAudioDevice() : nullptr;
}

Ref<IPlaybackDevice> TAudioDeviceConfig::GetNoAudioPlaybackDevice() {
  return Supports<IPlaybackDevice>(GetNoAudioDevice(adtPlayback));
}

TPlaybackDeviceArray TAudioDeviceConfig::GetNoAudioPlaybackDevices() {
  return TPlaybackDeviceArray(kRegionDeviceCount, GetNoAudioPlaybackDevice());
}

Ref<IPlaybackDeviceList> TAudioDeviceConfig::GetNoAudioRegionDevices() {
  const int regionCount = fEnvironment.ActiveRegionCount ? fEnvironment.ActiveRegionCount() : 0;
  // The count is clamped because a negative one would turn into a huge unsigned vector size.
  return NewPlaybackList(TPlaybackDeviceArray(std::max(regionCount, 0), GetNoAudioPlaybackDevice()));
}

void TAudioDeviceConfig::UpdateDevices() {
  TUpdateGuard guard(*this);
  RebuildCaches();
}

Ref<IAudioDevice> TAudioDeviceConfig::GetAudioDevice(TAudioDeviceType iDeviceType, const QString& iID) {
  TReadGuard guard(*this);
  TDeviceTypeInfo& info = TypeInfo(iDeviceType);
  TDeviceConfigNodeInfo* node = info.Nodes.Find(iID);
  // GetDefaultDevice takes the read guard again while this one is held, so the object lock has to
  // be reentrant.
  if (!node) return GetDefaultDevice(iDeviceType);
  // A node added inside a bracket that is still open has no cache yet; the object lock is
  // exclusive, so resolving it here is safe.
  if (!node->CacheValid && info.DeviceList) info.Nodes.Resolve(*node, *info.DeviceList, *info.Assignment);
  return node->CacheDevice;
}

bool TAudioDeviceConfig::IsInherited(TAudioDeviceType iDeviceType, const QString& iID) {
  TReadGuard guard(*this);
  // Called for its effect, not its result: it resolves a node that has no valid cache, so that the
  // flag below comes from a resolved node.
  GetAudioDevice(iDeviceType, iID);
  const TDeviceConfigNodeInfo* node = TypeInfo(iDeviceType).Nodes.Find(iID);
  return node && node->IsInherited;
}

Ref<IPlaybackDevice> TAudioDeviceConfig::GetPlaybackDevice(const QString& iID) {
  return Supports<IPlaybackDevice>(GetAudioDevice(adtPlayback, iID));
}

Ref<IPlaybackDeviceList> TAudioDeviceConfig::GetRegionDevices(const QString& iID) {
  const int regionCount = fEnvironment.ActiveRegionCount ? fEnvironment.ActiveRegionCount() : 0;
  TPlaybackDeviceArray devices;
  {
    // Held across all lookups so the list reflects one state of the nodes. NewPlaybackList drops
    // null devices, so an entry's index is its region minus 1 only while every region before it
    // has a device.
    TReadGuard guard(*this);
    for (int region = 1; region <= regionCount; ++region)
      devices.push_back(GetPlaybackDevice(RegionNodeID(iID, region)));
  }
  return NewPlaybackList(devices);
}

TPlaybackDeviceArray TAudioDeviceConfig::GetPlaybackDevices(const QString& iID) {
  TReadGuard guard(*this);
  // A region without a node of its own gets the default device, as any unknown node: only the
  // nodes named after the regions of iID, next to each other among the sorted IDs, are looked up,
  // not all 255 regions by name (a cart's load asks for three such arrays).
  TPlaybackDeviceArray result(kRegionDeviceCount, Supports<IPlaybackDevice>(GetDefaultDevice(adtPlayback)));
  result[0] = GetPlaybackDevice(iID);
  const QString prefix = iID + QLatin1String("_Region");
  const TDeviceConfigNodesDict::TMap& nodes = TypeInfo(adtPlayback).Nodes.Nodes();
  for (auto node = nodes.lower_bound(prefix); node != nodes.end() && node->first.startsWith(prefix); ++node) {
    bool isNumber = false;
    // The slot comes from the number in the ID, not from the position in the map, where
    // "P1_Region10" sorts before "P1_Region2".
    const int region = QStringView(node->first).mid(prefix.size()).toInt(&isNumber);
    // The range keeps the index inside the 256 entries and away from slot 0, the base device.
    // Comparing with the rebuilt ID rejects other spellings, such as "P1_Region07", which would
    // parse to 7 as well.
    if (isNumber && region >= 1 && region < kRegionDeviceCount && node->first == RegionNodeID(iID, region))
      result[region] = GetPlaybackDevice(node->first);
  }
  return result;
}

Ref<IRecordDevice> TAudioDeviceConfig::GetRecordDevice(const QString& iID) {
  return Supports<IRecordDevice>(GetAudioDevice(adtRecording, iID));
}

Ref<IPlaybackDeviceList> TAudioDeviceConfig::NewPlaybackList(const TPlaybackDeviceArray& iDevices) {
  auto result = MakeRef<TPlaybackDeviceList>(Instance());
  for (const Ref<IPlaybackDevice>& device : iDevices)
    if (device) result->Add(device);
  return result;
}

void TAudioDeviceConfig::LoadFromFile(const QString& iFileName) {
  const TMemIniFile file(iFileName);
  // Each call is a bracket of its own, so unless the caller holds one open, the caches are rebuilt
  // after the playback part while recording still has its old assignment.
  SetAssignment(adtPlayback, AssignmentFromIni(file, TEnum<TAudioDeviceType>::ToKey(adtPlayback)));
  SetAssignment(adtRecording, AssignmentFromIni(file, TEnum<TAudioDeviceType>::ToKey(adtRecording)));
}

void TAudioDeviceConfig::SaveToFile(const QString& iFileName) {
  TMemIniFile file(iFileName);
  TReadGuard guard(*this);
  for (const TAudioDeviceType type : {adtPlayback, adtRecording}) {
    const QString section = TEnum<TAudioDeviceType>::ToKey(type);
    IStrings& assignment = *TypeInfo(type).Assignment;
    // The file was read in first, which keeps its other sections; this one is emptied so that
    // assignments removed since the last save do not survive in it.
    file.EraseSection(section);
    for (int index = 0; index < assignment.GetCount(); ++index)
      file.WriteRaw(section, assignment.GetName(index), assignment.GetValueFromIndex(index));
  }
  file.SaveToFile(iFileName);
}

TDeviceTypeInfo TAudioDeviceConfig::GetTypeDeviceInfo(TAudioDeviceType iDeviceType) {
  TReadGuard guard(*this);
  const TDeviceTypeInfo& info = TypeInfo(iDeviceType);
  // The nodes and the assignment are copies the caller may change freely, while DeviceList still
  // refers to the live list.
  return {info.DeviceList, info.Nodes, info.Assignment->Clone()};
}
