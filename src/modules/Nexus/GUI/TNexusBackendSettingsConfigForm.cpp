/*
 * Edits one server's settings, with the station mappings held in a working copy until saving.
 * DoLoad copies both station configurations into fStations, the identifier box and the grids write
 * their changes there, and DoSave hands them back to the settings object. Grids show the station
 * of the current tab, and RedrawGrids fills them again when the tab, the login or a field list
 * changes. Field names come from fFieldLists, which FieldList fills when a drop-down opens. The
 * flag fRedrawing separates cell changes made by the code from those made by the user.
 */
#include "modules/Nexus/GUI/TNexusBackendSettingsConfigForm.h"

#include "modules/Nexus/INexusBackendSettings.h"
#include "modules/Nexus/NexusRequests.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/GroupPages.h"
#include "GUI/FolderDialog.h"
#include "GUI/MessageDialogs.h"

#include "Classes/Base/Translate.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Formats/TEnum.h"

#include <QComboBox>
#include <QGroupBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <utility>

namespace {

// The station identifier's combo box, which asks for its list as it opens.
class TStationIDComboBox : public QComboBox {
public:
  TStationIDComboBox(QWidget* iParent, std::function<void()> iOnDropDown)
      : QComboBox(iParent), fOnDropDown(std::move(iOnDropDown)) {}

  void showPopup() override {
    // Runs before the base class opens the popup, so that the popup already shows the stations
    // just fetched.
    ShowingErrors(fOnDropDown)();
    QComboBox::showPopup();
  }

private:
  std::function<void()> fOnDropDown;
};

QPushButton* NewBrowseButton(QWidget* iParent, const char* iName) {
  auto* button = new QPushButton(QStringLiteral("..."), iParent);
  button->setObjectName(QString::fromLatin1(iName));
  // Keeps Enter in an edit of the dialog from opening the folder dialog.
  button->setAutoDefault(false);
  return button;
}

QWidget* EditWithButton(QLineEdit* iEdit, QPushButton* iButton) {
  // The layout moves the edit and the button into this row widget, which takes the edit's place in
  // the form.
  auto* row = new QWidget(iEdit->parentWidget());
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(iEdit, 1);
  layout->addWidget(iButton);
  return row;
}

// The order is shared: position 0 (Default) and 1 (Master) are also the tab index in tcStations
// and the index in fStations. A change here has to be made in CurrentStation, StationConfig,
// CurrentConfig and DoLoad as well.
constexpr TNexusStationType kStationTypes[] = {nstDefault, nstMaster};

}  // namespace

const TConfigFormClass& TNexusBackendSettingsConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TNexusBackendSettingsConfigForm, TBaseConfigForm>(
      QStringLiteral("TNexusBackendSettingsConfigForm"), {SupportsObjectAttribute<INexusBackendSettings>()});
  return info;
}

// Members are initialized in the order of their declaration in the class, not of this list. Pages
// have to be declared after pcMain and the grids after pcMapping, since each uses the earlier
// widget as its parent. The lambdas given to the combo box and the grids run later, when a list
// opens.
TNexusBackendSettingsConfigForm::TNexusBackendSettingsConfigForm(QWidget* iOwner, void* iData,
                                                                 const Ref<IInterface>& iObject,
                                                                 const Ref<IInstanceData>& iInstance)
    : TBaseConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance),
      pcMain(new QTabWidget(pnlMain)),
      tsGeneral(new QWidget(pcMain)),
      edURL(new QLineEdit(tsGeneral)),
      edUser(new QLineEdit(tsGeneral)),
      edPassword(new QLineEdit(tsGeneral)),
      edAudioPath(new QLineEdit(tsGeneral)),
      btnAudioPath(NewBrowseButton(tsGeneral, "btnAudioPath")),
      edCacheAudioPath(new QLineEdit(tsGeneral)),
      btnCacheAudioPath(NewBrowseButton(tsGeneral, "btnCacheAudioPath")),
      tsDatabases(new QWidget(pcMain)),
      tcStations(new QTabBar(tsDatabases)),
      cbStationID(new TStationIDComboBox(tsDatabases, [this] { cbStationIDDropDown(); })),
      pcMapping(new QTabWidget(tsDatabases)),
      sgSystemFields(NewMappingGrid(static_cast<int>(kNexusFixedFieldCount))),
      sgAttributeFields(NewMappingGrid(kAttributeRows)) {
  setWindowTitle(Translate("Configure Nexus API"));
  resize(560, 600);
  pcMain->setObjectName(QStringLiteral("pcMain"));
  (new QVBoxLayout(pnlMain))->addWidget(pcMain);
  BuildGeneralPage();
  BuildDatabasesPage();
  // Linked edits are loaded and saved by the base class through these property names; the station
  // configurations are not linked, so DoLoad and DoSave copy them by hand.
  LinkTo(edURL, QStringLiteral("URL"));
  LinkTo(edUser, QStringLiteral("User"));
  LinkTo(edPassword, QStringLiteral("Password"));
  LinkTo(edAudioPath, QStringLiteral("AudioPath"));
  LinkTo(edCacheAudioPath, QStringLiteral("CacheAudioPath"));
}

void TNexusBackendSettingsConfigForm::BuildGeneralPage() {
  tsGeneral->setObjectName(QStringLiteral("tsGeneral"));
  pcMain->addTab(tsGeneral, Translate("General"));
  (new QVBoxLayout(tsGeneral))->setAlignment(Qt::AlignTop);
  QFormLayout* server = nullptr;
  AddPageGroup(tsGeneral, Translate("Nexus Server"), server);
  edURL->setObjectName(QStringLiteral("edURL"));
  edUser->setObjectName(QStringLiteral("edUser"));
  edPassword->setObjectName(QStringLiteral("edPassword"));
  edPassword->setEchoMode(QLineEdit::Password);
  server->addRow(Translate("URL:"), edURL);
  server->addRow(Translate("User:"), edUser);
  server->addRow(Translate("Password:"), edPassword);
  // Another URL or login may mean other fields, so the cached lists are dropped and the next
  // drop-down fetches again. Until then the grids show bare numbers: "12 - Title" becomes "12".
  for (QLineEdit* edit : {edURL, edUser, edPassword})
    connect(edit, &QLineEdit::textChanged, this, [this] {
      fFieldLists.clear();
      RedrawGrids();
    });

  QFormLayout* folders = nullptr;
  AddPageGroup(tsGeneral, Translate("Audio Folders"), folders);
  edAudioPath->setObjectName(QStringLiteral("edAudioPath"));
  edCacheAudioPath->setObjectName(QStringLiteral("edCacheAudioPath"));
  folders->addRow(Translate("Audio folder:"), EditWithButton(edAudioPath, btnAudioPath));
  folders->addRow(Translate("Cache folder:"), EditWithButton(edCacheAudioPath, btnCacheAudioPath));
  connect(btnAudioPath, &QPushButton::clicked, this,
          [this] { BrowseForFolder(this, *edAudioPath, Translate("Audio path")); });
  connect(btnCacheAudioPath, &QPushButton::clicked, this,
          [this] { BrowseForFolder(this, *edCacheAudioPath, Translate("Cache audio path")); });
}

void TNexusBackendSettingsConfigForm::BuildDatabasesPage() {
  tsDatabases->setObjectName(QStringLiteral("tsDatabases"));
  pcMain->addTab(tsDatabases, Translate("Databases"));
  auto* layout = new QVBoxLayout(tsDatabases);
  tcStations->setObjectName(QStringLiteral("tcStations"));
  // Tabs are added in the order of kStationTypes, which CurrentStation relies on.
  for (const TNexusStationType station : kStationTypes) tcStations->addTab(TEnum<TNexusStationType>::ToCaption(station));
  layout->addWidget(tcStations);

  auto* stationGroup = new QGroupBox(Translate("Database/Station ID"), tsDatabases);
  cbStationID->setObjectName(QStringLiteral("cbStationID"));
  cbStationID->setEditable(true);
  // Without this, Enter would add the typed text to the list of the server's stations.
  cbStationID->setInsertPolicy(QComboBox::NoInsert);
  (new QVBoxLayout(stationGroup))->addWidget(cbStationID);
  layout->addWidget(stationGroup);

  pcMapping->setObjectName(QStringLiteral("pcMapping"));
  sgSystemFields->setObjectName(QStringLiteral("sgSystemFields"));
  sgAttributeFields->setObjectName(QStringLiteral("sgAttributeFields"));
  pcMapping->addTab(sgSystemFields, Translate("System Field Mapping"));
  pcMapping->addTab(sgAttributeFields, Translate("Attribute Field Mapping"));
  layout->addWidget(pcMapping, 1);
  // The row number is the field's ordinal and also its index in FixedFields, so the rows must not
  // be sorted or moved.
  for (int row = 0; row < static_cast<int>(kNexusFixedFieldCount); ++row) {
    auto* caption = new QTableWidgetItem(TEnum<TNexusFixedField>::ToCaption(TEnum<TNexusFixedField>::FromOrd(row)));
    // Leaves out the editable flag: the grid starts an edit whenever the current cell changes, and
    // a caption must not open one.
    caption->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    sgSystemFields->setItem(row, 0, caption);
  }

  connect(tcStations, &QTabBar::currentChanged, this, [this] { tcStationsChange(); });
  // Each change of the text goes straight to the working copy of the current station. Code that
  // sets the text itself has to block the box's signals, as tcStationsChange and
  // cbStationIDDropDown do.
  connect(cbStationID, &QComboBox::editTextChanged, this, [this](const QString& iText) { CurrentConfig().ID = iText; });
  connect(pcMapping, &QTabWidget::currentChanged, this, [this] { EndEdits(); });
  // Only the mapped field can be edited in the system grid: selecting a row goes to it, after the
  // selection change has been handled.
  connect(sgSystemFields, &QTableWidget::currentCellChanged, this, [this](int iRow, int iColumn) {
    // The jump to column 1 raises this signal again, and the column test ends it there.
    if (iRow >= 0 && iColumn == 0)
      QTimer::singleShot(0, this, [this, iRow] { sgSystemFields->setCurrentCell(iRow, 1); });
  });
  // Connected after the captions are set, so that filling them does not reach GridCellChanged.
  for (QTableWidget* grid : {sgSystemFields, sgAttributeFields})
    connect(grid, &QTableWidget::cellChanged, this,
            [this, grid](int iRow, int iColumn) { GridCellChanged(*grid, iRow, iColumn); });
}

QTableWidget* TNexusBackendSettingsConfigForm::NewMappingGrid(int iRows) {
  auto* grid = new QTableWidget(iRows, 2, pcMapping);
  grid->setHorizontalHeaderLabels({QStringLiteral("Trevalon"), QStringLiteral("MusicMaster")});
  grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  grid->verticalHeader()->hide();
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  // Selecting a cell starts its edit at once.
  grid->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                        QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  // The station identifier is read when an editor opens, not here, so one delegate serves both
  // stations and follows changes of the identifier.
  grid->setItemDelegateForColumn(
      1, new TFieldEditLink([this] { return FieldList(CurrentConfig().ID); }, grid));
  // Every cell gets an item now, because RedrawGrids uses item(row, column) without a null check.
  for (int row = 0; row < iRows; ++row) {
    grid->setItem(row, 0, new QTableWidgetItem);
    grid->setItem(row, 1, new QTableWidgetItem);
  }
  return grid;
}

// Builds the address from the edits as they stand, saved or not, so a new login can be tried
// before saving. Full encoding keeps special characters in the login from being read as part of
// the address: "@" in a password becomes "%40".
QString TNexusBackendSettingsConfigForm::ServerURL() const {
  QUrl url(edURL->text());
  url.setUserName(edUser->text());
  url.setPassword(edPassword->text());
  return url.toString(QUrl::FullyEncoded);
}

TNexusStationType TNexusBackendSettingsConfigForm::CurrentStation() const {
  // Index 1 is Master; 0, and the -1 of a tab bar without tabs, give Default.
  return kStationTypes[tcStations->currentIndex() > 0 ? 1 : 0];
}

const TNexusStationConfig& TNexusBackendSettingsConfigForm::StationConfig(TNexusStationType iStation) const {
  return fStations[iStation == nstMaster ? 1 : 0];
}

TNexusStationConfig& TNexusBackendSettingsConfigForm::CurrentConfig() {
  return fStations[CurrentStation() == nstMaster ? 1 : 0];
}

TNexusServerFieldList TNexusBackendSettingsConfigForm::FieldList(const QString& iStationID) {
  // An empty list counts as cached too, so a failed fetch is not repeated at each opening.
  // Changing the URL, user or password clears the cache and allows another try.
  if (const auto cached = fFieldLists.constFind(iStationID); cached != fFieldLists.cend()) return *cached;
  TNexusServerFieldList fields;
  try {
    const TNexusRequest request = CreateRequest(Instance(), QStringLiteral("getFieldList"), iStationID);
    const TNexusReply reply = SendRequest(Instance(), ServerURL(), request, false);
    const Ref<ISXMLNodeList> nodes = reply.Contents->SelectNodes(QStringLiteral("fields/field"));
    for (int i = 0; i < nodes->GetCount(); ++i) {
      const Ref<ISXMLNode> node = nodes->GetItem(i);
      bool ok = false;
      // An identifier that is missing or not a number becomes 0, the value of "(not set)".
      const int id = node->GetAttribute(QStringLiteral("id")).toInt(&ok);
      fields.append({ok ? id : 0, node->GetAttribute(QStringLiteral("name"))});
    }
  } catch (const std::exception&) {
    // The station stays without fields: the drop-downs offer "(not set)" only.
    fields.clear();
  }
  // Stored before the redraw, since MappedFieldText takes the names from the cache. Cells that
  // showed just a number, such as "12", now get their name.
  fFieldLists.insert(iStationID, fields);
  RedrawGrids();
  return fields;
}

void TNexusBackendSettingsConfigForm::cbStationIDDropDown() {
  // The request comes before any change to the box, so an error raised here leaves the list and
  // the typed text as they were.
  const TNexusRequest request = CreateRequest(Instance(), QStringLiteral("getStations"), QString());
  const TNexusReply reply = SendRequest(Instance(), ServerURL(), request, false);
  const Ref<ISXMLNodeList> nodes = reply.Contents->SelectNodes(QStringLiteral("stations/station/id"));
  QStringList stations;
  for (int i = 0; i < nodes->GetCount(); ++i) stations << nodes->GetItem(i)->GetNodeText();
  // Filling the list must not change the identifier typed in the box.
  const QString text = cbStationID->currentText();
  const QSignalBlocker blocker(cbStationID);
  cbStationID->clear();
  cbStationID->addItems(stations);
  // An identifier the server does not list gives -1, which selects no entry. The text is set last
  // because clearing the list and selecting an entry both change it.
  cbStationID->setCurrentIndex(static_cast<int>(stations.indexOf(text)));
  cbStationID->setEditText(text);
}

void TNexusBackendSettingsConfigForm::EndEdits() {
  // Leaving the current cell commits and closes its editor.
  for (QTableWidget* grid : {sgSystemFields, sgAttributeFields}) grid->setCurrentIndex(QModelIndex());
}

void TNexusBackendSettingsConfigForm::tcStationsChange() {
  EndEdits();
  {
    // Showing the other station's identifier is no edit by the user, so the handler that writes to
    // the working copy is kept out.
    const QSignalBlocker blocker(cbStationID);
    cbStationID->setEditText(CurrentConfig().ID);
  }
  RedrawGrids();
}

// Looks in the cache and sends no request, so redrawing stays quick. Field 12 gives "12 - Title"
// if the current station's list has it, and "12" if the list was not fetched or lacks the field.
QString TNexusBackendSettingsConfigForm::MappedFieldText(int iField) const {
  if (iField == 0) return {};
  const auto cached = fFieldLists.constFind(StationConfig(CurrentStation()).ID);
  if (cached != fFieldLists.cend())
    for (const TNexusServerField& field : *cached)
      if (field.ID == iField) return TFieldEditLink::FieldText(field.ID, field.Name);
  return QString::number(iField);
}

void TNexusBackendSettingsConfigForm::RedrawGrids() {
  const TNexusStationConfig& config = StationConfig(CurrentStation());
  // Setting data or text in a cell raises cellChanged; with the flag up, GridCellChanged ignores
  // it and the values are not written back to the working copy.
  fRedrawing = true;
  for (int row = 0; row < static_cast<int>(kNexusFixedFieldCount); ++row) {
    const int field = config.FixedFields[static_cast<std::size_t>(row)];
    // The number in Qt::UserRole is the value that the editor and GridCellChanged read; the text
    // is for display.
    sgSystemFields->item(row, 1)->setData(Qt::UserRole, field);
    sgSystemFields->item(row, 1)->setText(MappedFieldText(field));
  }
  for (int row = 0; row < kAttributeRows; ++row) {
    // Before the load the working copy has no rows yet.
    const TNexusAttributeField entry = static_cast<std::size_t>(row) < config.AttributeFields.size()
                                           ? config.AttributeFields[static_cast<std::size_t>(row)]
                                           : TNexusAttributeField{};
    sgAttributeFields->item(row, 0)->setText(entry.Name);
    sgAttributeFields->item(row, 1)->setData(Qt::UserRole, entry.Field);
    sgAttributeFields->item(row, 1)->setText(MappedFieldText(entry.Field));
  }
  fRedrawing = false;
}

void TNexusBackendSettingsConfigForm::GridCellChanged(QTableWidget& iGrid, int iRow, int iColumn) {
  // The code's own cell updates end here, so what follows handles edits by the user.
  if (fRedrawing) return;
  TNexusStationConfig& config = CurrentConfig();
  const QTableWidgetItem* cell = iGrid.item(iRow, iColumn);
  if (&iGrid == sgSystemFields) {
    // Column 0 of the system grid holds the fixed captions, which have no place in the
    // configuration.
    if (iColumn != 1) return;
    config.FixedFields[static_cast<std::size_t>(iRow)] = cell->data(Qt::UserRole).toInt();
  } else if (iColumn == 0) {
    config.AttributeFields[static_cast<std::size_t>(iRow)].Name = cell->text();
    return;
  } else {
    config.AttributeFields[static_cast<std::size_t>(iRow)].Field = cell->data(Qt::UserRole).toInt();
  }
  // The editor wrote just the number, so the visible text is made here. Setting it raises
  // cellChanged again, and the flag stops that second call at the top.
  fRedrawing = true;
  iGrid.item(iRow, 1)->setText(MappedFieldText(cell->data(Qt::UserRole).toInt()));
  fRedrawing = false;
}

void TNexusBackendSettingsConfigForm::DoLoad() {
  TBaseConfigForm::DoLoad();
  const auto settings = Supports<INexusBackendSettings>(Object());
  for (const TNexusStationType station : kStationTypes) {
    // A copy, so that edits reach the settings object in DoSave and not before. It is filled up to
    // the grid's 256 rows because GridCellChanged indexes it by row: 3 stored attributes become
    // 256 entries, 253 of them blank.
    TNexusStationConfig config = settings->GetStationConfig(station);
    // The grid's rows; entries past them stay as they are.
    if (config.AttributeFields.size() < kAttributeRows) config.AttributeFields.resize(kAttributeRows);
    fStations[station == nstMaster ? 1 : 0] = std::move(config);
  }
  // The URL, user and password just loaded are the ones the lists belong to.
  fFieldLists.clear();
  // The tab bar signals a change only if the index differs. With the first tab already current
  // nothing would be redrawn, hence the direct call after it.
  tcStations->setCurrentIndex(0);
  tcStationsChange();
}

void TNexusBackendSettingsConfigForm::DoSave() {
  // Has to come first: a name still being typed reaches fStations only when its editor closes.
  EndEdits();
  TBaseConfigForm::DoSave();
  const auto settings = Supports<INexusBackendSettings>(Object());
  for (const TNexusStationType station : kStationTypes) {
    // The blank rows are removed from a copy, so the working copy keeps its full length and the
    // grid can still be edited after saving.
    TNexusStationConfig config = StationConfig(station);
    std::vector<TNexusAttributeField> kept;
    // Order is kept while gaps close. With names in rows 0 and 5 only and 260 entries in total,
    // rows 0 and 5 and entries 256 to 259 are saved, 6 in all. A field mapped in a row without a
    // name is dropped with the row.
    for (std::size_t i = 0; i < config.AttributeFields.size(); ++i) {
      const TNexusAttributeField& entry = config.AttributeFields[i];
      // Rows of the grid without a name are dropped; entries past the grid, which it cannot show,
      // stay as they were.
      if (i >= kAttributeRows || !entry.Name.isEmpty()) kept.push_back(entry);
    }
    config.AttributeFields = std::move(kept);
    settings->SetStationConfig(station, config);
  }
}
