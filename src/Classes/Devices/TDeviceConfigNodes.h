#pragma once

#include "Classes/Devices/IAudioDeviceList.h"
#include "Classes/Formats/IStrings.h"

#include <map>
#include <set>

// The station's default output, which the on-air nodes fall back to.
inline const QString kDefaultNodeID = QStringLiteral("Default");
// The pre-listen device of the station, which the other pre-listen nodes fall back to.
inline const QString kDefaultPFLNodeID = QStringLiteral("DefaultPFL");
// The streaming encoder's local output: where the encoder's mix plays on a sound card.
inline const QString kEncoderOutputNodeID = QStringLiteral("Encoder");

// Whether the node carries pre-listen (its ID names PFL): such a node never inherits an on-air
// device, only one a station assigned to pre-listen.
bool IsPreListenNode(const QString& iID);

// One logical device.
struct TDeviceConfigNode {
  // Unique per device type, compared exactly.
  QString ID;
  // The node whose device this one falls back to, "NOAUDIO", or empty (the list's default).
  QString DefaultID;
  // Path in the configuration page's tree, parts separated by "\".
  QString ReadablePath;
  // The device interface a physical device must support to be offered for the node.
  TGUID FilterGUID;
  int Priority = 0;
  // The configuration's node counter when the node was added.
  int Sequence = 0;
};

// A node with its resolved device.
struct TDeviceConfigNodeInfo {
  TDeviceConfigNode Node;
  bool CacheValid = false;
  Ref<IAudioDevice> CacheDevice;
  // True when the device came from the chain of defaults, false when assigned directly.
  bool IsInherited = false;
  // The assigned device ID when no device has it (the node then resolved through its defaults).
  QString MissingDeviceID;
};

// The nodes of one device type by ID; copies are independent. Not thread-safe: the device configuration's lock guards it.
class TDeviceConfigNodesDict {
public:
  using TMap = std::map<QString, TDeviceConfigNodeInfo>;

  // Raises EListError "Duplicates not allowed" for an existing ID.
  void AddNode(const TDeviceConfigNode& iNode);
  bool Contains(const QString& iID) const { return fNodes.contains(iID); }
  // None when there is no such node.
  TDeviceConfigNodeInfo* Find(const QString& iID);
  template <class TPredicate>
  void RemoveIf(TPredicate iPredicate) {
    std::erase_if(fNodes, [&](const TMap::value_type& iEntry) { return iPredicate(iEntry.first); });
  }
  const TMap& Nodes() const { return fNodes; }

  // Resolves every node anew against the device list and the assignment.
  void UpdateCache(IAudioDeviceList& iDevices, IStrings& iAssignment);
  // Resolves one node whose cache is not valid (a valid one is left as it is).
  void Resolve(TDeviceConfigNodeInfo& ioInfo, IAudioDeviceList& iDevices, IStrings& iAssignment);

private:
  // A node met again while its own chain is resolved closes a cycle of defaults; it is treated as
  // unassigned without a default, so the resolution ends.
  // The node an unassigned node takes its device from ("NOAUDIO" or empty as in DefaultID): its
  // default, but for a pre-listen node whose default is on air the default PFL node, and for that
  // one no audio.
  QString InheritedNodeID(const TDeviceConfigNode& iNode);
  void ResolveChain(TDeviceConfigNodeInfo& ioInfo, IAudioDeviceList& iDevices, IStrings& iAssignment,
                    std::set<QString>& ioResolving);

  TMap fNodes;
};
