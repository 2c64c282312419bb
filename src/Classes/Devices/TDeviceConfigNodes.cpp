/*
 * Works out which physical device each logical node plays on or records from. A node's own
 * assignment wins if the device list has that device; otherwise ResolveChain follows the defaults
 * from node to node and ends at the no-audio device or the list's default. Results are cached in
 * the node infos, so a default shared by several nodes is resolved once per UpdateCache.
 */
#include "Classes/Devices/TDeviceConfigNodes.h"

#include "Classes/Base/Translate.h"
#include "Classes/Formats/EFormatError.h"

void TDeviceConfigNodesDict::AddNode(const TDeviceConfigNode& iNode) {
  // try_emplace leaves an existing node untouched, so a refused duplicate changes nothing.
  if (!fNodes.try_emplace(iNode.ID, TDeviceConfigNodeInfo{iNode, false, nullptr, false, {}}).second)
    throw EListError(Translate("Duplicates not allowed"));
}

bool IsPreListenNode(const QString& iID) {
  // The match is case-sensitive and may be anywhere in the ID: "DefaultPFL" counts, "pfl" does
  // not.
  return iID.contains(QLatin1String("PFL"));
}

QString TDeviceConfigNodesDict::InheritedNodeID(const TDeviceConfigNode& iNode) {
  // An empty default does not pass this test for a pre-listen node, since it would lead to the
  // list's default device.
  if (!IsPreListenNode(iNode.ID) || IsPreListenNode(iNode.DefaultID) || iNode.DefaultID == kNoAudioDeviceID)
    return iNode.DefaultID;
  // Pre-listen falls back to pre-listen, never to a device on air: a node of its own kind goes to
  // the default PFL device, which, unassigned, stays silent.
  if (iNode.ID != kDefaultPFLNodeID && fNodes.contains(kDefaultPFLNodeID)) return kDefaultPFLNodeID;
  return kNoAudioDeviceID;
}

TDeviceConfigNodeInfo* TDeviceConfigNodesDict::Find(const QString& iID) {
  const auto found = fNodes.find(iID);
  return found == fNodes.end() ? nullptr : &found->second;
}

void TDeviceConfigNodesDict::UpdateCache(IAudioDeviceList& iDevices, IStrings& iAssignment) {
  for (auto& [id, info] : fNodes) {
    info.CacheValid = false;
    info.CacheDevice = nullptr;
  }
  // Needs all caches cleared first: a chain may reach a node further on in the map, whose old
  // device would otherwise be taken over.
  for (auto& [id, info] : fNodes) Resolve(info, iDevices, iAssignment);
}

void TDeviceConfigNodesDict::Resolve(TDeviceConfigNodeInfo& ioInfo, IAudioDeviceList& iDevices,
                                     IStrings& iAssignment) {
  std::set<QString> resolving;
  ResolveChain(ioInfo, iDevices, iAssignment, resolving);
}

void TDeviceConfigNodesDict::ResolveChain(TDeviceConfigNodeInfo& ioInfo, IAudioDeviceList& iDevices,
                                          IStrings& iAssignment, std::set<QString>& ioResolving) {
  if (ioInfo.CacheValid) return;
  const QString& id = ioInfo.Node.ID;
  const QString assigned = iAssignment.GetValue(id);
  ioInfo.MissingDeviceID.clear();
  if (!assigned.isEmpty()) {
    const int index = iDevices.IndexOfID(assigned);
    if (index >= 0) {
      ioInfo.CacheDevice = iDevices.GetAudioDevice(index);
      ioInfo.IsInherited = false;
      ioInfo.CacheValid = true;
      return;
    }
    // The lost ID is kept for the caller while the node goes on to its defaults.
    ioInfo.MissingDeviceID = assigned;
  }
  ioInfo.IsInherited = true;
  const QString defaultID = InheritedNodeID(ioInfo.Node);
  TDeviceConfigNodeInfo* defaultNode = nullptr;
  if (defaultID == kNoAudioDeviceID) {
    ioInfo.CacheDevice = iDevices.GetNoAudioDevice();
  } else if (!defaultID.isEmpty() && !ioResolving.contains(id) && (defaultNode = Find(defaultID))) {
    // With A and B defaulting to each other, A enters B, B enters A again, and that inner A takes
    // the list's default device, which B and then the outer A copy.
    ioResolving.insert(id);
    ResolveChain(*defaultNode, iDevices, iAssignment, ioResolving);
    ioResolving.erase(id);
    ioInfo.CacheDevice = defaultNode->CacheDevice;
  } else {
    ioInfo.CacheDevice = iDevices.GetDefaultDevice();
  }
  ioInfo.CacheValid = true;
}
