#pragma once

#include "Classes/Devices/IAudioDeviceList.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Objects/IUpdateObject.h"

// Maps the logical devices that players, carts, region outputs and encoders name to physical
// devices. Each logical ID is a node of its device type; two assignment lists (logical ID =
// physical device ID) come from configuration category "devices", and unassigned nodes fall back
// along their chain of defaults. Results are cached; every completed change rebuilds the cache
// before the change message "AUDIODEVICECONFIG_CHANGE" goes out (its change bits below). Any
// thread; getters read under the object lock.
class IAudioDeviceConfig : public virtual IUpdateObject {
public:
  static constexpr TGUID IID = "{0FE5710B-9EF8-42EE-A697-F94DFC4B3985}"_guid;
  // Change bits. Nodes added alone (bit 1) leave every other node's device as it was, so users of
  // nodes may pass over such a change; where a chain of defaults named a node that did not exist
  // yet, the change also carries bit 4.
  static constexpr std::uint32_t kNodesAdded = 1;
  static constexpr std::uint32_t kAssignmentChanged = 2;
  static constexpr std::uint32_t kResolvedDevicesChanged = 4;

  // Adds the node, and with iAutoAddRegions one node "%s_Region%d" per effective region (default:
  // "DefaultPFL_Region%d" with iUseRegionPFL, else the default's region node, else the base node).
  // An existing ID raises EListError "Duplicates not allowed" (nodes added before it stay); more
  // than 255 regions raise ERangeError.
  virtual void AddNode(TAudioDeviceType iDeviceType, int iPriority, const QString& iID,
                       const QString& iDefaultID, const QString& iReadablePath, const TGUID& iFilterGUID,
                       bool iAutoAddRegions, bool iUseRegionPFL) = 0;
  // Removes the node iPrefix and the nodes derived from it (iPrefix followed by anything but a
  // digit when iPrefix ends in one, so "P1" leaves "P10"); sends no change message.
  virtual void DeleteNodesByPrefix(TAudioDeviceType iDeviceType, const QString& iPrefix) = 0;
  // A copy.
  virtual Ref<IStrings> GetAssignment(TAudioDeviceType iDeviceType) = 0;
  virtual void SetAssignment(TAudioDeviceType iDeviceType, const Ref<IStrings>& iValue) = 0;
  // An empty device ID removes the assignment.
  virtual void SetSingleAssignment(TAudioDeviceType iDeviceType, const QString& iID, const QString& iDeviceID) = 0;
  virtual Ref<IAudioDevice> GetDefaultDevice(TAudioDeviceType iDeviceType) = 0;
  virtual Ref<IAudioDevice> GetNoAudioDevice(TAudioDeviceType iDeviceType) = 0;
  virtual Ref<IPlaybackDevice> GetNoAudioPlaybackDevice() = 0;
  // 256 entries, each the playback no-audio device.
  virtual TPlaybackDeviceArray GetNoAudioPlaybackDevices() = 0;
  // A new list with the playback no-audio device once per active region.
  virtual Ref<IPlaybackDeviceList> GetNoAudioRegionDevices() = 0;
  // Brings the caches up to date after devices were added to or removed from the lists.
  virtual void UpdateDevices() = 0;
  // The node's device; the type's default device when there is no such node. May be none.
  virtual Ref<IAudioDevice> GetAudioDevice(TAudioDeviceType iDeviceType, const QString& iID) = 0;
  virtual Ref<IPlaybackDevice> GetPlaybackDevice(const QString& iID) = 0;
  // A new list with the devices of iID's region nodes 1 .. the active region count.
  virtual Ref<IPlaybackDeviceList> GetRegionDevices(const QString& iID) = 0;
  // 256 entries: the node's device, then those of its region nodes 1 .. 255.
  virtual TPlaybackDeviceArray GetPlaybackDevices(const QString& iID) = 0;
  virtual Ref<IRecordDevice> GetRecordDevice(const QString& iID) = 0;
  // Assignment files: INI files with the sections "Playback" and "Recording". Loading sets both
  // assignments (a missing section empties one); saving keeps the file's other sections.
  virtual void LoadFromFile(const QString& iFileName) = 0;
  virtual void SaveToFile(const QString& iFileName) = 0;
};
