/*
 * Lets the user choose devices for the playback and recording nodes, working on the page's own
 * assignment lists. FormCreate collects devices, nodes and assignments for both types, BuildTree
 * turns the nodes into tree items that carry type and node ID, and Refresh resolves the nodes and
 * fills the device column. Edits and loaded files change the lists and end in Refresh; Save and
 * SavePermanently then pass the lists on. Changes in the device configuration and the end of the
 * test sound come back as messages to DoProcessMessage.
 */
#include "modules/CoreGUI/ConfigPages/TAudioDevicesConfigPageForm.h"

#include "modules/CoreGUI/ConfigPages/TDeviceConfigEditLink.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/MessageDialogs.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Config/TMemIniFile.h"
#include "Classes/Devices/IAudioDevice.h"
#include "Classes/Devices/IAudioDeviceConfig.h"
#include "Classes/Devices/TAudioDeviceConfig.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TMessageQueue.h"
#include "Playlist/IAudioSource.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/PlaylistFactory.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace {

const QString kDevicesCategory = QStringLiteral("devices");
const QString kAudioDeviceConfigChange = QStringLiteral("AUDIODEVICECONFIG_CHANGE");
const QString kDeviceFileFilter = QStringLiteral("Configuration files (*.ini)");
// Both values serve as indexes into the two-element fTypes, so they must be 0 and 1; a further
// type needs a larger array as well. The order here also puts playback nodes into the tree first.
constexpr std::array<TAudioDeviceType, 2> kDeviceTypes{adtPlayback, adtRecording};

// "Playback" or "Recording".
QString TypeSection(TAudioDeviceType iDeviceType) {
  // The key names the section both in the stored configuration and in the INI files, so renaming
  // an enum value would leave existing entries unread.
  return TEnum<TAudioDeviceType>::ToKey(iDeviceType);
}

// Compares the text of direct children only, which lets nodes share the leading levels of their
// paths: "A\B" and "A\C" give one item "A" with two children. A null parent stands for the top
// level of the tree.
QTreeWidgetItem* FindOrAddChild(QTreeWidget& ioTree, QTreeWidgetItem* iParent, const QString& iText) {
  const int count = iParent ? iParent->childCount() : ioTree.topLevelItemCount();
  for (int i = 0; i < count; ++i) {
    QTreeWidgetItem* child = iParent ? iParent->child(i) : ioTree.topLevelItem(i);
    if (child->text(0) == iText) return child;
  }
  // The constructor attaches the new item to its parent or to the tree, which then owns it.
  return iParent ? new QTreeWidgetItem(iParent, {iText}) : new QTreeWidgetItem(&ioTree, {iText});
}

}  // namespace

const TConfigPageFormClass& TAudioDevicesConfigPageForm::FormClassInfo() {
  // Built on the first call and handed out by reference from then on, to the base constructor too.
  static const auto info = TConfigPageFormClass::Declare<TAudioDevicesConfigPageForm, TBaseConfigPageForm>(
      QStringLiteral("TAudioDevicesConfigPageForm"),
      {ClassIDAttribute(QStringLiteral("AudioDevicesConfigPage")), RuntimeConfigPageAttribute()});
  return info;
}

QString TAudioDevicesConfigPageForm::GetPath() {
  return Translate("Audio Devices");
}

// Builds only the widgets and their connections; the tree stays empty until FormCreate has loaded
// the nodes.
TAudioDevicesConfigPageForm::TAudioDevicesConfigPageForm(QWidget* iOwner, bool iRuntime,
                                                         const Ref<IInstanceData>& iInstance)
    : TBaseConfigPageForm(FormClassInfo(), iOwner, iRuntime, iInstance),
      tbToolbar(new QToolBar(pnlMain)),
      acLoad(new QAction(Translate("Load"), this)),
      acSave(new QAction(Translate("Save"), this)),
      acPlayTestSound(new QAction(Translate("Play test sound"), this)),
      tvDevices(new QTreeWidget(pnlMain)),
      fTestSoundFile(QCoreApplication::applicationDirPath() + QStringLiteral("/test.ogg")) {
  acLoad->setObjectName(QStringLiteral("acLoad"));
  acSave->setObjectName(QStringLiteral("acSave"));
  acPlayTestSound->setObjectName(QStringLiteral("acPlayTestSound"));
  acLoad->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
  acSave->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
  acPlayTestSound->setIcon(style()->standardIcon(QStyle::SP_MediaVolume));
  tbToolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  tbToolbar->addAction(acLoad);
  tbToolbar->addAction(acSave);
  tbToolbar->addAction(acPlayTestSound);
  // The three commands report failures by throwing, so each goes through ShowingErrors before it
  // is connected to a signal.
  connect(acLoad, &QAction::triggered, this, ShowingErrors([this] { acLoadExecute(); }));
  connect(acSave, &QAction::triggered, this, ShowingErrors([this] { acSaveExecute(); }));
  connect(acPlayTestSound, &QAction::triggered, this, ShowingErrors([this] { acPlayTestSoundExecute(); }));

  tvDevices->setObjectName(QStringLiteral("tvDevices"));
  tvDevices->setHeaderLabels({Translate("Node"), Translate("Device")});
  tvDevices->setColumnWidth(0, 200);
  tvDevices->header()->setStretchLastSection(true);
  // Switches off Qt's own ways into the editor, such as a double click; the selection handler
  // below opens it through editItem instead.
  tvDevices->setEditTriggers(QAbstractItemView::NoEditTriggers);
  fEditLink = new TDeviceConfigEditLink(*this, tvDevices);
  tvDevices->setItemDelegateForColumn(1, fEditLink);
  // The editor opens once the selection change is over, on the device column.
  connect(tvDevices, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* iItem) {
    UpdateActions();
    // Items that are mere path levels have no node ID and so no device to edit.
    if (!iItem || !iItem->data(0, kNodeIDRole).isValid()) return;
    QTimer::singleShot(0, this, [this, item = iItem] {
      // The item is compared before it is used: when the timer fires, another item may be current,
      // or BuildTree may have cleared the tree and deleted this one.
      if (tvDevices->currentItem() != item) return;
      tvDevices->setCurrentItem(item, 1);
      tvDevices->editItem(item, 1);
      // The test sound action depends on the current column, which has just become 1.
      UpdateActions();
    });
  });
  auto* layout = new QVBoxLayout(pnlMain);
  layout->addWidget(tbToolbar);
  layout->addWidget(tvDevices, 1);
}

TAudioDevicesConfigPageForm::~TAudioDevicesConfigPageForm() {
  // A test sound must not outlive the page that would have released it.
  ReleaseTestSource();
  // Counterpart of AddObserver in FormCreate, with the same queue handle.
  if (const Ref<IAudioDeviceConfig> devices = Instance()->GetDeviceConfig())
    devices->RemoveObserver(MessageQueue().GetHandle());
  // Emptied here, the tree can still send signals to a complete page. Left to the base class, its
  // items would go after this class's members, which the handlers use, have been destroyed.
  tvDevices->clear();
}

void TAudioDevicesConfigPageForm::FormCreate() {
  TBaseConfigPageForm::FormCreate();
  const Ref<IAudioDeviceConfig> devices = Instance()->GetDeviceConfig();
  // The nodes are reached only through the concrete class. With another implementation, or none,
  // the cast gives null and the tree stays empty, while the assignment lists are still set up.
  auto* config = dynamic_cast<TAudioDeviceConfig*>(devices.Get());
  for (const TAudioDeviceType type : kDeviceTypes) {
    TTypeData& data = Data(type);
    data.DeviceList = Instance()->GetAudioDevices(type);
    if (config) data.Nodes = config->GetTypeDeviceInfo(type).Nodes;
    // Without a device configuration a new list takes its place, because editing, loading and
    // saving dereference Assignment without asking.
    data.Assignment = devices ? devices->GetAssignment(type) : Instance()->GetFactory()->CreateStrings();
  }
  BuildTree();
  // Observing starts last, once the data and the tree that the message handler works on are there.
  if (devices) devices->AddObserver(MessageQueue().GetHandle());
}

void TAudioDevicesConfigPageForm::BuildTree() {
  tvDevices->clear();
  tvDevices->setUpdatesEnabled(false);
  for (const TAudioDeviceType type : kDeviceTypes) {
    std::vector<const TDeviceConfigNodeInfo*> infos;
    // Sorting pointers spares copying the infos. They lead into the dictionary, so Nodes must not
    // change before the loop below is done.
    for (const auto& [id, info] : Data(type).Nodes.Nodes()) infos.push_back(&info);
    std::sort(infos.begin(), infos.end(), [](const TDeviceConfigNodeInfo* iA, const TDeviceConfigNodeInfo* iB) {
      // Ascending by priority, with the sequence deciding between equals: (1, 2) comes before (1,
      // 5), and both before (2, 0).
      return std::pair(iA->Node.Priority, iA->Node.Sequence) < std::pair(iB->Node.Priority, iB->Node.Sequence);
    });
    for (const TDeviceConfigNodeInfo* info : infos) {
      QTreeWidgetItem* item = nullptr;
      // Every level found or added becomes the parent for the next one, so after the loop the item
      // is the one that ends the path.
      for (const QString& level : info->Node.ReadablePath.split(QLatin1Char('\\')))
        item = FindOrAddChild(*tvDevices, item, level);
      if (!item) continue;
      // Type and ID together are the key for NodeInfo. A level in the middle of a path gets them
      // only if another node's path ends there, and a missing ID is how the other methods
      // recognise a mere level.
      item->setData(0, kDeviceTypeRole, int(type));
      item->setData(0, kNodeIDRole, info->Node.ID);
      // Only the device column has an editor.
      item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
  }
  tvDevices->expandAll();
  tvDevices->setUpdatesEnabled(true);
  // The items have no device text yet; Refresh supplies it.
  Refresh();
}

void TAudioDevicesConfigPageForm::Refresh() {
  for (const TAudioDeviceType type : kDeviceTypes) {
    TTypeData& data = Data(type);
    // Resolves against the page's lists, so choices not yet saved show up at once. This must
    // precede the loop below, which reads the resolved device and the inherited mark.
    if (data.DeviceList && data.Assignment) data.Nodes.UpdateCache(*data.DeviceList, *data.Assignment);
  }
  for (QTreeWidgetItemIterator it(tvDevices); *it; ++it) {
    QTreeWidgetItem* item = *it;
    const QVariant id = item->data(0, kNodeIDRole);
    if (!id.isValid()) continue;
    // Looked up anew by type and ID, so that no item holds a pointer into a dictionary that may be
    // replaced.
    const TDeviceConfigNodeInfo* info = NodeInfo(TAudioDeviceType(item->data(0, kDeviceTypeRole).toInt()), id.toString());
    item->setText(1, info && info->CacheDevice ? info->CacheDevice->GetDisplayName() : QString());
    QFont font = item->font(1);
    font.setItalic(info && info->IsInherited);
    item->setFont(1, font);
    // Both branches are needed because items are reused: the invalid QVariant takes the grey away
    // again once a node has a device of its own.
    if (info && info->IsInherited)
      item->setForeground(1, QColor(Qt::gray));
    else
      item->setData(1, Qt::ForegroundRole, QVariant());
  }
  UpdateActions();
}

void TAudioDevicesConfigPageForm::UpdateActions() {
  const QTreeWidgetItem* item = tvDevices->currentItem();
  // A playback node alone is not enough: while its first column is current the action stays
  // disabled, until the selection handler has moved to column 1.
  acPlayTestSound->setEnabled(item && tvDevices->currentColumn() == 1 && item->data(0, kNodeIDRole).isValid() &&
                              item->data(0, kDeviceTypeRole).toInt() == int(adtPlayback));
}

QString TAudioDevicesConfigPageForm::GetAssignment(TAudioDeviceType iDeviceType, const QString& iID) const {
  const Ref<IStrings>& assignment = Data(iDeviceType).Assignment;
  return assignment ? assignment->GetValue(iID) : QString();
}

void TAudioDevicesConfigPageForm::SetAssignment(TAudioDeviceType iDeviceType, const QString& iID,
                                                const QString& iValue) {
  // Assignment is set in FormCreate, which must have run before.
  IStrings& assignment = *Data(iDeviceType).Assignment;
  const int index = assignment.IndexOfName(iID);
  if (iValue.isEmpty()) {
    // The entry is removed instead of being kept with an empty value; clearing a node that has no
    // entry changes nothing.
    if (index >= 0) assignment.Delete(index);
  } else {
    assignment.SetValue(iID, iValue);
  }
  Refresh();
}

Ref<IAudioDeviceList> TAudioDevicesConfigPageForm::GetDeviceList(TAudioDeviceType iDeviceType) const {
  return Data(iDeviceType).DeviceList;
}

const TDeviceConfigNodeInfo* TAudioDevicesConfigPageForm::NodeInfo(TAudioDeviceType iDeviceType,
                                                                    const QString& iID) const {
  const auto& nodes = Data(iDeviceType).Nodes.Nodes();
  const auto found = nodes.find(iID);
  // The pointer leads into the dictionary and holds only until Nodes is replaced, as happens when
  // a message reports added nodes.
  return found == nodes.end() ? nullptr : &found->second;
}

void TAudioDevicesConfigPageForm::Save() {
  TBaseConfigPageForm::Save();
  const Ref<IAudioDeviceConfig> devices = Instance()->GetDeviceConfig();
  // With no live configuration there is nothing to hand over; SavePermanently does not depend on
  // it and still writes the lists.
  if (!devices) return;
  for (const TAudioDeviceType type : kDeviceTypes) {
    // A copy: later edits on the page stay off the live assignment until saved again.
    devices->SetAssignment(type, Data(type).Assignment->Clone());
  }
}

void TAudioDevicesConfigPageForm::SavePermanently() {
  TBaseConfigPageForm::SavePermanently();
  IConfiguration& config = *Instance()->GetConfig();
  // Takes the values from the page's lists, not from the live device configuration.
  for (const TAudioDeviceType type : kDeviceTypes)
    config.WriteSectionValues(kDevicesCategory, TypeSection(type), Data(type).Assignment);
}

void TAudioDevicesConfigPageForm::acLoadExecute() {
  QFileDialog dialog(this, Translate("Load"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(QStringLiteral("ini"));
  dialog.setNameFilter(kDeviceFileFilter);
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    LoadFromFile(dialog.selectedFiles().constFirst());
}

void TAudioDevicesConfigPageForm::acSaveExecute() {
  QFileDialog dialog(this, Translate("Save"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("ini"));
  dialog.setNameFilter(kDeviceFileFilter);
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    SaveToFile(dialog.selectedFiles().constFirst());
}

void TAudioDevicesConfigPageForm::LoadFromFile(const QString& iFileName) {
  // Checked before any list is cleared, so a missing file leaves the page's assignments as they
  // were.
  if (!QFile::exists(iFileName))
    throw Exception(FormatText(Translate("Cannot open file \"%s\"."), {iFileName}));
  const TMemIniFile file(iFileName);
  for (const TAudioDeviceType type : kDeviceTypes) {
    IStrings& assignment = *Data(type).Assignment;
    assignment.Clear();
    // Lines without a name are skipped, as they could not be matched to a node.
    for (const QString& line : file.SectionLines(TypeSection(type)))
      if (!IniLineName(line).isEmpty()) assignment.AddValue(IniLineName(line), IniLineValue(line));
  }
  // Assignments do not affect the shape of the tree, so the items stay and only their devices are
  // resolved again.
  Refresh();
}

void TAudioDevicesConfigPageForm::SaveToFile(const QString& iFileName) {
  TMemIniFile file;
  if (QFile::exists(iFileName)) file.LoadFromFile(iFileName);
  for (const TAudioDeviceType type : kDeviceTypes) {
    const QString section = TypeSection(type);
    // Without this, entries that are no longer set on the page would survive from the existing
    // file.
    file.EraseSection(section);
    IStrings& assignment = *Data(type).Assignment;
    for (int i = 0; i < assignment.GetCount(); ++i)
      file.WriteRaw(section, assignment.GetName(i), assignment.GetValueFromIndex(i));
  }
  file.SaveToFile(iFileName);
}

void TAudioDevicesConfigPageForm::acPlayTestSoundExecute() {
  const QTreeWidgetItem* item = tvDevices->currentItem();
  if (!item || !item->data(0, kNodeIDRole).isValid()) return;
  const TDeviceConfigNodeInfo* info =
      NodeInfo(TAudioDeviceType(item->data(0, kDeviceTypeRole).toInt()), item->data(0, kNodeIDRole).toString());
  // An unknown node or a device without the playback interface ends in a null reference and thus
  // in the error below.
  const Ref<IPlaybackDevice> device = info ? Supports<IPlaybackDevice>(info->CacheDevice) : Ref<IPlaybackDevice>();
  if (!device) throw Exception(Translate("The device is not a playback device."));
  if (!QFile::exists(fTestSoundFile))
    throw Exception(FormatText(Translate("Cannot open file \"%s\"."), {fTestSoundFile}));
  const Ref<IFilePlaylistItem> sound = CreateFilePlaylistItem(Instance(), fTestSoundFile, {});
  const Ref<IAudioSource> source = sound->BuildSource(TPlaybackDeviceArray{device});
  // The old sound is released only after the new source has been built: if building throws, the
  // running one plays on and stays owned by the page.
  ReleaseTestSource();
  fTestSource = source;
  // Observed before the start, so that the end of even a very short sound is reported.
  fTestSource->AddObserver(MessageQueue().GetHandle());
  fTestSource->Start();
}

void TAudioDevicesConfigPageForm::ReleaseTestSource() {
  if (!fTestSource) return;
  // The local reference keeps the source alive until Stop has returned, while the member is
  // already empty for any call that comes in meanwhile.
  const Ref<IAudioSource> source = std::move(fTestSource);
  fTestSource = {};
  // Leaving before Stop keeps messages caused by stopping from being sent to this page.
  source->RemoveObserver(MessageQueue().GetHandle());
  source->Stop();
}

void TAudioDevicesConfigPageForm::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TBaseConfigPageForm::DoProcessMessage(iMessage);
  const QString type = iMessage->GetMessageType();
  if (type == kAudioSourceEOF) {
    // The sender is compared because the end of an earlier sound may still be waiting in the queue
    // when a new one is already playing.
    if (fTestSource && iMessage->GetSender() == fTestSource->GetObjectID()) ReleaseTestSource();
    return;
  }
  if (type != kAudioDeviceConfigChange) return;
  // A message without data counts as 0, which leads to a plain refresh.
  const std::uint32_t bits = iMessage->GetDataCount() > 0 ? iMessage->GetData(0).toUInt() : 0;
  if (bits & IAudioDeviceConfig::kNodesAdded) {
    // Nodes came: the page takes the configuration's nodes and keeps its own assignments.
    if (auto* config = dynamic_cast<TAudioDeviceConfig*>(Instance()->GetDeviceConfig().Get()))
      for (const TAudioDeviceType deviceType : kDeviceTypes) Data(deviceType).Nodes = config->GetTypeDeviceInfo(deviceType).Nodes;
    // New nodes can add items, so the tree is built again, and only after Nodes has been replaced,
    // since it reads from there.
    BuildTree();
  } else {
    Refresh();
  }
}
