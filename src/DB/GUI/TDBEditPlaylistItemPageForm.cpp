/*
 * Edits how a library item may be scheduled: the folders it is filed in, its date and hour
 * restrictions, and its advertising campaigns. DoLoadItem finds the library, the user's rights and
 * the backend's capabilities, then fills the controls from the library's item requests. While
 * filling, flags keep the change handlers from taking the program's own changes for edits;
 * afterwards the handlers note edits in fFoldersChanged and fRestrictionsChanged. DoSaveItem sends
 * back the folders and restrictions only if they were edited, and DoReleaseItem drops the library
 * so that nothing more is sent for the old item. Campaigns are loaded when their tab is opened,
 * not with the item.
 */
#include "DB/GUI/TDBEditPlaylistItemPageForm.h"

#include "DB/DBFolderTree.h"
#include "DB/IDBPermissions.h"
#include "DB/GUI/DBItemPageTools.h"
#include "DB/GUI/TButtonedEdit.h"
#include "DB/TDBAdvertisingConfig.h"
#include "DB/TDBCampaign.h"
#include "Playlist/IPlaylistImportSettings.h"
#include "Playlist/IPlaylistItem.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TClock.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <utility>
#include <vector>

namespace {

// Folder ID that stands for "in no folder": ticked when the item has no assignment and left out
// when the folders are saved.
const QString kSchedulingUnsortedFolder = QStringLiteral("unsorted");
// Item data role that holds the folder ID of a tree node; SaveFolders reads the IDs back from it.
constexpr int kSchedulingFolderIDRole = Qt::UserRole;

// Draws the check boxes of a one-folder-only library as the radio buttons they behave as.
class TRadioButtonDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // Lets the base class draw the whole item, then paints over its check box with the background
  // and draws a radio button in the same place. Without the fill, the square box would show around
  // the round button.
  void paint(QPainter* iPainter, const QStyleOptionViewItem& iOption,
             const QModelIndex& iIndex) const override {
    QStyledItemDelegate::paint(iPainter, iOption, iIndex);
    QStyleOptionViewItem option(iOption);
    // Fills the copy with the data of this index; the check indicator and check state read below
    // come from it.
    initStyleOption(&option, iIndex);
    if (!(option.features & QStyleOptionViewItem::HasCheckIndicator)) return;
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    QStyleOptionButton radio;
    radio.rect = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, widget);
    radio.state = option.state & QStyle::State_Enabled;
    // A partially checked folder counts as off, so the parents of the chosen folder show an empty
    // radio button.
    radio.state |= option.checkState == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
    iPainter->fillRect(radio.rect, option.palette.brush(QPalette::Base));
    style->drawPrimitive(QStyle::PE_IndicatorRadioButton, &radio, iPainter, widget);
  }
};

}  // namespace

const TFormClass& TDBEditPlaylistItemPageForm::FormClassInfo() {
  static const auto info = TFormClass::Declare<TDBEditPlaylistItemPageForm, TBaseEditPlaylistItemPageForm>(
      QStringLiteral("TDBEditPlaylistItemPageForm"),
      {ClassIDAttribute(QStringLiteral("DB")), ClassDescriptionAttribute(QStringLiteral("Scheduling")),
       ClassPriorityAttribute(98)});
  return info;
}

// Members are initialized in the order of their declaration, not of this list, so pcMain and the
// two tab pages must be declared before the widgets that take them as parent, and
// vstCampaignEntries before pmCampaignEntries.
TDBEditPlaylistItemPageForm::TDBEditPlaylistItemPageForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBaseEditPlaylistItemPageForm(FormClassInfo(), iOwner, iInstance),
      pcMain(new QTabWidget(this)),
      tsGeneral(new QWidget(pcMain)),
      tsAdvertising(new QWidget(pcMain)),
      vstFolders(new QTreeWidget(tsGeneral)),
      cbNotBefore(new QCheckBox(Translate("Don't schedule before"), tsGeneral)),
      dtpNotBeforeDate(CreateDateEdit(tsGeneral)),
      dtpNotBeforeTime(CreateTimeEdit(tsGeneral)),
      cbNotAfter(new QCheckBox(Translate("Don't schedule after"), tsGeneral)),
      dtpNotAfterDate(CreateDateEdit(tsGeneral)),
      dtpNotAfterTime(CreateTimeEdit(tsGeneral)),
      cbApplyToAll(new QCheckBox(Translate("Apply date and hour restrictions to all stations"), tsGeneral)),
      vstRestrictions(new THourRestrictionGrid(tsGeneral)),
      vstCampaign(new QListWidget(tsAdvertising)),
      btnAddCampaign(new QToolButton(tsAdvertising)),
      btnCopyCampaign(new QToolButton(tsAdvertising)),
      btnDeleteCampaign(new QToolButton(tsAdvertising)),
      btnExportSchedule(new QToolButton(tsAdvertising)),
      lblAdStats(new QLabel(tsAdvertising)),
      lblNoInternalBlocks(new QLabel(tsAdvertising)),
      vstCampaignEntries(new QTableWidget(0, 8, tsAdvertising)),
      pmCampaignEntries(new QMenu(vstCampaignEntries)),
      edCampaignDescription(new QLineEdit(tsAdvertising)),
      cbCampaignNotBefore(new QCheckBox(Translate("Start:"), tsAdvertising)),
      dtpCampaignNotBeforeDate(CreateDateEdit(tsAdvertising)),
      dtpCampaignNotBeforeTime(CreateTimeEdit(tsAdvertising)),
      cbCampaignNotAfter(new QCheckBox(Translate("End:"), tsAdvertising)),
      dtpCampaignNotAfterDate(CreateDateEdit(tsAdvertising)),
      dtpCampaignNotAfterTime(CreateTimeEdit(tsAdvertising)),
      cbCampaignPosition(new QComboBox(tsAdvertising)),
      udCampaignPriority(new QSpinBox(tsAdvertising)),
      edCampaignReminder(new TButtonedEdit(tsAdvertising)),
      cbCampaignEnabled(new QCheckBox(Translate("Campaign is enabled"), tsAdvertising)),
      tsStationGroup(new QTabBar(tsAdvertising)),
      clbCampaignStations(new QListWidget(tsAdvertising)),
      clbCampaignRegions(new QListWidget(tsAdvertising)) {
  setWindowTitle(Translate("Scheduling"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(pcMain);
  pcMain->addTab(tsGeneral, Translate("General/Music"));
  pcMain->addTab(tsAdvertising, Translate("Advertising"));

  auto* general = new QHBoxLayout(tsGeneral);
  auto* folderGroup = new QGroupBox(Translate("Folder Assignment"), tsGeneral);
  auto* folderLayout = new QVBoxLayout(folderGroup);
  folderLayout->addWidget(vstFolders);
  vstFolders->setHeaderHidden(true);
  general->addWidget(folderGroup, 1);

  auto* right = new QVBoxLayout;
  general->addLayout(right, 1);
  auto* settings = new QGroupBox(Translate("Settings"), tsGeneral);
  auto* settingsLayout = new QGridLayout(settings);
  settingsLayout->addWidget(cbNotBefore, 0, 0);
  settingsLayout->addWidget(dtpNotBeforeDate, 0, 1);
  settingsLayout->addWidget(dtpNotBeforeTime, 0, 2);
  settingsLayout->addWidget(cbNotAfter, 1, 0);
  settingsLayout->addWidget(dtpNotAfterDate, 1, 1);
  settingsLayout->addWidget(dtpNotAfterTime, 1, 2);
  settingsLayout->addWidget(cbApplyToAll, 2, 0, 1, 3);
  right->addWidget(settings);
  auto* hours = new QGroupBox(Translate("Hour Restrictions"), tsGeneral);
  auto* hoursLayout = new QVBoxLayout(hours);
  hoursLayout->addWidget(vstRestrictions);
  right->addWidget(hours, 1);

  // Locked until DoLoadItem knows the rights of the user.
  vstRestrictions->SetEditable(false);
  // Sets the flag without asking fFillingRestrictions, so LoadRestrictions has to clear it after
  // it has set the hours.
  vstRestrictions->OnChange = [this] { fRestrictionsChanged = true; };

  // itemChanged also comes for changes made by code, such as text, icon or check state of a new
  // node; fFillingFolders filters these out.
  connect(vstFolders, &QTreeWidget::itemChanged, this,
          [this](QTreeWidgetItem* iNode) { FolderCheckChanged(iNode); });
  connect(cbNotBefore, &QCheckBox::toggled, this, [this] { RestrictionsEdited(); });
  connect(cbNotAfter, &QCheckBox::toggled, this, [this] { RestrictionsEdited(); });
  connect(cbApplyToAll, &QCheckBox::toggled, this, [this] { RestrictionsEdited(); });
  // The casts give the date and time edits one common type, which the braced list needs for the
  // loop.
  for (QDateTimeEdit* edit :
       {static_cast<QDateTimeEdit*>(dtpNotBeforeDate), static_cast<QDateTimeEdit*>(dtpNotBeforeTime),
        static_cast<QDateTimeEdit*>(dtpNotAfterDate), static_cast<QDateTimeEdit*>(dtpNotAfterTime)})
    connect(edit, &QDateTimeEdit::dateTimeChanged, this, [this] { RestrictionsEdited(); });

  CreateCampaignTab();
  // Campaigns are loaded when the user turns to their tab, so items viewed without it cost no
  // campaign request. While fAdvertisingPageWasShown is set, returning to the tab does not load
  // again.
  connect(pcMain, &QTabWidget::currentChanged, this, [this](int iIndex) {
    if (pcMain->widget(iIndex) == tsAdvertising && fDatabase && !fAdvertisingPageWasShown) LoadCampaigns();
  });
}

TDBEditPlaylistItemPageForm::~TDBEditPlaylistItemPageForm() = default;

// Uses the same lookup as DoLoadItem, so the page is offered for the items for which loading finds
// a library.
bool TDBEditPlaylistItemPageForm::SupportsItem(const Ref<IPlaylistItem>& iItem, const Ref<ISerializable>&) {
  return bool(ConnectedLibraryOfItem(Instance(), iItem, dboDisableSchedulingTab));
}

// Rights and capabilities are determined before the three calls at the end, which read fCanEdit
// and fBackendCapabilities. Without a library the method stops early, and DoSaveItem then sends
// nothing.
void TDBEditPlaylistItemPageForm::DoLoadItem() {
  TBaseEditPlaylistItemPageForm::DoLoadItem();
  fDatabase = ConnectedLibraryOfItem(Instance(), Item(), dboDisableSchedulingTab);
  if (!fDatabase) return;
  fDatabaseID = Item()->GetDatabaseID();
  fBackendCapabilities = fDatabase->GetBackend()->GetCapabilities();
  const Ref<IDBPermissions> permissions = fDatabase->GetPermissions();
  // Missing permissions count as no right to edit; the page then only shows the values.
  fCanEdit = permissions && permissions->GetUserLevel() >= ulManager;
  vstRestrictions->SetEditable(fCanEdit);

  const bool advertising = fDatabase->AdvertisingModuleAvailable();
  // Without the advertising module a single tab is left, so the tab bar is hidden as well.
  pcMain->setTabVisible(pcMain->indexOf(tsAdvertising), advertising);
  pcMain->tabBar()->setVisible(advertising);
  // Going back to the first tab means that opening Advertising is a tab change for each item,
  // which is what starts the loading of its campaigns.
  pcMain->setCurrentWidget(tsGeneral);

  LoadFolders();
  BuildStationGroups();
  LoadRestrictions();
}

// Rebuilds the tree for the current item. The filling flag is set before the first node is made
// and released after the last; fFoldersChanged is cleared at the end, so a freshly loaded tree
// counts as unedited.
void TDBEditPlaylistItemPageForm::LoadFolders() {
  fFillingFolders = true;
  vstFolders->clear();
  const bool multi = fBackendCapabilities.Contains(dbbcMultiFolders);
  // True only if the delegate in use does not fit the backend. One folder only and no radio
  // delegate yet: false != true, so it is installed. Several folders and no radio delegate: true
  // != true is false, and the delegate stays.
  if (multi != (fRadioDelegate == nullptr)) {
    QAbstractItemDelegate* old = vstFolders->itemDelegate();
    fRadioDelegate = multi ? nullptr : new TRadioButtonDelegate(vstFolders);
    vstFolders->setItemDelegate(multi ? new QStyledItemDelegate(vstFolders) : fRadioDelegate);
    // The view does not own its delegate, so a replaced one has to be deleted here.
    old->deleteLater();
  }
  fFolderRootNode = BuildFolderTree(fDatabase->GetFolders({}), !multi);
  QStringList assigned;
  // If the answer is no array, assigned stays empty and the item is shown as unsorted.
  if (const Ref<IPersistentArray> folders =
          fDatabase
              ->ProcessRequest(QStringLiteral("GET"), QStringLiteral("/items/%1/folders").arg(fDatabaseID),
                               {}, {}, {})
              ->AsArray())
    for (int i = 0; i < folders->GetCount(); ++i)
      assigned.append(folders->GetItem(i)->AsString()->GetValue());
  vstFolders->setUpdatesEnabled(false);
  // The root itself gets no node; its subfolders are the top level of the tree.
  for (const auto& folder : fFolderRootNode->Subfolders()) AddFolderNodes(*folder, nullptr, assigned);
  vstFolders->setUpdatesEnabled(true);
  fFillingFolders = false;
  fFoldersChanged = false;
}

// Adds a folder with everything below it. A parent's node is made before those of its children, so
// its own check state is settled before a ticked child marks it as partial.
void TDBEditPlaylistItemPageForm::AddFolderNodes(const TDBFolderTreeNode& iFolder, QTreeWidgetItem* iParent,
                                                 const QStringList& iAssigned) {
  // Depth first without recursion, so that no depth of tree can exhaust the stack.
  std::vector<std::pair<const TDBFolderTreeNode*, QTreeWidgetItem*>> pending{{&iFolder, iParent}};
  while (!pending.empty()) {
    // Copied, not referenced, because pop_back destroys the entry.
    const auto [folder, parent] = pending.back();
    pending.pop_back();
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(vstFolders);
    node->setText(0, folder->Name());
    node->setIcon(0, StoreIcon(QStringLiteral("dbicon_folder")));
    node->setData(0, kSchedulingFolderIDRole, folder->ID());
    // Without the right to edit, nodes are not enabled: their check marks show but can't be
    // toggled.
    Qt::ItemFlags flags = Qt::ItemIsUserCheckable | Qt::ItemIsSelectable;
    if (fCanEdit) flags |= Qt::ItemIsEnabled;
    node->setFlags(flags);
    const bool checked = iAssigned.contains(folder->ID()) ||
                         (folder->ID() == kSchedulingUnsortedFolder && iAssigned.isEmpty());
    node->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    // Opens the path to a ticked folder so that it is visible at once. Parents that are ticked
    // themselves keep their full mark.
    if (checked)
      for (QTreeWidgetItem* up = node->parent(); up; up = up->parent()) {
        up->setExpanded(true);
        if (up->checkState(0) == Qt::Unchecked) up->setCheckState(0, Qt::PartiallyChecked);
      }
    // Pushed in reverse because the last entry is taken first: for children A and B, B is pushed,
    // then A, so A and its whole subtree come before B.
    for (auto child = folder->Subfolders().rbegin(); child != folder->Subfolders().rend(); ++child)
      pending.emplace_back(child->get(), node);
  }
}

// Keeps the marks of the tree consistent after a click: a folder that is not ticked itself is
// partial if something below it is marked, otherwise empty. The flag is set meanwhile because
// setCheckState raises itemChanged again.
void TDBEditPlaylistItemPageForm::FolderCheckChanged(QTreeWidgetItem* iNode) {
  if (fFillingFolders) return;
  fFillingFolders = true;
  // Walks upward from a node that lost its tick. Example: in A > B > C, C was the only tick; B and
  // then A lose their partial marks. If B has another ticked child, B stays partial and the walk
  // ends, as the marks above are still right. A ticked parent ends it too.
  const auto uncheck = [](QTreeWidgetItem* iFrom) {
    for (QTreeWidgetItem* node = iFrom; node && node->checkState(0) != Qt::Checked; node = node->parent()) {
      bool childMarked = false;
      for (int i = 0; i < node->childCount(); ++i)
        childMarked |= node->child(i)->checkState(0) != Qt::Unchecked;
      if (childMarked) {
        node->setCheckState(0, Qt::PartiallyChecked);
        break;
      }
      node->setCheckState(0, Qt::Unchecked);
    }
  };
  if (iNode->checkState(0) == Qt::Checked) {
    if (!fBackendCapabilities.Contains(dbbcMultiFolders)) {
      // One folder only: choosing one lets go of the one chosen before.
      std::vector<QTreeWidgetItem*> others;
      for (QTreeWidgetItemIterator it(vstFolders); *it; ++it)
        if (*it != iNode && (*it)->checkState(0) == Qt::Checked) others.push_back(*it);
      for (QTreeWidgetItem* other : others) {
        // Must be unticked before the call, since uncheck stops at once at a ticked node.
        other->setCheckState(0, Qt::Unchecked);
        uncheck(other);
      }
    }
    // Comes after the old choice is released, as that may clear parents shared with the new one.
    // Example: R holds the old folder and P, and P holds the new one. P is not marked yet, so
    // releasing the old folder empties R; this loop then marks P and R as partial.
    for (QTreeWidgetItem* up = iNode->parent(); up; up = up->parent())
      if (up->checkState(0) != Qt::Checked) up->setCheckState(0, Qt::PartiallyChecked);
  } else {
    uncheck(iNode);
  }
  fFillingFolders = false;
  fFoldersChanged = true;
}

// Starts from "no restrictions" and overwrites it with the record of the library, if there is one.
// A backend without dbbcMiniScheduler is not asked and shows the defaults.
void TDBEditPlaylistItemPageForm::LoadRestrictions() {
  fFillingRestrictions = true;
  THourGrid allowed{};
  for (auto& day : allowed) day.fill(true);
  const TDateTime today = DateOf(Clock().Now());
  // 0 stands for no limit, also when the text is missing; the check boxes below are ticked only
  // for values above 0.
  TDateTime notBefore = 0;
  TDateTime notAfter = 0;
  if (fBackendCapabilities.Contains(dbbcMiniScheduler)) {
    const Ref<IPersistentObject> record =
        fDatabase
            ->ProcessRequest(QStringLiteral("GET"), QStringLiteral("/items/%1/restrictions").arg(fDatabaseID),
                             {}, {}, {})
            ->AsObject();
    if (record) {
      allowed = TextToHourGrid(record->FindString(QStringLiteral("Hours"), {}), true);
      notBefore = ISOToDateTime(record->FindString(QStringLiteral("NotBefore"), {}), 0);
      notAfter = ISOToDateTime(record->FindString(QStringLiteral("NotAfter"), {}), 0);
    }
  }
  cbNotBefore->setChecked(notBefore > 0);
  // Without a limit the disabled edits show today, which is then the starting value when the box
  // gets ticked.
  SetDateTimeEdits(*dtpNotBeforeDate, *dtpNotBeforeTime, notBefore > 0 ? notBefore : today);
  cbNotAfter->setChecked(notAfter > 0);
  SetDateTimeEdits(*dtpNotAfterDate, *dtpNotAfterTime, notAfter > 0 ? notAfter : today);
  vstRestrictions->SetHours(allowed);
  cbApplyToAll->setVisible(fDatabase->GetStations()->GetCount() > 1);
  // Unticked for each item, so that a choice made for one item does not spread the restrictions of
  // the next to all stations.
  cbApplyToAll->setChecked(false);
  cbApplyToAll->setEnabled(fCanEdit);
  // Called directly, because RestrictionsEdited returns early while fFillingRestrictions is set
  // and so skips this step.
  UpdateRestrictionControls();
  fFillingRestrictions = false;
  fRestrictionsChanged = false;
}

// A date can be edited only if the user may edit and its box is ticked.
void TDBEditPlaylistItemPageForm::UpdateRestrictionControls() {
  cbNotBefore->setEnabled(fCanEdit);
  cbNotAfter->setEnabled(fCanEdit);
  dtpNotBeforeDate->setEnabled(fCanEdit && cbNotBefore->isChecked());
  dtpNotBeforeTime->setEnabled(fCanEdit && cbNotBefore->isChecked());
  dtpNotAfterDate->setEnabled(fCanEdit && cbNotAfter->isChecked());
  dtpNotAfterTime->setEnabled(fCanEdit && cbNotAfter->isChecked());
}

void TDBEditPlaylistItemPageForm::RestrictionsEdited() {
  if (fFillingRestrictions) return;
  UpdateRestrictionControls();
  fRestrictionsChanged = true;
}

// iWeekday counts from 1 and iHour from 0, so (1, 0) reads the first entry of the first day. The
// indexes are not checked: a weekday of 0 would become a huge index.
bool TDBEditPlaylistItemPageForm::HourAllowed(int iWeekday, int iHour) const {
  return vstRestrictions->Hours()[std::size_t(iWeekday - 1)][std::size_t(iHour)];
}

void TDBEditPlaylistItemPageForm::RestrictionCellClick(int iHour, int iColumn, Qt::KeyboardModifiers iModifiers) {
  vstRestrictions->CellClick(iHour, iColumn, iModifiers);
}

void TDBEditPlaylistItemPageForm::RestrictionHeaderClick(int iColumn) {
  vstRestrictions->HeaderClick(iColumn);
}

// Sends nothing without a library or the right to edit. Restrictions also need dbbcMiniScheduler,
// since without it the controls hold defaults that were not read from the library.
void TDBEditPlaylistItemPageForm::DoSaveItem() {
  TBaseEditPlaylistItemPageForm::DoSaveItem();
  if (!fDatabase || !fCanEdit) return;
  if (fFoldersChanged) SaveFolders();
  if (fRestrictionsChanged && fBackendCapabilities.Contains(dbbcMiniScheduler)) SaveRestrictions();
  SaveCampaigns();
}

// Sends the complete list of ticked folders, not the difference. Partially marked parents are left
// out, as the item is not filed in them; with nothing but "unsorted" ticked the list is empty.
void TDBEditPlaylistItemPageForm::SaveFolders() {
  const Ref<IPersistentArray> folders = CreatePersistentArray();
  for (QTreeWidgetItemIterator it(vstFolders); *it; ++it) {
    const QString id = (*it)->data(0, kSchedulingFolderIDRole).toString();
    // "Unsorted" is the absence of a folder, not one to file the item in.
    if ((*it)->checkState(0) == Qt::Checked && id != kSchedulingUnsortedFolder) folders->AddString(id);
  }
  fDatabase->ProcessRequest(QStringLiteral("PUT"), QStringLiteral("/items/%1/folders").arg(fDatabaseID), {},
                            folders, {});
  // Reached only after the request has returned; if it throws, the edit stays marked and the next
  // save sends it again.
  fFoldersChanged = false;
}

// Writes all three values each time, with an explicit null for a restriction that is not set, so
// that the record states its removal instead of leaving the field out.
void TDBEditPlaylistItemPageForm::SaveRestrictions() {
  const Ref<IPersistentObject> record = CreatePersistentObject();
  const QString hours = HourGridToText(vstRestrictions->Hours(), true);
  if (hours.isEmpty())
    record->SetNull(QStringLiteral("Hours"));
  else
    record->SetString(QStringLiteral("Hours"), hours);
  const auto setDate = [&record](const QString& iName, const QCheckBox& iBox, const QDateEdit& iDate,
                                 const QTimeEdit& iTime) {
    if (iBox.isChecked())
      record->SetString(iName, DateTimeToISO(GetDateTimeEdits(iDate, iTime)));
    else
      record->SetNull(iName);
  };
  setDate(QStringLiteral("NotBefore"), *cbNotBefore, *dtpNotBeforeDate, *dtpNotBeforeTime);
  setDate(QStringLiteral("NotAfter"), *cbNotAfter, *dtpNotAfterDate, *dtpNotAfterTime);
  const QString path = QStringLiteral("/items/%1/restrictions").arg(fDatabaseID);
  // The same record goes to each station by name, one request after the other. If one throws, the
  // stations before it already have the new values, and fRestrictionsChanged stays set.
  if (cbApplyToAll->isChecked()) {
    const Ref<IStrings> stations = fDatabase->GetStations();
    for (int i = 0; i < stations->GetCount(); ++i)
      fDatabase->ProcessRequestForStation(stations->GetName(i), QStringLiteral("PUT"), path, {}, record, {});
  } else {
    fDatabase->ProcessRequest(QStringLiteral("PUT"), path, {}, record, {});
  }
  fRestrictionsChanged = false;
}

void TDBEditPlaylistItemPageForm::DoReleaseItem() {
  TBaseEditPlaylistItemPageForm::DoReleaseItem();
  // With no library, a tab change loads no campaigns and DoSaveItem sends nothing until the next
  // DoLoadItem.
  fDatabase = {};
  // The next item's campaigns are its own: edits of this one's must not be sent for it.
  fAdvertisingPageWasShown = false;
  fCampaignsChanged = false;
  // Let go before the campaigns and the list are cleared, so that signals raised by clearing the
  // list find no campaign of the old item.
  fCurrentCampaign = nullptr;
  fCampaigns.clear();
  vstCampaign->clear();
}
