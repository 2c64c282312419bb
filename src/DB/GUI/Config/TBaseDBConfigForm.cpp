/*
 * Edits the settings of a database connection: login, station, database ID, playlist cache,
 * options and storage redirection. DoLoad fills the widgets from the connection and DoSave writes
 * them back, while CanSave deals with a missing database ID. The buttons for login test, station
 * and storages instead send requests at once through a backend from CreateBackend. Redirections
 * are kept in three lists keyed by storage ID, which DoLoad fetches, EditStorage changes and
 * DoSave hands to the connection.
 */
#include "DB/GUI/Config/TBaseDBConfigForm.h"

#include "DB/GUI/Config/DBConfigWidgets.h"

#include "DB/GUI/Config/TDBDBStorageOverrideEditForm.h"

#include "DB/IDBBackend.h"
#include "DB/TDBRequest.h"
#include "GUI/Config/GroupPages.h"
#include "GUI/Config/TGUIEnumSet.h"
#include "GUI/MessageDialogs.h"
#include "GUI/TSelectSingleItemForm.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Instance/IDBConnection.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QSpinBox* NewSpinBox(const char* iName, int iMinimum, int iMaximum, QWidget* iParent) {
  auto* box = new QSpinBox(iParent);
  box->setObjectName(QString::fromLatin1(iName));
  box->setRange(iMinimum, iMaximum);
  return box;
}

}  // namespace

const TConfigFormClass& TBaseDBConfigForm::FormClassInfo() {
  static const auto info =
      TConfigFormClass::Declare<TBaseDBConfigForm, TBaseDatabaseConfigForm>(QStringLiteral("TBaseDBConfigForm"), {});
  return info;
}

// Creates the widgets and connects their signals without reading the connection; the values arrive
// in DoLoad.
TBaseDBConfigForm::TBaseDBConfigForm(const TConfigFormClass& iClass, QWidget* iOwner, void* iData,
                                     const Ref<IInterface>& iObject, const Ref<IInstanceData>& iInstance)
    : TBaseDatabaseConfigForm(iClass, iOwner, iData, iObject, iInstance) {
  tsConnection = AddPage(Translate("Connection"));
  tsConnection->setObjectName(QStringLiteral("tsConnection"));
  QFormLayout* login = nullptr;
  gbDefaultLogin = AddPageGroup(tsConnection, Translate("Default Login"), login);
  gbDefaultLogin->setObjectName(QStringLiteral("gbDefaultLogin"));
  edUser = new QLineEdit(gbDefaultLogin);
  edUser->setObjectName(QStringLiteral("edUser"));
  edPassword = new QLineEdit(gbDefaultLogin);
  edPassword->setObjectName(QStringLiteral("edPassword"));
  edPassword->setEchoMode(QLineEdit::Password);
  btnTestLogin = new QPushButton(Translate("Test login"), gbDefaultLogin);
  btnTestLogin->setObjectName(QStringLiteral("btnTestLogin"));
  login->addRow(Translate("User:"), edUser);
  login->addRow(Translate("Password:"), edPassword);
  login->addRow(QString(), btnTestLogin);

  tsSettings = AddPage(Translate("Settings"));
  tsSettings->setObjectName(QStringLiteral("tsSettings"));
  QVBoxLayout* station = nullptr;
  gbStation = AddPageGroup(tsSettings, Translate("Default Station"), station);
  edStation = new QLineEdit(gbStation);
  edStation->setObjectName(QStringLiteral("edStation"));
  btnSelectStation = new QPushButton(Translate("Select..."), gbStation);
  btnSelectStation->setObjectName(QStringLiteral("btnSelectStation"));
  auto* stationRow = new QHBoxLayout;
  stationRow->addWidget(new QLabel(Translate("Station ID:"), gbStation));
  stationRow->addWidget(edStation, 1);
  stationRow->addWidget(btnSelectStation);
  station->addLayout(stationRow);
  station->addWidget(NewConfigNote(Translate("If you have configured multiple stations, enter the ID of the station that "
                                       "should be the default station. The default station will also be used by "
                                       "the playout module when loading playlists etc."),
                             gbStation));

  QVBoxLayout* databaseID = nullptr;
  gbDatabaseID = AddPageGroup(tsSettings, Translate("Database ID"), databaseID);
  edDatabaseID = new QLineEdit(gbDatabaseID);
  edDatabaseID->setObjectName(QStringLiteral("edDatabaseID"));
  databaseID->addWidget(edDatabaseID);
  databaseID->addWidget(NewConfigNote(Translate("The database ID is created automatically when you set up the database. "
                                          "It should not be changed manually."),
                                gbDatabaseID));

  QFormLayout* cache = nullptr;
  gbPlaylistCache = AddPageGroup(tsSettings, Translate("Playlist Cache"), cache);
  udPlaylistCacheHours = NewSpinBox("udPlaylistCacheHours", 0, 32767, gbPlaylistCache);
  // The range starts at 1, so a stored interval of 0 is raised to 1 when DoLoad sets it, and
  // DoSave then writes back the 1.
  udPlaylistCacheInterval = NewSpinBox("udPlaylistCacheInterval", 1, 32767, gbPlaylistCache);
  cache->addRow(Translate("Number of future playlists to keep in local cache:"), udPlaylistCacheHours);
  cache->addRow(Translate("Playlist cache update interval (minutes):"), udPlaylistCacheInterval);

  QVBoxLayout* options = nullptr;
  gbOptions = AddPageGroup(tsSettings, Translate("Options"), options);
  clbOptions = new QListWidget(gbOptions);
  clbOptions->setObjectName(QStringLiteral("clbOptions"));
  options->addWidget(clbOptions);

  tsStorageRedirection = AddPage(Translate("Storage Redirection"));
  tsStorageRedirection->setObjectName(QStringLiteral("tsStorageRedirection"));
  // The cast relies on AddPage giving the page a QVBoxLayout whose last entry is the stretch
  // removed below.
  auto* storages = static_cast<QVBoxLayout*>(tsStorageRedirection->layout());
  // The list takes the page's height instead of the closing stretch.
  delete storages->takeAt(storages->count() - 1);
  storages->addWidget(NewConfigNote(Translate("If you have a local mirror of any storage, this function allows you to "
                                        "redirect all file accesses to that local directory."),
                              tsStorageRedirection));
  storages->addWidget(NewConfigNote(Translate("Before you can configure storage redirection, click the button below to "
                                        "retrieve the list of available storages."),
                              tsStorageRedirection));
  btnStorageRetrieve = new QPushButton(Translate("Retrieve storage names"), tsStorageRedirection);
  btnStorageRetrieve->setObjectName(QStringLiteral("btnStorageRetrieve"));
  storages->addWidget(btnStorageRetrieve, 0, Qt::AlignLeft);
  vstStorages = new QTreeWidget(tsStorageRedirection);
  vstStorages->setObjectName(QStringLiteral("vstStorages"));
  vstStorages->setRootIsDecorated(false);
  vstStorages->setHeaderLabels({Translate("Storage"), Translate("Redirect to")});
  storages->addWidget(vstStorages, 1);

  // The handlers report failures by throwing, and Qt does not support exceptions leaving a slot,
  // so each one is wrapped in ShowingErrors.
  connect(btnTestLogin, &QPushButton::clicked, this, ShowingErrors([this] { btnTestLoginClick(); }));
  connect(btnSelectStation, &QPushButton::clicked, this, ShowingErrors([this] { btnSelectStationClick(); }));
  connect(btnStorageRetrieve, &QPushButton::clicked, this, ShowingErrors([this] { btnStorageRetrieveClick(); }));
  // The tree is flat, so an item's top-level index is also its row in the list that
  // FillStorageList showed. EditStorage depends on this match.
  connect(vstStorages, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* iItem) {
    ShowingErrors([this, iItem] { EditStorage(vstStorages->indexOfTopLevelItem(iItem)); })();
  });
}

// DoLoad and DoSave use the result without a null check, so the form must be opened on an object
// that supports IDBConnection.
Ref<IDBConnection> TBaseDBConfigForm::Connection() const {
  return Supports<IDBConnection>(Object());
}

void TBaseDBConfigForm::DoLoad() {
  TBaseDatabaseConfigForm::DoLoad();
  const Ref<IDBConnection> connection = Connection();
  setWindowTitle(connection->GetObjectClassDescription() + u' ' + Translate("Configuration"));
  edUser->setText(connection->GetUser());
  edPassword->setText(connection->GetPassword());
  edDatabaseID->setText(connection->GetDatabaseID());
  edStation->setText(connection->GetStation());
  // The station of a connected database is the one its windows work on now.
  const bool disconnected = connection->GetState() == dsDisconnected;
  edStation->setEnabled(disconnected);
  btnSelectStation->setEnabled(disconnected);
  udPlaylistCacheHours->setValue(connection->GetPlaylistCacheHours());
  udPlaylistCacheInterval->setValue(connection->GetPlaylistCacheInterval());
  // Emptied first so that loading again does not start from the entries of the previous load.
  clbOptions->clear();
  TGUIEnumSet<TDBOptions>::ToCheckListBox(*clbOptions, connection->GetOptions());
  const TDBCapabilities capabilities = connection->GetDBCapabilities();
  // What the database cannot do is hidden, not removed. The hidden widgets are still loaded, and
  // DoSave writes their values back with the rest.
  pcMain->setTabVisible(pcMain->indexOf(tsStorageRedirection), capabilities.Contains(dbcStorageRedirection));
  gbDefaultLogin->setVisible(capabilities.Contains(dbcLoginCredentials));
  gbPlaylistCache->setVisible(capabilities.Contains(dbcPlaylistCaching));
  fOverrideLocations = connection->GetOverrideLocations();
  fBackupLocations = connection->GetBackupLocations();
  fCacheLocations = connection->GetCacheLocations();
  // Forgets storages retrieved earlier, so the list shows the configured redirections until the
  // user retrieves the names again.
  fStorages = {};
  FillStorageList();
}

void TBaseDBConfigForm::DoSave() {
  TBaseDatabaseConfigForm::DoSave();
  const Ref<IDBConnection> connection = Connection();
  connection->SetUser(edUser->text());
  connection->SetPassword(edPassword->text());
  connection->SetDatabaseID(edDatabaseID->text());
  connection->SetStation(edStation->text());
  connection->SetPlaylistCacheHours(udPlaylistCacheHours->value());
  connection->SetPlaylistCacheInterval(udPlaylistCacheInterval->value());
  connection->SetOptions(TGUIEnumSet<TDBOptions>::FromCheckListBox(*clbOptions));
  connection->SetOverrideLocations(fOverrideLocations);
  connection->SetBackupLocations(fBackupLocations);
  connection->SetCacheLocations(fCacheLocations);
}

// Tells whether saving may go on. "No" returns true and leaves the ID empty, "Yes" returns true
// once iRetrieve finishes without throwing, and cancelling returns false.
bool TBaseDBConfigForm::AskForDatabaseID(const std::function<void()>& iRetrieve) {
  switch (ConfirmYesNoCancel(Translate("Database ID has not yet been retrieved. Do you want to retrieve it now?"))) {
    case mrNo:
      return true;
    case mrYes:
      try {
        iRetrieve();
        return true;
      } catch (const std::exception& error) {
        // The error is shown here instead of being passed on, and the false result stops the save
        // so that the user can correct the settings and try again.
        ShowException(error);
        return false;
      }
    default:
      return false;
  }
}

void TBaseDBConfigForm::CanSave(bool& ioCanSave) {
  // With an ID present nothing is asked and ioCanSave keeps the value it came in with.
  if (!edDatabaseID->text().isEmpty()) return;
  ioCanSave = AskForDatabaseID([this] {
    // The request uses the station as it stands in the edit field, which may not have been saved
    // yet.
    const Ref<IPersistentStorage> id = CreateBackend(false)->ProcessRequest2(
        QStringLiteral("GET"), QStringLiteral("/config/dbid"), edStation->text());
    edDatabaseID->setText(id && id->AsString() ? id->AsString()->GetValue() : QString());
  });
}

// The answer is ignored: a login counts as working when the request does not throw.
void TBaseDBConfigForm::TestBackendLogin() {
  CreateBackend(false)->ProcessRequest2(QStringLiteral("GET"), QStringLiteral("/ping"), QStringLiteral("1"));
}

void TBaseDBConfigForm::btnTestLoginClick() {
  TestBackendLogin();
  // Reached only when TestBackendLogin did not throw; otherwise the exception goes to the
  // ShowingErrors wrapper around the click.
  ShowMessage(Translate("Login OK."));
}

// Sends a GET for the station now in the edit field. A missing answer or one that is not an array
// raises an error, so callers can use the result without a null check.
Ref<IPersistentArray> TBaseDBConfigForm::RequestArray(const QString& iPath) {
  const Ref<IPersistentStorage> answer =
      CreateBackend(false)->ProcessRequest2(QStringLiteral("GET"), iPath, edStation->text());
  const Ref<IPersistentArray> array = answer ? answer->AsArray() : nullptr;
  if (!array) throw EMessage(FormatText(Translate("Invalid answer to %s"), {iPath}));
  return array;
}

// Loops because the list may be empty at first: after creating a station it asks for the list
// again, so the new entry is offered with the ID the database reports for it. The loop ends when
// the selection dialog closes, when the user declines to create a station or when a request
// throws.
void TBaseDBConfigForm::btnSelectStationClick() {
  for (;;) {
    const Ref<IPersistentArray> stations = RequestArray(QStringLiteral("/stations"));
    const Ref<IStrings> list = MakeRef<TStringsAdapter>();
    // Without a match for the current station, the first entry is preselected.
    int index = 0;
    for (int i = 0; i < stations->GetCount(); ++i) {
      const Ref<IPersistentObject> station = stations->GetItem(i)->AsObject();
      if (!station) continue;
      const QString id = station->FindString(QStringLiteral("ID"), {});
      // The count before adding is the position this entry will get. With stations 1, 2 and 5 and
      // "5" in the field, the list holds two entries at that point, so index becomes 2. Using i
      // would be wrong after a skipped entry.
      if (id == edStation->text()) index = list->GetCount();
      // The "ID=Name" form lets GetName return the ID later: choosing "5=Jazz" puts "5" into the
      // edit field.
      list->Add(FormatText(QStringLiteral("%s=%s"), {id, station->FindString(QStringLiteral("Name"), {})}));
    }
    if (list->GetCount() > 0) {
      // The index goes in as the preselected entry and comes back as the chosen one. Cancelling
      // leaves the station field as it was.
      if (SelectSingleItemDialog(Translate("Select Station"), list, index)) edStation->setText(list->GetName(index));
      return;
    }
    if (!ConfirmYesNo(Translate("There are currently no stations defined. Do you want to create one?"), true)) return;
    // Only a name is sent; the ID is picked up from the list fetched in the next round.
    TDBRequest request;
    request.Method = QStringLiteral("POST");
    request.Document = QStringLiteral("/stations");
    const Ref<IPersistentObject> station = CreatePersistentObject();
    station->SetString(QStringLiteral("Name"), Translate("Default"));
    request.UploadDocument = station;
    CreateBackend(false)->ProcessRequest(request, {});
  }
}

void TBaseDBConfigForm::btnStorageRetrieveClick() {
  // Dropped before the request, so that a failure does not leave the storages of an earlier
  // retrieval on display.
  fStorages = {};
  try {
    fStorages = RequestArray(QStringLiteral("/storages"));
  } catch (...) {
    // The list falls back to the configured redirections before the error travels on to the
    // click's wrapper.
    FillStorageList();
    throw;
  }
  FillStorageList();
}

// Has two sources. After a retrieval it shows each storage by name with its redirection; before
// that it shows the entries of fOverrideLocations, where the storage ID takes the place of the
// name. EditStorage makes the same distinction and must be kept in step.
void TBaseDBConfigForm::FillStorageList() {
  vstStorages->clear();
  if (fStorages) {
    for (int i = 0; i < fStorages->GetCount(); ++i) {
      const Ref<IPersistentObject> storage = fStorages->GetItem(i)->AsObject();
      const QString name = storage ? storage->FindString(QStringLiteral("Name"), {}) : QString();
      const QString id = storage ? storage->FindString(QStringLiteral("ID"), {}) : QString();
      // The tree given as parent takes ownership of the item. A row is added even for an entry
      // that is not an object, which keeps row numbers equal to indexes in fStorages.
      new QTreeWidgetItem(vstStorages, {name, fOverrideLocations->GetValue(id)});
    }
    return;
  }
  for (int i = 0; i < fOverrideLocations->GetCount(); ++i)
    new QTreeWidgetItem(vstStorages, {fOverrideLocations->GetName(i), fOverrideLocations->GetValueFromIndex(i)});
}

// Opens the override form for one row and stores its three locations under the storage's ID. Rows
// outside the current list, including the -1 Qt returns for an unknown item, are ignored.
void TBaseDBConfigForm::EditStorage(int iRow) {
  if (iRow < 0) return;
  Ref<IPersistentObject> storage;
  if (fStorages) {
    if (iRow >= fStorages->GetCount()) return;
    storage = fStorages->GetItem(iRow)->AsObject();
  } else {
    if (iRow >= fOverrideLocations->GetCount()) return;
    // Without a retrieval just the ID is known, so the form gets an object that holds no name.
    storage = CreatePersistentObject();
    storage->SetString(QStringLiteral("ID"), fOverrideLocations->GetName(iRow));
  }
  if (!storage) return;
  const QString id = storage->FindString(QStringLiteral("ID"), {});
  TDBDBStorageOverrideEditForm form(this, Instance(), storage);
  form.SetOverrideLocation(fOverrideLocations->GetValue(id));
  form.SetBackupLocation(fBackupLocations->GetValue(id));
  form.SetCacheLocation(fCacheLocations->GetValue(id));
  // Cancelling the form leaves the three lists unchanged.
  if (form.exec() != QDialog::Accepted) return;
  fOverrideLocations->SetValue(id, form.OverrideLocation());
  fBackupLocations->SetValue(id, form.BackupLocation());
  fCacheLocations->SetValue(id, form.CacheLocation());
  // Rebuilding shows the new redirection but deletes the tree items, including the one
  // double-clicked, so pointers to them must not be used afterwards.
  FillStorageList();
}
