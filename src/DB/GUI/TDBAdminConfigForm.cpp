/*
 * Builds the tabbed dialog that shows and changes the configuration of a library database with its
 * storages, stations and sub-playlists. The constructor creates the pages, reads the database-wide
 * and the station document into widgets and member objects, and connects the signals last. From
 * then on edits take two paths: storage and station changes are sent as requests at once, while
 * sub-playlists, artist groups and the other settings wait in memory until accept() writes them.
 * Change flags from both paths decide whether accept() asks for a restart, and fWritable, set from
 * the user level, limits what can be edited.
 */
#include "DB/GUI/TDBAdminConfigForm.h"

#include "DB/DBFolderTree.h"
#include "DB/DBTools.h"
#include "DB/GUI/DBGUITools.h"
#include "DB/GUI/TAdminStoragesEditForm.h"
#include "DB/GUI/TDBAdminArtistGroupEditForm.h"
#include "DB/GUI/TEditDBSchedulerSettingsForm.h"
#include "DB/GUI/TreeViews/TDBStorageTreeView.h"
#include "DB/IDBPermissions.h"
#include "DB/TDBImportSettings.h"
#include "GUI/Config/ConfigFormTools.h"
#include "GUI/Editors/TEditStandardAttributesForm.h"
#include "GUI/MessageDialogs.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/PersistentStorageJSON.h"
#include "Classes/Formats/TEnum.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/TStandardAttributeList.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>
#include <tuple>
#include <utility>

namespace {

// These keys are read in the constructor and written in WriteSettings, so both sides stay in step
// through them. kVoiceTrackImportFolder is kept in the station document, the others in the
// database-wide one.
const QString kWeekReference = QStringLiteral("WeekReference");
const QString kArtistGroups = QStringLiteral("ArtistGroups");
const QString kArchivedFilenamesAttribute = QStringLiteral("ArchivedFilenamesAttribute");
const QString kAutoCreateErrorItem = QStringLiteral("AutoCreateErrorItem");
const QString kAutoCreateErrorItemFolder = QStringLiteral("AutoCreateErrorItemFolder");
const QString kVoiceTrackImportFolder = QStringLiteral("VoiceTrackImportFolder");
const QString kStandardAttributes = QStringLiteral("StandardAttributes");
const QString kPlaylistAttributes = QStringLiteral("PlaylistAttributes");
// A Monday, shown when the stored reference date is missing or does not parse as yyyy-MM-dd.
const QDate kDefaultWeekReference(2017, 1, 2);
// In seconds, so one hour: the duration LoadSubPlaylists gives to entries the database does not
// list.
constexpr int kDefaultTargetDuration = 3600;
// The values serve as column numbers, so their order must match the header labels set on
// vstSubPlaylists.
enum TSubPlaylistColumn { spcID, spcName, spcGroup, spcDuration };

QPushButton* NewButton(const char* iCaption, QWidget* iOwner) { return new QPushButton(Translate(iCaption), iOwner); }

// A page of a list with its buttons in a column at its right.
void PlaceListAndButtons(QWidget& ioPage, QWidget* iList, std::initializer_list<QPushButton*> iButtons) {
  auto* buttons = new QVBoxLayout;
  for (QPushButton* button : iButtons) buttons->addWidget(button);
  // The stretch takes the space below the buttons and so keeps them at the top of the column.
  buttons->addStretch(1);
  auto* layout = new QHBoxLayout(&ioPage);
  layout->addWidget(iList, 1);
  layout->addLayout(buttons);
}

// Leaves the list as it is when nothing is stored or the document has no root element. The empty
// string is caught before parsing because it is not a well-formed XML document.
void LoadAttributes(const Ref<IInstanceData>& iInstance, const Ref<IStandardAttributeList>& iList, const QString& iXML) {
  if (iXML.isEmpty()) return;
  const Ref<ISXMLDocument> document = iInstance->GetFactory()->CreateXMLDocumentFromString(iXML);
  if (const Ref<ISXMLNode> root = document->GetDocumentElement()) iList->LoadFromXML(root);
}

}  // namespace

TDBAdminConfigForm::TDBAdminConfigForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                       const Ref<IDBConnection>& iDatabase)
    : QDialog(iOwner), fInstance(iInstance), fDatabase(iDatabase) {
  setWindowTitle(Translate("Database Configuration"));
  setSizeGripEnabled(true);
  fConfig = ReadConfigDocument(fDatabase, QStringLiteral("/config"));
  fStationConfig = ReadConfigDocument(fDatabase, QStringLiteral("/stations/%1/config").arg(fDatabase->GetStation()));
  const Ref<IDBPermissions> permissions = fDatabase->GetPermissions();
  // A database that returns no permissions object counts as read-only.
  fWritable = permissions && permissions->GetUserLevel() >= ulAdmin;
  // The folder list has to be complete before the two folder boxes are filled from it further
  // down.
  GetFolderList(fDatabase->GetFolders({}), true, fFolders);
  fGlobalImportSettings = MakeRef<TDBImportSettings>(fInstance);
  fStationImportSettings = MakeRef<TDBImportSettings>(fInstance);
  fStandardAttributes = MakeRef<TStandardAttributeList>(fInstance);
  fPlaylistAttributes = MakeRef<TStandardAttributeList>(fInstance);

  pcMain = new QTabWidget(this);
  // Storages.
  auto* storages = new QWidget(pcMain);
  fStoragesTreeView = new TDBStorageTreeView(storages, fInstance, fDatabase);
  btnStorageAdd = NewButton("Add...", storages);
  btnStorageRemove = NewButton("Remove", storages);
  btnStorageEdit = NewButton("Edit...", storages);
  PlaceListAndButtons(*storages, fStoragesTreeView, {btnStorageAdd, btnStorageRemove, btnStorageEdit});
  pcMain->addTab(storages, Translate("Storages"));
  // Stations.
  auto* stations = new QWidget(pcMain);
  vstStations = new QTreeWidget(stations);
  vstStations->setHeaderLabels({Translate("ID"), Translate("Name")});
  vstStations->setRootIsDecorated(false);
  btnStationAdd = NewButton("Add...", stations);
  btnStationRemove = NewButton("Remove", stations);
  btnStationRename = NewButton("Rename...", stations);
  PlaceListAndButtons(*stations, vstStations, {btnStationAdd, btnStationRemove, btnStationRename});
  pcMain->addTab(stations, Translate("Stations"));
  // Sub-playlists.
  vstSubPlaylists = new QTreeWidget(pcMain);
  vstSubPlaylists->setHeaderLabels({Translate("ID"), Translate("Name"), Translate("Group"), Translate("Target Duration")});
  vstSubPlaylists->setRootIsDecorated(false);
  pcMain->addTab(vstSubPlaylists, Translate("Sub-Playlists"));
  // The scheduler.
  auto* scheduler = new QTabWidget(pcMain);
  fSchedulerSettingsForm = new TEditDBSchedulerSettingsForm(scheduler, fInstance, fDatabase);
  scheduler->addTab(fSchedulerSettingsForm, Translate("Settings"));
  auto* groups = new QWidget(scheduler);
  vstArtistGroups = new QListWidget(groups);
  vstArtistGroups->setWordWrap(true);
  btnAddGroup = NewButton("Add Group", groups);
  btnEditGroup = NewButton("Edit Group", groups);
  btnDeleteGroup = NewButton("Delete Group", groups);
  PlaceListAndButtons(*groups, vstArtistGroups, {btnAddGroup, btnEditGroup, btnDeleteGroup});
  scheduler->addTab(groups, Translate("Artist Groups"));
  // The scheduler options: read and written like the rest, their page hidden (the only option is a
  // placeholder).
  clbSchedulerOptions = new QListWidget(scheduler);
  // The row of an option is later taken as the ordinal of its TDBSchedulerOption, both when the
  // check marks are loaded and in WriteSettings. The captions must therefore come in the order of
  // the enumeration.
  for (const QString& caption : TDBSchedulerOptions::Captions()) {
    auto* option = new QListWidgetItem(caption, clbSchedulerOptions);
    option->setFlags(option->flags() | Qt::ItemIsUserCheckable);
    option->setCheckState(Qt::Unchecked);
  }
  scheduler->setTabVisible(scheduler->addTab(clbSchedulerOptions, Translate("Options")), false);
  auto* advanced = new QWidget(scheduler);
  dtpWeekRefDate = new QDateEdit(advanced);
  dtpWeekRefDate->setCalendarPopup(true);
  auto* advancedLayout = new QFormLayout(advanced);
  advancedLayout->addRow(Translate("Reference date for week numbering:"), dtpWeekRefDate);
  scheduler->addTab(advanced, Translate("Advanced"));
  pcMain->addTab(scheduler, Translate("Mini Scheduler"));
  // The attribute lists.
  auto* standard = new QWidget(pcMain);
  fStandardAttributesForm = new TEditStandardAttributesForm(standard, true, fInstance);
  cbArchivedFilenamesAttribute = new QComboBox(standard);
  // This dialog adds no items to the box: the stored name is set as its edit text, and
  // WriteSettings reads back whatever text stands there.
  cbArchivedFilenamesAttribute->setEditable(true);
  auto* archived = new QFormLayout;
  archived->addRow(Translate("Attribute to store archived filenames in"), cbArchivedFilenamesAttribute);
  auto* standardLayout = new QVBoxLayout(standard);
  standardLayout->addWidget(fStandardAttributesForm, 1);
  standardLayout->addLayout(archived);
  pcMain->addTab(standard, Translate("Standard Attributes"));
  fPlaylistAttributesForm = new TEditStandardAttributesForm(pcMain, true, fInstance);
  // The form class is shared with the standard attributes; only the playlist page hides this
  // action.
  fPlaylistAttributesForm->acAutoSetup->setVisible(false);
  pcMain->addTab(fPlaylistAttributesForm, Translate("Playlist Attributes"));
  // Settings.
  auto* settings = new QWidget(pcMain);
  auto* playlistImport = new QGroupBox(Translate("Playlist Import"), settings);
  cbAutoCreateErrorItem = new QCheckBox(Translate("Create error item in Library for unknown External IDs"), playlistImport);
  cbeAutoCreateErrorItemFolder = new QComboBox(playlistImport);
  auto* playlistImportLayout = new QFormLayout(playlistImport);
  playlistImportLayout->addRow(cbAutoCreateErrorItem);
  playlistImportLayout->addRow(Translate("Store in folder:"), cbeAutoCreateErrorItemFolder);
  auto* fileImport = new QGroupBox(Translate("File Import"), settings);
  btnEditGlobalImportSettings = NewButton("Edit...", fileImport);
  cbStationImportSettingsOverride = new QCheckBox(Translate("Override import settings for the current station"), fileImport);
  btnEditStationImportSettings = NewButton("Edit...", fileImport);
  auto* fileImportLayout = new QFormLayout(fileImport);
  fileImportLayout->addRow(Translate("Default import settings for this database:"), btnEditGlobalImportSettings);
  fileImportLayout->addRow(cbStationImportSettingsOverride, btnEditStationImportSettings);
  auto* voiceTracks = new QGroupBox(Translate("Voice Track Import"), settings);
  cbeVoiceTrackImportFolder = new QComboBox(voiceTracks);
  auto* voiceTracksLayout = new QFormLayout(voiceTracks);
  voiceTracksLayout->addRow(Translate("Store in folder:"), cbeVoiceTrackImportFolder);
  auto* settingsLayout = new QVBoxLayout(settings);
  settingsLayout->addWidget(playlistImport);
  settingsLayout->addWidget(fileImport);
  settingsLayout->addWidget(voiceTracks);
  settingsLayout->addStretch(1);
  pcMain->addTab(settings, Translate("Settings"));

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &TDBAdminConfigForm::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &TDBAdminConfigForm::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pcMain, 1);
  layout->addWidget(buttons);
  resize(780, 560);

  // The values.
  TDBSchedulerSettings schedulerSettings;
  schedulerSettings.LoadFromStrings(fConfig);
  fSchedulerSettingsForm->SetSettings(schedulerSettings);
  fFilling = true;
  const Ref<IStrings> stationList = fDatabase->GetStations();
  for (int i = 0; i < stationList->GetCount(); ++i) {
    auto* row = new QTreeWidgetItem(vstStations, {stationList->GetName(i), stationList->GetValueFromIndex(i)});
    // Tree items are not editable by default, so adding no flag leaves the row read-only for users
    // below the administrator.
    row->setFlags(row->flags() | (fWritable ? Qt::ItemIsEditable : Qt::NoItemFlags));
  }
  fFilling = false;
  LoadSubPlaylists();
  LoadAttributes(fInstance, fStandardAttributes, fConfig->ReadString(kStandardAttributes));
  LoadAttributes(fInstance, fPlaylistAttributes, fConfig->ReadString(kPlaylistAttributes));
  // The originals are taken from the loaded lists rather than from the stored text. WriteSettings
  // compares GetXML() with them, so a stored document that is merely formatted differently does
  // not count as a change.
  fOrigStandardAttributesXML = fStandardAttributes->GetXML();
  fOrigPlaylistAttributesXML = fPlaylistAttributes->GetXML();
  // The forms receive the same list objects this dialog holds, and WriteSettings takes the result
  // from those objects, not from the forms.
  fStandardAttributesForm->SetList(fStandardAttributes);
  fPlaylistAttributesForm->SetList(fPlaylistAttributes);
  const TDBSchedulerOptions schedulerOptions = LoadSchedulerOptions(fDatabase, {});
  for (int i = 0; i < clbSchedulerOptions->count(); ++i)
    clbSchedulerOptions->item(i)->setCheckState(
        schedulerOptions.Contains(TEnum<TDBSchedulerOption>::FromOrd(i)) ? Qt::Checked : Qt::Unchecked);
  cbArchivedFilenamesAttribute->setEditText(fConfig->ReadString(kArchivedFilenamesAttribute));
  const QDate weekReference = QDate::fromString(fConfig->ReadString(kWeekReference), QStringLiteral("yyyy-MM-dd"));
  dtpWeekRefDate->setDate(weekReference.isValid() ? weekReference : kDefaultWeekReference);
  cbAutoCreateErrorItem->setChecked(fConfig->ReadOnOff(kAutoCreateErrorItem, false));
  FillFolderComboBox(fFolders, *cbeAutoCreateErrorItemFolder, fConfig->ReadString(kAutoCreateErrorItemFolder));
  FillFolderComboBox(fFolders, *cbeVoiceTrackImportFolder, fStationConfig->ReadString(kVoiceTrackImportFolder));
  const QString importPrefix = QString::fromLatin1(TDBImportSettings::kDocumentPrefix);
  fGlobalImportSettings->SetConfig(fConfig->ReadValues(importPrefix));
  fStationImportSettings->SetConfig(fStationConfig->ReadValues(importPrefix));
  cbStationImportSettingsOverride->setChecked(TDBImportSettings::DocumentOverrides(fStationConfig));
  try {
    // The value is an array of arrays of names: [["A","B"],["C"]] gives two groups, listed as "A,
    // B" and "C". A value of another type leaves the list of groups empty.
    const Ref<IPersistentStorage> groupsValue = JSONToPersistentStorage(fConfig->ReadString(kArtistGroups));
    if (groupsValue && groupsValue->GetType() == ptArray) {
      const Ref<IPersistentArray> list = groupsValue->AsArray();
      for (int i = 0; i < list->GetCount(); ++i) {
        QStringList artists;
        if (const Ref<IPersistentStorage> group = list->GetItem(i); group && group->GetType() == ptArray)
          for (int k = 0; k < group->AsArray()->GetCount(); ++k) artists.append(group->AsArray()->GetItem(k)->AsString()->GetValue());
        fArtistGroups.push_back(artists);
      }
    }
  } catch (const Exception&) {
    // An empty or unreadable list is no groups.
    fArtistGroups.clear();
  }
  ShowArtistGroups();

  // What a user below the administrator may not change.
  for (QWidget* control : std::initializer_list<QWidget*>{
           btnStorageAdd, btnStorageRemove, btnStationAdd, btnAddGroup, btnEditGroup, btnDeleteGroup,
           cbArchivedFilenamesAttribute, cbeAutoCreateErrorItemFolder, cbeVoiceTrackImportFolder, cbAutoCreateErrorItem,
           btnEditGlobalImportSettings, btnEditStationImportSettings, cbStationImportSettingsOverride, dtpWeekRefDate,
           fSchedulerSettingsForm, clbSchedulerOptions})
    control->setEnabled(fWritable);
  fStandardAttributesForm->SetReadOnly(!fWritable);
  fPlaylistAttributesForm->SetReadOnly(!fWritable);
  // The Remove and Rename buttons of the stations also depend on the selection, so they are set
  // here and not in the list above. The Edit button of the storages is in neither place: it stays
  // enabled because EditStorage also serves to view a storage.
  UpdateStationButtons();
  pcMain->setCurrentIndex(0);

  // Connected only after all values are loaded, so that filling the widgets does not run the
  // handlers.
  connect(btnStorageAdd, &QPushButton::clicked, this, ShowingErrors([this] { AddStorage(); }));
  connect(btnStorageEdit, &QPushButton::clicked, this, ShowingErrors([this] { EditStorage(); }));
  connect(fStoragesTreeView, &QAbstractItemView::doubleClicked, this, ShowingErrors([this] { EditStorage(); }));
  connect(btnStorageRemove, &QPushButton::clicked, this, ShowingErrors([this] { RemoveStorage(); }));
  connect(btnStationAdd, &QPushButton::clicked, this, ShowingErrors([this] { AddStation(); }));
  connect(btnStationRemove, &QPushButton::clicked, this, ShowingErrors([this] { RemoveStation(); }));
  connect(btnStationRename, &QPushButton::clicked, this, [this] {
    // Opens the name cell for editing in place. The new name then arrives through itemChanged in
    // StationEdited, which sends it.
    if (QTreeWidgetItem* row = vstStations->currentItem()) vstStations->editItem(row, 1);
  });
  connect(vstStations, &QTreeWidget::currentItemChanged, this, [this] { UpdateStationButtons(); });
  // The handler needs the arguments of the signal, so the wrapped function is built for each
  // signal and called at once, which is what the trailing parentheses do.
  connect(vstStations, &QTreeWidget::itemChanged, this,
          [this](QTreeWidgetItem* iItem, int iColumn) { ShowingErrors([=, this] { StationEdited(iItem, iColumn); })(); });
  connect(vstSubPlaylists, &QTreeWidget::itemChanged, this,
          [this](QTreeWidgetItem* iItem, int iColumn) { SubPlaylistEdited(iItem, iColumn); });
  connect(btnAddGroup, &QPushButton::clicked, this, [this] {
    QStringList group;
    TDBAdminArtistGroupEditForm form(this, group);
    // The group is a local list the form fills on OK; after Cancel it is dropped and the stored
    // groups do not change.
    if (form.exec() == QDialog::Accepted) AddArtistGroup(group);
  });
  connect(btnEditGroup, &QPushButton::clicked, this, [this] { EditArtistGroup(vstArtistGroups->currentRow()); });
  connect(vstArtistGroups, &QListWidget::itemDoubleClicked, this, [this] {
    // A double click arrives even while the button is disabled, so the state of the button is
    // checked to keep read-only users out.
    if (btnEditGroup->isEnabled()) EditArtistGroup(vstArtistGroups->currentRow());
  });
  connect(btnDeleteGroup, &QPushButton::clicked, this, [this] {
    // currentRow() is -1 without a selection; testing it first avoids a question about nothing.
    if (vstArtistGroups->currentRow() >= 0 && ConfirmYesNo(Translate("Delete selected artist group?")))
      DeleteArtistGroup(vstArtistGroups->currentRow());
  });
  // Both import buttons work on the settings objects created in the constructor. WriteSettings
  // reads those objects on OK.
  connect(btnEditGlobalImportSettings, &QPushButton::clicked, this, ShowingErrors([this] {
    ConfigureObjectByAdapter(fInstance, fGlobalImportSettings, fDatabase.Get());
  }));
  connect(btnEditStationImportSettings, &QPushButton::clicked, this, ShowingErrors([this] {
    ConfigureObjectByAdapter(fInstance, fStationImportSettings, fDatabase.Get());
  }));
}

TDBAdminConfigForm::~TDBAdminConfigForm() = default;

// Resets all entries to their defaults, then overlays what the database returns and rebuilds the
// rows. The position in the answer is the number of the sub-playlist; an ID inside an entry is not
// read. Entries past the end of the answer keep an empty name and the default duration, so the
// tree shows kSubPlaylistCount rows whatever the database holds.
void TDBAdminConfigForm::LoadSubPlaylists() {
  for (int entry = 0; entry < kSubPlaylistCount; ++entry) {
    fSubPlaylistNames[std::size_t(entry)].clear();
    fSubPlaylistGroupNames[std::size_t(entry)].clear();
    fSubPlaylistDurations[std::size_t(entry)] = kDefaultTargetDuration;
  }
  const Ref<IPersistentStorage> answer =
      fDatabase->ProcessRequest(QStringLiteral("GET"), QStringLiteral("/subplaylists"), {}, {}, {});
  if (answer && answer->GetType() == ptArray) {
    const Ref<IPersistentArray> list = answer->AsArray();
    // The smaller count bounds the loop, as a longer answer would run past the fixed arrays.
    for (int entry = 0; entry < std::min(list->GetCount(), kSubPlaylistCount); ++entry) {
      const Ref<IPersistentObject> object = list->GetItem(entry)->AsObject();
      fSubPlaylistNames[std::size_t(entry)] = object->FindString(QStringLiteral("Name"), {});
      fSubPlaylistGroupNames[std::size_t(entry)] = object->FindString(QStringLiteral("Group"), {});
      // Durations are held in whole seconds: 1799.6 becomes 1800.
      fSubPlaylistDurations[std::size_t(entry)] = int(std::lround(object->FindNumber(QStringLiteral("TargetDuration"), 0)));
    }
  }
  fFilling = true;
  vstSubPlaylists->clear();
  for (int entry = 0; entry < kSubPlaylistCount; ++entry) {
    auto* row = new QTreeWidgetItem(vstSubPlaylists);
    row->setFlags(row->flags() | (fWritable ? Qt::ItemIsEditable : Qt::NoItemFlags));
    ShowSubPlaylistRow(entry);
  }
  fFilling = false;
}

// Writes one row from the arrays, which hold the true values; the tree only displays them. The row
// must already exist at that index.
void TDBAdminConfigForm::ShowSubPlaylistRow(int iEntry) {
  const std::size_t entry = std::size_t(iEntry);
  QTreeWidgetItem* row = vstSubPlaylists->topLevelItem(iEntry);
  // The old value is put back at the end instead of false, because LoadSubPlaylists calls this
  // while it is filling itself and needs the guard to stay on for the remaining rows.
  const bool filling = std::exchange(fFilling, true);
  row->setText(spcID, QString::number(iEntry));
  row->setText(spcName, fSubPlaylistNames[entry]);
  row->setText(spcGroup, fSubPlaylistGroupNames[entry]);
  // An unnamed entry counts as unused, so its duration is hidden although the array still holds
  // one. It appears once the entry gets a name.
  row->setText(spcDuration, fSubPlaylistNames[entry].isEmpty()
                                ? QString()
                                : FormatDuration(QStringLiteral("hh:nn:ss"), false, fSubPlaylistDurations[entry]));
  fFilling = filling;
}

// Takes an edited cell into the arrays if it differs, marks the sub-playlists as changed and
// redraws the row from the arrays. The redraw undoes input that was not accepted, such as a
// duration that does not parse, and brings accepted durations into the standard format. Nothing
// reaches the database before accept().
void TDBAdminConfigForm::SubPlaylistEdited(QTreeWidgetItem* iItem, int iColumn) {
  if (fFilling) return;
  const int index = vstSubPlaylists->indexOfTopLevelItem(iItem);
  // The ID follows from the position and cannot be changed, so an edit there is overwritten with
  // the row number.
  if (index < 0 || iColumn == spcID) return ShowSubPlaylistRow(std::max(index, 0));
  const std::size_t entry = std::size_t(index);
  const QString text = iItem->text(iColumn);
  if (iColumn == spcName && text != fSubPlaylistNames[entry]) {
    fSubPlaylistNames[entry] = text;
    fSubPlaylistsChanged = true;
  } else if (iColumn == spcGroup && text != fSubPlaylistGroupNames[entry]) {
    fSubPlaylistGroupNames[entry] = text;
    fSubPlaylistsChanged = true;
  } else if (iColumn == spcDuration) {
    TTimeValue seconds = 0;
    // Compared after rounding: with 3600 stored, an input of 3600.3 seconds rounds to 3600 and is
    // no change.
    if (TryParseDuration(text, seconds) && int(std::lround(seconds)) != fSubPlaylistDurations[entry]) {
      fSubPlaylistDurations[entry] = int(std::lround(seconds));
      fSubPlaylistsChanged = true;
    }
  }
  ShowSubPlaylistRow(index);
}

// Sends a new station name at once, so leaving the dialog with Cancel does not take it back. Only
// column 1, the name, is handled.
void TDBAdminConfigForm::StationEdited(QTreeWidgetItem* iItem, int iColumn) {
  if (fFilling || iColumn != 1) return;
  const QString id = iItem->text(0);
  const QString name = iItem->text(1);
  // Opening a cell and closing it with the same name must neither send a request nor lead to the
  // restart message.
  if (name == fDatabase->GetStations()->GetValue(id)) return;
  const Ref<IPersistentObject> station = CreatePersistentObject();
  station->SetString(QStringLiteral("Name"), name);
  fDatabase->ProcessRequest(QStringLiteral("PUT"), QStringLiteral("/stations/%1").arg(id), {}, station, {});
  fStationsChanged = true;
}

// Runs on each change of the current row and after a station is added or removed. Remove needs a
// second station, so that one is left afterwards; Rename needs only a selected row.
void TDBAdminConfigForm::UpdateStationButtons() {
  const bool focused = vstStations->currentItem() != nullptr;
  btnStationRemove->setEnabled(fWritable && focused && vstStations->topLevelItemCount() > 1);
  btnStationRename->setEnabled(fWritable && focused);
}

void TDBAdminConfigForm::AddStorage() {
  const Ref<IPersistentObject> storage = CreatePersistentObject();
  // The form fills the empty object; its last argument, the ID, is empty because the database has
  // not assigned one yet.
  TAdminStoragesEditForm form(this, fInstance, fDatabase, storage, {});
  if (form.exec() != QDialog::Accepted) return;
  fDatabase->ProcessRequest(QStringLiteral("POST"), QStringLiteral("/storages"), {}, storage, {});
  // Set after the request, so that a request that throws neither marks a change nor reloads the
  // list. The other storage and station handlers keep the same order.
  fStoragesChanged = true;
  fStoragesTreeView->Reload();
}

void TDBAdminConfigForm::EditStorage() {
  const int row = fStoragesTreeView->FocusedRow();
  if (row < 0) return;
  // The ID and the copy are taken before the dialog opens, so the request goes to the storage that
  // was chosen even if the focus in the list moves.
  const QString id = fStoragesTreeView->GetDatabaseID(row);
  // A copy: the list keeps what the library holds until it reloads.
  const Ref<IPersistentObject> storage =
      JSONToPersistentStorage(WritePersistentJSON(*fStoragesTreeView->GetObject(row), false, false))->AsObject();
  TAdminStoragesEditForm form(this, fInstance, fDatabase, storage, id);
  // Below the administrator the dialog only shows the storage: nothing is sent.
  if (form.exec() != QDialog::Accepted || !fWritable) return;
  fDatabase->ProcessRequest(QStringLiteral("PUT"), QStringLiteral("/storages/%1").arg(id), {}, storage, {});
  fStoragesChanged = true;
  fStoragesTreeView->Reload();
}

void TDBAdminConfigForm::RemoveStorage() {
  const int row = fStoragesTreeView->FocusedRow();
  if (row < 0) return;
  fDatabase->ProcessRequest(QStringLiteral("DELETE"),
                            QStringLiteral("/storages/%1").arg(fStoragesTreeView->GetDatabaseID(row)), {}, {}, {});
  fStoragesChanged = true;
  fStoragesTreeView->Reload();
}

// Creates the station under a provisional name first, because its ID comes from the answer to the
// request. The row then opens for editing, and a name typed there goes out as a second request
// through StationEdited.
void TDBAdminConfigForm::AddStation() {
  const Ref<IPersistentObject> station = CreatePersistentObject();
  station->SetString(QStringLiteral("Name"), Translate("New station"));
  const Ref<IPersistentObject> answer =
      fDatabase->ProcessRequest(QStringLiteral("POST"), QStringLiteral("/stations"), {}, station, {})->AsObject();
  fStationsChanged = true;
  // The row is added with the signals connected, so the guard keeps setFlags from being taken for
  // a rename.
  fFilling = true;
  auto* row = new QTreeWidgetItem(vstStations, {answer->FindString(QStringLiteral("ID"), {}),
                                                answer->FindString(QStringLiteral("Name"), {})});
  // Set without testing fWritable, since the Add button is enabled only for administrators.
  row->setFlags(row->flags() | Qt::ItemIsEditable);
  fFilling = false;
  vstStations->setCurrentItem(row);
  vstStations->editItem(row, 1);
  UpdateStationButtons();
}

// Removes the selected station after two confirmations. The last remaining station and the one
// this connection works with are refused before any question is asked.
void TDBAdminConfigForm::RemoveStation() {
  QTreeWidgetItem* row = vstStations->currentItem();
  if (!row || vstStations->topLevelItemCount() <= 1) return;
  // Both texts are copied because the row is deleted before the closing message uses the name.
  const QString id = row->text(0);
  const QString name = row->text(1);
  if (id == fDatabase->GetStation()) {
    ShowMessage(Translate("You cannot remove the station that is currently active."));
    return;
  }
  if (!ConfirmYesNo(FormatText(Translate("Do you really want to remove the station \"%s\"? This cannot be undone."), {name})))
    return;
  if (!ConfirmYesNo(FormatText(Translate("All data related to the station \"%s\" will be removed, including playlists, "
                                         "playlist history and hour template assignments. Do you really want to continue?"),
                               {name})))
    return;
  fDatabase->ProcessRequest(QStringLiteral("DELETE"), QStringLiteral("/stations/%1").arg(id), {}, {}, {});
  fStationsChanged = true;
  // Deleting the item also takes it out of the tree. It follows the request, so the row stays if
  // the request throws.
  delete row;
  UpdateStationButtons();
  ShowMessage(FormatText(Translate("The station \"%s\" was removed successfully. You should restart the software "
                                   "immediately for the changes to take effect."),
                         {name}));
}

// Rebuilds the whole list, so that row i is always group i of fArtistGroups. Editing and deleting
// rely on this when they use the current row as the index.
void TDBAdminConfigForm::ShowArtistGroups() {
  vstArtistGroups->clear();
  for (const QStringList& group : fArtistGroups) vstArtistGroups->addItem(group.join(QStringLiteral(", ")));
}

void TDBAdminConfigForm::AddArtistGroup(const QStringList& iArtists) {
  fArtistGroups.push_back(iArtists);
  ShowArtistGroups();
}

// The form receives a reference to the element itself and changes it on OK, so only the display
// has to be refreshed. fArtistGroups must not grow or shrink while the form is open, as that could
// leave the reference dangling. A row of -1, meaning no selection, is ignored.
void TDBAdminConfigForm::EditArtistGroup(int iGroup) {
  if (iGroup < 0 || iGroup >= int(fArtistGroups.size())) return;
  TDBAdminArtistGroupEditForm form(this, fArtistGroups[std::size_t(iGroup)]);
  if (form.exec() == QDialog::Accepted) ShowArtistGroups();
}

void TDBAdminConfigForm::DeleteArtistGroup(int iGroup) {
  if (iGroup < 0 || iGroup >= int(fArtistGroups.size())) return;
  fArtistGroups.erase(fArtistGroups.begin() + iGroup);
  ShowArtistGroups();
}

// Returns the first unnamed entry that has a named one after it, or -1 if there is none. With the
// names "A", "", "C" entry 1 is remembered and returned on reaching entry 2. With "A", "B" and
// only unnamed entries after them the result is -1, as is the case when no entry has a name.
int TDBAdminConfigForm::FirstGapInSubPlaylists() const {
  int firstUnnamed = -1;
  for (int entry = 0; entry < kSubPlaylistCount; ++entry) {
    const bool named = !fSubPlaylistNames[std::size_t(entry)].isEmpty();
    if (!named && firstUnnamed < 0) firstUnnamed = entry;
    if (named && firstUnnamed >= 0) return firstUnnamed;
  }
  return -1;
}

// Sends the entries up to the first unnamed one as a complete list. Named entries after a gap
// would be left out, which is why accept() calls FirstGapInSubPlaylists first. The IDs run from 0
// without holes and agree with the positions LoadSubPlaylists reads.
void TDBAdminConfigForm::WriteSubPlaylists() {
  const Ref<IPersistentArray> list = CreatePersistentArray();
  for (int entry = 0; entry < kSubPlaylistCount && !fSubPlaylistNames[std::size_t(entry)].isEmpty(); ++entry) {
    const Ref<IPersistentObject> object = CreatePersistentObject();
    object->SetInteger(QStringLiteral("ID"), entry);
    object->SetString(QStringLiteral("Name"), fSubPlaylistNames[std::size_t(entry)]);
    object->SetString(QStringLiteral("Group"), fSubPlaylistGroupNames[std::size_t(entry)]);
    object->SetInteger(QStringLiteral("TargetDuration"), fSubPlaylistDurations[std::size_t(entry)]);
    list->Add(object);
  }
  fDatabase->ProcessRequest(QStringLiteral("PUT"), QStringLiteral("/subplaylists"), {}, list, {});
}

// The folder is kept as the data of the entry, apart from the visible caption. Without a selection
// the result is an empty string.
QString TDBAdminConfigForm::SelectedFolder(const QComboBox& iBox) const { return iBox.currentData().toString(); }

// Stores everything that waits for OK except the sub-playlists, value by value.
// ioAttributesWritten is only ever set to true here, so the caller has to start it at false.
void TDBAdminConfigForm::WriteSettings(bool& ioAttributesWritten) {
  // The scheduler settings can only save themselves into a set of values, so they go into a
  // temporary one and are copied to the database key by key.
  const Ref<IConfigValues> separations = CreateConfigValues();
  fSchedulerSettingsForm->GetSettings().SaveToStrings(separations);
  for (int i = 0; i < separations->GetCount(); ++i)
    fDatabase->SetConfigValue(separations->GetName(i), separations->GetValueFromIndex(i));
  for (int i = 0; i < clbSchedulerOptions->count(); ++i)
    fDatabase->SetConfigValue(TEnum<TDBSchedulerOption>::ToKey(TEnum<TDBSchedulerOption>::FromOrd(i)),
                              clbSchedulerOptions->item(i)->checkState() == Qt::Checked ? QStringLiteral("on")
                                                                                        : QStringLiteral("off"));
  for (const auto& [key, list, original] :
       {std::tuple{kStandardAttributes, fStandardAttributes, fOrigStandardAttributesXML},
        std::tuple{kPlaylistAttributes, fPlaylistAttributes, fOrigPlaylistAttributesXML}}) {
    const QString xml = list->GetXML();
    // An unchanged list is skipped, which also spares the user the restart message; the remaining
    // settings are written whether they changed or not.
    if (xml == original) continue;
    fDatabase->SetConfigValue(key, xml);
    ioAttributesWritten = true;
  }
  fDatabase->SetConfigValue(kArchivedFilenamesAttribute, cbArchivedFilenamesAttribute->currentText());
  const QDate week = dtpWeekRefDate->date();
  // The precision pads with zeros: 2 January 2017 becomes "2017-01-02", the form the constructor
  // parses.
  fDatabase->SetConfigValue(kWeekReference, QString::asprintf("%.04d-%.02d-%.02d", week.year(), week.month(), week.day()));
  const Ref<IPersistentArray> groups = CreatePersistentArray();
  // Writes the same nested arrays the constructor reads, one inner array for each group, in the
  // order shown.
  for (const QStringList& group : fArtistGroups) {
    const Ref<IPersistentArray> artists = CreatePersistentArray();
    for (const QString& artist : group) artists->AddString(artist);
    groups->Add(artists);
  }
  fDatabase->SetConfigValue(kArtistGroups, WritePersistentJSON(*groups, false, true));
  fDatabase->SetConfigValue(kAutoCreateErrorItem, cbAutoCreateErrorItem->isChecked() ? QStringLiteral("on") : QStringLiteral("off"));
  fDatabase->SetConfigValue(kAutoCreateErrorItemFolder, SelectedFolder(*cbeAutoCreateErrorItemFolder));
  const QString importPrefix = QString::fromLatin1(TDBImportSettings::kDocumentPrefix);
  const Ref<IConfigValues> global = fGlobalImportSettings->GetConfig();
  for (int i = 0; i < global->GetCount(); ++i)
    fDatabase->SetConfigValue(importPrefix + global->GetName(i), global->GetValueFromIndex(i));
  fDatabase->SetStationConfigValue(QString::fromLatin1(TDBImportSettings::kOverrideKey),
                                   cbStationImportSettingsOverride->isChecked() ? QStringLiteral("on") : QStringLiteral("off"));
  const Ref<IConfigValues> station = fStationImportSettings->GetConfig();
  // Written even while the override is off, so the station's own settings are still there when it
  // is switched on again.
  for (int i = 0; i < station->GetCount(); ++i)
    fDatabase->SetStationConfigValue(importPrefix + station->GetName(i), station->GetValueFromIndex(i));
  fDatabase->SetStationConfigValue(kVoiceTrackImportFolder, SelectedFolder(*cbeVoiceTrackImportFolder));
}

// The order matters: the sub-playlists are checked before anything is written, then come the
// sub-playlists, the settings, the restart message and the closing of the dialog. An exception on
// the way skips the rest, including QDialog::accept(), so the dialog stays open with its input and
// the change flags still set.
void TDBAdminConfigForm::accept() {
  ShowingErrors([this] {
    vstStations->setCurrentItem(vstStations->currentItem());
    if (fSubPlaylistsChanged) {
      // Checked only after an edit, so gaps already in the database do not block OK. The return
      // leaves the lambda before QDialog::accept(), and the page with the gap comes to the front.
      if (const int gap = FirstGapInSubPlaylists(); gap >= 0) {
        ShowMessage(FormatText(Translate("You must specify a name for sub-playlist %d"), {gap}));
        pcMain->setCurrentWidget(vstSubPlaylists);
        vstSubPlaylists->setFocus();
        return;
      }
      WriteSubPlaylists();
    }
    bool attributesWritten = false;
    if (fWritable) WriteSettings(attributesWritten);
    // Station and storage changes were sent earlier and count here through their flags. Other
    // settings, such as the week reference or the artist groups, do not bring up the message.
    if (fSubPlaylistsChanged || fStationsChanged || fStoragesChanged || attributesWritten)
      ShowMessage(FormatText(Translate("You must restart all running %s instances for the changes to take effect."),
                             {QStringLiteral("Trevalon")}));
    QDialog::accept();
  })();
}
