#pragma once

#include "GUI/Config/TBaseConfigPageForm.h"

#include "Classes/Devices/TDeviceConfigNodes.h"

#include <array>

class IAudioSource;
class IStrings;
class QAction;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class TDeviceConfigEditLink;

// "Audio Devices": which physical device each logical output and input of the system uses. The
// nodes of the instance's device configuration form a tree by their readable paths (in order of
// priority, then of their adding); the second column shows each node's device, grey and italic
// when it comes from the node's defaults. The assignments are edited on copies of the page's own:
// Save gives them to the device configuration, SavePermanently writes them to category "devices".
// "Load" and "Save" read and write them as INI files (sections "Playback" and "Recording"); "Play
// test sound" plays "test.ogg" from the program's folder on the focused playback node's device,
// until it ends or the page goes.
class TAudioDevicesConfigPageForm : public TBaseConfigPageForm {
public:
  static const TConfigPageFormClass& FormClassInfo();
  static QString GetPath();

  // Roles of the tree's items: the device type and the node ID (on items that end a node's path).
  static constexpr int kDeviceTypeRole = Qt::UserRole + 1;
  static constexpr int kNodeIDRole = Qt::UserRole + 2;

  TAudioDevicesConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);
  // Stops and releases the test sound and stops observing.
  ~TAudioDevicesConfigPageForm() override;

  // The page copy's device ID of the node; empty when not set.
  QString GetAssignment(TAudioDeviceType iDeviceType, const QString& iID) const;
  // Sets the node's device in the page copy (empty: not set) and resolves the nodes again.
  void SetAssignment(TAudioDeviceType iDeviceType, const QString& iID, const QString& iValue);
  Ref<IAudioDeviceList> GetDeviceList(TAudioDeviceType iDeviceType) const;
  // The node with its resolved device; none for an unknown node.
  const TDeviceConfigNodeInfo* NodeInfo(TAudioDeviceType iDeviceType, const QString& iID) const;

  void Save() override;
  void SavePermanently() override;

  void acLoadExecute();
  void acSaveExecute();
  // The steps after the file dialogs: each type's section replaces its page copy (an absent section
  // empties it); saving replaces the two sections and keeps the file's others.
  void LoadFromFile(const QString& iFileName);
  void SaveToFile(const QString& iFileName);
  // Plays the test sound on the focused node's device; raises when there is no such file or the
  // device is no playback device.
  void acPlayTestSoundExecute();
  const Ref<IAudioSource>& TestSource() const { return fTestSource; }

  QToolBar* tbToolbar;
  QAction* acLoad;
  QAction* acSave;
  QAction* acPlayTestSound;
  QTreeWidget* tvDevices;
  // "test.ogg" in the program's folder.
  QString fTestSoundFile;

protected:
  void FormCreate() override;
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;

private:
  struct TTypeData {
    Ref<IAudioDeviceList> DeviceList;
    TDeviceConfigNodesDict Nodes;
    Ref<IStrings> Assignment;
  };

  TTypeData& Data(TAudioDeviceType iDeviceType) { return fTypes[std::size_t(iDeviceType)]; }
  const TTypeData& Data(TAudioDeviceType iDeviceType) const { return fTypes[std::size_t(iDeviceType)]; }
  void BuildTree();
  // Resolves the nodes of both types again and shows their devices; the tree keeps its shape.
  void Refresh();
  void UpdateActions();
  void ReleaseTestSource();

  std::array<TTypeData, 2> fTypes;
  Ref<IAudioSource> fTestSource;
  TDeviceConfigEditLink* fEditLink = nullptr;
};
