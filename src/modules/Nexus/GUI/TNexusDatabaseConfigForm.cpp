/*
 * Edits one scheduling-server database on four pages. The constructor builds the pages, then links
 * the plain fields to properties of the object by name. What needs conversion goes through DoLoad
 * and DoSave instead: the server, the option set, the metadata database, the import settings, the
 * region suffixes and the colours. Two pieces of state bridge the time between them: fAdImport, a
 * working copy of the import settings, and fDatabaseIDs, which gives the unique ID behind each
 * entry of the database box.
 */
#include "modules/Nexus/GUI/TNexusDatabaseConfigForm.h"

#include "modules/Nexus/GUI/TNexusBackendGroup.h"
#include "modules/Nexus/Database/INexusDatabase.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/ConfigFormTools.h"
#include "GUI/Config/GroupPages.h"
#include "GUI/Config/TGUIEnumSet.h"
#include "GUI/FolderDialog.h"
#include "GUI/MessageDialogs.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TEnum.h"
#include "Classes/Instance/IDatabaseList.h"
#include "Classes/Objects/TReadGuard.h"
#include "Playlist/IPlaylistImportSettings.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Puts an edit and its button side by side as one field of a form row. Adding them to the layout
// makes the row their parent, whatever parent they were created with; the stretch factor 1 gives
// the edit all the spare width.
QWidget* NexusEditWithButton(QWidget* iParent, QLineEdit* iEdit, QPushButton* iButton) {
  auto* row = new QWidget(iParent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(iEdit, 1);
  layout->addWidget(iButton);
  return row;
}

}  // namespace

const TConfigFormClass& TNexusDatabaseConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TNexusDatabaseConfigForm, TBaseDatabaseConfigForm>(
      QStringLiteral("TNexusDatabaseConfigForm"), {SupportsObjectAttribute<INexusDatabase>()});
  return info;
}

// Members are initialised in the order the header declares them, so each page has to be declared
// before the controls that take it as parent; otherwise they would receive a pointer not yet set.
// The order of the AddPage calls is also the order in which the pages are added.
TNexusDatabaseConfigForm::TNexusDatabaseConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                                   const Ref<IInstanceData>& iInstance)
    : TBaseDatabaseConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance),
      tsGeneral(AddPage(Translate("General"))),
      gbBackend(new TNexusBackendGroup(tsGeneral, iInstance)),
      clbOptions(new QListWidget(tsGeneral)),
      tsLibrary(AddPage(Translate("Library"))),
      cbMetadataSource(new QComboBox(tsLibrary)),
      cbMetadataDatabase(new QComboBox(tsLibrary)),
      edMetadataDatabaseID(new QLineEdit(tsLibrary)),
      edMetadataDatabaseIDRegEx(new QLineEdit(tsLibrary)),
      edVersionAttribute(new QLineEdit(tsLibrary)),
      edDefaultVersion(new QLineEdit(tsLibrary)),
      tsContent(AddPage(Translate("Content"))),
      edAdvertisingLogNotePrefix(new QLineEdit(tsContent)),
      edAdImport(new QLineEdit(tsContent)),
      btnAdImport(new QPushButton(QStringLiteral("..."), tsContent)),
      edExternalContentLogNotePrefix(new QLineEdit(tsContent)),
      edExternalContentDirectory(new QLineEdit(tsContent)),
      btnExternalContentDirectory(new QPushButton(QStringLiteral("..."), tsContent)),
      lvRegionSuffixes(new QTableWidget(kRegionCount, 2, tsContent)),
      tsColors(AddPage(Translate("Colors"))),
      mmColors(new QPlainTextEdit(tsColors)) {
  resize(520, 600);
  BuildGeneralPage();
  BuildLibraryPage();
  BuildContentPage();
  BuildColorsPage();
  // Fields linked here are absent from DoLoad and DoSave. The names are plain strings, so a
  // renamed property isn't noticed by the compiler. The metadata database has no link because its
  // box holds captions while the object stores a unique ID.
  LinkTo(cbMetadataSource, QStringLiteral("MetadataSource"));
  LinkTo(edMetadataDatabaseID, QStringLiteral("MetadataDatabaseID"));
  LinkTo(edMetadataDatabaseIDRegEx, QStringLiteral("MetadataDatabaseIDRegEx"));
  LinkTo(edVersionAttribute, QStringLiteral("VersionAttribute"));
  LinkTo(edDefaultVersion, QStringLiteral("DefaultVersion"));
  LinkTo(edAdvertisingLogNotePrefix, QStringLiteral("AdvertisingLogNotePrefix"));
  LinkTo(edExternalContentLogNotePrefix, QStringLiteral("ExternalContentLogNotePrefix"));
  LinkTo(edExternalContentDirectory, QStringLiteral("ExternalContentDirectory"));
}

void TNexusDatabaseConfigForm::BuildGeneralPage() {
  tsGeneral->setObjectName(QStringLiteral("tsGeneral"));
  // The first group of the page, above the closing stretch like the groups after it.
  static_cast<QVBoxLayout*>(tsGeneral->layout())->insertWidget(0, gbBackend);
  QVBoxLayout* options = nullptr;
  AddPageGroup(tsGeneral, Translate("Options"), options);
  clbOptions->setObjectName(QStringLiteral("clbOptions"));
  // As high as its lines (one option today): the group stays compact.
  clbOptions->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // Three text lines high: a font height of 16 pixels gives a list of 48.
  clbOptions->setFixedHeight(clbOptions->fontMetrics().height() * 3);
  options->addWidget(clbOptions);
}

void TNexusDatabaseConfigForm::BuildLibraryPage() {
  tsLibrary->setObjectName(QStringLiteral("tsLibrary"));
  QVBoxLayout* source = nullptr;
  AddPageGroup(tsLibrary, Translate("Song Metadata Source"), source);
  cbMetadataSource->setObjectName(QStringLiteral("cbMetadataSource"));
  // Added in ordinal order, so entry i of the box stands for the value with ordinal i. Sorting or
  // filtering the entries would break that match.
  for (int i = 0; i < TEnum<TNexusMetadataSource>::Count(); ++i)
    cbMetadataSource->addItem(TEnum<TNexusMetadataSource>::ToCaption(TEnum<TNexusMetadataSource>::FromOrd(i)));
  source->addWidget(cbMetadataSource);

  QFormLayout* other = nullptr;
  AddPageGroup(tsLibrary, Translate("Other database"), other);
  cbMetadataDatabase->setObjectName(QStringLiteral("cbMetadataDatabase"));
  edMetadataDatabaseID->setObjectName(QStringLiteral("edMetadataDatabaseID"));
  edMetadataDatabaseIDRegEx->setObjectName(QStringLiteral("edMetadataDatabaseIDRegEx"));
  other->addRow(Translate("Database:"), cbMetadataDatabase);
  other->addRow(Translate("ID pattern:"), edMetadataDatabaseID);
  other->addRow(QString(), new QLabel(Translate("Available variables: $SONGID, $DBID, $VERSION"), tsLibrary));
  other->addRow(Translate("DBID RegEx:"), edMetadataDatabaseIDRegEx);

  QFormLayout* versioning = nullptr;
  AddPageGroup(tsLibrary, Translate("Versioning"), versioning);
  edVersionAttribute->setObjectName(QStringLiteral("edVersionAttribute"));
  edDefaultVersion->setObjectName(QStringLiteral("edDefaultVersion"));
  versioning->addRow(Translate("XML attribute:"), edVersionAttribute);
  versioning->addRow(Translate("Default version:"), edDefaultVersion);
}

void TNexusDatabaseConfigForm::BuildContentPage() {
  tsContent->setObjectName(QStringLiteral("tsContent"));
  QFormLayout* advertising = nullptr;
  AddPageGroup(tsContent, Translate("Advertising"), advertising);
  edAdvertisingLogNotePrefix->setObjectName(QStringLiteral("edAdvertisingLogNotePrefix"));
  edAdImport->setObjectName(QStringLiteral("edAdImport"));
  // Read-only because the text is just the summary of fAdImport; typing here would change nothing
  // that is saved.
  edAdImport->setReadOnly(true);
  btnAdImport->setObjectName(QStringLiteral("btnAdImport"));
  // Push buttons in a Qt dialog are auto-default unless told otherwise, so Enter in a field could
  // open the import settings instead of confirming the dialog.
  btnAdImport->setAutoDefault(false);
  advertising->addRow(Translate("LogNote prefix:"), edAdvertisingLogNotePrefix);
  advertising->addRow(Translate("Import source:"), NexusEditWithButton(tsContent, edAdImport, btnAdImport));
  connect(btnAdImport, &QPushButton::clicked, this, ShowingErrors([this] { btnAdImportClick(); }));

  QFormLayout* external = nullptr;
  AddPageGroup(tsContent, Translate("External Content"), external);
  edExternalContentLogNotePrefix->setObjectName(QStringLiteral("edExternalContentLogNotePrefix"));
  edExternalContentDirectory->setObjectName(QStringLiteral("edExternalContentDirectory"));
  // The folder is changed through the button only; the link still carries the edit's text to the
  // object.
  edExternalContentDirectory->setReadOnly(true);
  btnExternalContentDirectory->setObjectName(QStringLiteral("btnExternalContentDirectory"));
  btnExternalContentDirectory->setAutoDefault(false);
  external->addRow(Translate("LogNote prefix:"), edExternalContentLogNotePrefix);
  external->addRow(Translate("Folder:"),
                   NexusEditWithButton(tsContent, edExternalContentDirectory, btnExternalContentDirectory));
  connect(btnExternalContentDirectory, &QPushButton::clicked, this, [this] { btnExternalContentDirectoryClick(); });

  QVBoxLayout* regions = nullptr;
  QGroupBox* regionGroup = AddPageGroup(tsContent, Translate("Region Suffixes"), regions);
  lvRegionSuffixes->setParent(regionGroup);
  lvRegionSuffixes->setObjectName(QStringLiteral("lvRegionSuffixes"));
  lvRegionSuffixes->setHorizontalHeaderLabels({Translate("Region"), Translate("Suffix")});
  lvRegionSuffixes->horizontalHeader()->setStretchLastSection(true);
  lvRegionSuffixes->verticalHeader()->hide();
  // Row and region differ by one: row 0 is region 1, row 254 is region 255. The region cell lacks
  // the editable flag, so only the suffix can be typed. The empty suffix item is needed as well,
  // since QTableWidget returns null for a cell that never got an item and DoLoad and DoSave use
  // the item directly.
  for (int row = 0; row < kRegionCount; ++row) {
    auto* region = new QTableWidgetItem(QString::number(row + 1));
    region->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    lvRegionSuffixes->setItem(row, 0, region);
    lvRegionSuffixes->setItem(row, 1, new QTableWidgetItem);
  }
  regions->addWidget(lvRegionSuffixes);
  // The region list takes the room the groups above leave.
  static_cast<QVBoxLayout*>(tsContent->layout())->setStretchFactor(regionGroup, 1);
}

void TNexusDatabaseConfigForm::BuildColorsPage() {
  tsColors->setObjectName(QStringLiteral("tsColors"));
  mmColors->setObjectName(QStringLiteral("mmColors"));
  auto* layout = static_cast<QVBoxLayout*>(tsColors->layout());
  // Inserted before the last layout item, the closing stretch; the factor 1 lets the text grow
  // with the page.
  layout->insertWidget(layout->count() - 1, mmColors, 1);
}

// Rebuilds the box and fDatabaseIDs in step: each entry added to one is added to the other, so the
// box index is also the index of the ID. DoSave depends on this, and any new entry must keep it.
void TNexusDatabaseConfigForm::FillMetadataDatabases(const QString& iUniqueID) {
  cbMetadataDatabase->clear();
  fDatabaseIDs.clear();
  cbMetadataDatabase->addItem(Translate("(First active connection)"));
  fDatabaseIDs << QString();
  // The edited database is left out of the list, so it can't be picked as its own metadata source.
  const Ref<IDatabase> self = Supports<IDatabase>(Object());
  if (const Ref<IDatabaseList> databases = Instance()->GetDatabases()) {
    // Held across the whole loop, so the count and the indexes stay valid while the list is read.
    TReadGuard guard(*databases);
    for (int i = 0; i < databases->GetCount(); ++i) {
      const Ref<IDatabase> database = databases->GetItem(i);
      if (database.Get() == self.Get()) continue;
      cbMetadataDatabase->addItem(database->GetCaption());
      fDatabaseIDs << database->GetUniqueID();
    }
  }
  // With other databases A and B the IDs are empty, A, B. An empty ID finds index 0, the first
  // active connection; B finds index 2; an ID X that isn't listed gives -1 and is appended as
  // index 3, so saving the dialog untouched writes X back.
  qsizetype selected = fDatabaseIDs.indexOf(iUniqueID);
  if (selected < 0) {
    // A database no longer configured stays chosen until another one is picked.
    cbMetadataDatabase->addItem(FormatText(Translate("%s (not available)"), {iUniqueID}));
    fDatabaseIDs << iUniqueID;
    selected = fDatabaseIDs.size() - 1;
  }
  cbMetadataDatabase->setCurrentIndex(static_cast<int>(selected));
}

// Fills the controls that have no property link, after the base class has loaded its own part. The
// object has to support INexusDatabase, which the form class declares as its supported interface.
void TNexusDatabaseConfigForm::DoLoad() {
  TBaseDatabaseConfigForm::DoLoad();
  const auto database = Supports<INexusDatabase>(Object());
  gbBackend->SetBackend(database->GetNexusURL(), database->GetNexusStation());
  TGUIEnumSet<TNexusOptions>::ToCheckListBox(*clbOptions, database->GetOptions());
  FillMetadataDatabases(database->GetMetadataDatabase());
  // A clone, so that changes made in the import settings dialog stay out of the database until
  // DoSave copies them back; cancelling simply drops them.
  fAdImport = Supports<IPlaylistImportSettings>(database->GetAdImportSettings()->Clone());
  edAdImport->setText(fAdImport->GetSummary());
  const TRegionStringArray suffixes = database->GetRegionSuffixes();
  // The array is indexed by region number, the table by row, hence the minus one: region 5 goes to
  // row 4. Element 0 has no row.
  for (int region = 1; region <= kRegionCount; ++region)
    lvRegionSuffixes->item(region - 1, 1)->setText(suffixes[static_cast<std::size_t>(region)]);
  mmColors->setPlainText(database->GetColors()->GetText());
}

// Mirror of DoLoad: a control handled by hand there needs its counterpart here, or its changes are
// lost.
void TNexusDatabaseConfigForm::DoSave() {
  TBaseDatabaseConfigForm::DoSave();
  const auto database = Supports<INexusDatabase>(Object());
  database->SetNexusURL(gbBackend->URL());
  database->SetNexusStation(gbBackend->Station());
  // QList's value() returns an empty string for an index out of range, such as -1 when nothing is
  // selected, and the empty ID means the first active connection.
  database->SetMetadataDatabase(fDatabaseIDs.value(cbMetadataDatabase->currentIndex()));
  database->SetOptions(TGUIEnumSet<TNexusOptions>::FromCheckListBox(*clbOptions));
  // Copies the contents into the settings object the database already holds rather than replacing
  // that object.
  database->GetAdImportSettings()->AssignCopy(fAdImport);
  const Ref<IStrings> colors = database->GetColors();
  // The database's own string list is emptied and refilled. Lines are trimmed and blank ones
  // dropped, so "a=1", an empty line and "  b=2 " are stored as the two lines "a=1" and "b=2".
  colors->Clear();
  for (const QString& line : mmColors->toPlainText().split(QLatin1Char('\n')))
    if (!line.trimmed().isEmpty()) colors->Add(line.trimmed());
  // Starts from the stored array, so element 0, which the table doesn't show, keeps its value.
  TRegionStringArray suffixes = database->GetRegionSuffixes();
  for (int region = 1; region <= kRegionCount; ++region)
    suffixes[static_cast<std::size_t>(region)] = lvRegionSuffixes->item(region - 1, 1)->text();
  database->SetRegionSuffixes(suffixes);
}

void TNexusDatabaseConfigForm::btnAdImportClick() {
  // Works on the copy in fAdImport, so DoLoad must have run before. The summary is then read again
  // whether or not anything was changed.
  ConfigureObjectByAdapter(Instance(), fAdImport, nullptr);
  edAdImport->setText(fAdImport->GetSummary());
}

void TNexusDatabaseConfigForm::btnExternalContentDirectoryClick() {
  // The edit itself is handed over to receive the chosen folder.
  BrowseForFolder(this, *edExternalContentDirectory);
}
