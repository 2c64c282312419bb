/*
 * Gives each test a fresh SQLite library with known items, and helpers to look up, export and
 * import them. The order in SetUp matters: the instance comes before the factory registration, the
 * schema before the connection, and the storage before the reconnect and the items saved in its
 * folder. Dialogs are replaced by a scripted class that reads its answers through static pointers
 * into the fixture, so a test sets an answer before it starts the code that asks.
 */
#include "TExchangeTest.h"

#include "DB/Exchange/ILibraryExportDialogs.h"
#include "DB/IDBLibraryExporter.h"
#include "DB/IDBLibraryImporter.h"
#include "DB/SQL/DBSchemaSetup.h"
#include "modules/Core/TCoreModule.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Instance/IDatabaseList.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/InstanceConfigKeys.h"
#include "Classes/Objects/TFactoryClassAdapter.h"
#include "Classes/Objects/TInstanceObject.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Answers the export dialogs from the fixture's prepared answers.
class TScriptedExportDialogs : public TInstanceObject, public virtual ILibraryExportDialogs {
public:
  // SetUp passes this class record to the factory adapter. The static local is built on first use
  // and lives on, so the returned reference stays valid.
  static const TInstanceObjectClass& ClassInfo() {
    static const auto info = TInstanceObjectClass::Declare<TScriptedExportDialogs, TInstanceObject>(
        QStringLiteral("TScriptedExportDialogs"), {});
    return info;
  }
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TInstanceObject::TInstanceObject;

  // The dialogs object is made from its class record, so the fixture has no object to hand its
  // answers to; SetUp points these statics at its members instead, and TearDown clears them.
  static inline std::optional<QString>* Filename = nullptr;
  static inline std::optional<QString>* Text = nullptr;
  static inline std::optional<int>* Choice = nullptr;
  static inline QStringList* Choices = nullptr;
  static inline int* Preselected = nullptr;

  bool AskExportFilename(const QString&, const QString&, QString& ioFilename) override {
    // An empty answer stands for Cancel and leaves ioFilename untouched. A given answer is not
    // used up: it serves later calls too, until the test changes it.
    if (!*Filename) return false;
    ioFilename = **Filename;
    return true;
  }
  bool AskTextWithHistory(const QString&, const QString&, const QString&, QString& ioText) override {
    if (!*Text) return false;
    ioText = **Text;
    return true;
  }
  // The lines and the preselected index are recorded before the answer is looked at, so a test can
  // check them even for a cancelled list. Empty parts are skipped, so "A\r\nB\r\n" is recorded as
  // two lines.
  bool AskSingleItem(const QString&, const Ref<IStrings>& iItems, int& ioIndex) override {
    *Choices = iItems->GetText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    *Preselected = ioIndex;
    if (!*Choice) return false;
    ioIndex = **Choice;
    return true;
  }
};

}  // namespace

// SetUp calls this virtual method while it creates the instance, so a suite changes the modules by
// overriding it.
std::vector<const TInstanceObjectClass*> TExchangeTest::ModuleClasses() const {
  return {&TCoreModule::ClassInfo()};
}

void TExchangeTest::SetUp() {
  TInstanceTest::SetUp();
  CreateInstance(ModuleClasses())->Initialize();
  QDir().mkpath(TempPath("config"));
  // The answers are static and outlast a test; without this reset, one test's answer would reach
  // the dialogs of the next.
  fNextFilename.reset();
  fNextText.reset();
  fNextChoice.reset();
  fLastChoices.clear();
  fLastPreselected = -1;
  TScriptedExportDialogs::Filename = &fNextFilename;
  TScriptedExportDialogs::Text = &fNextText;
  TScriptedExportDialogs::Choice = &fNextChoice;
  TScriptedExportDialogs::Choices = &fLastChoices;
  TScriptedExportDialogs::Preselected = &fLastPreselected;
  // From here on, a request to this instance's factory for the dialogs interface leads to the
  // scripted class.
  fInstance->GetFactory()->RegisterClass(
      ILibraryExportDialogs::IID, MakeRef<TFactoryClassAdapter>(TScriptedExportDialogs::ClassInfo()), 0);
  const QString file = TempPath("library.trdb");
  // The schema is created over a temporary connection that is released at the end of this
  // statement. The ID it returns must also be set on fLibrary below.
  const QString id =
      CreateDBSchema(*TDBConnectionLite::CreateConnection(file, {}, {}), QStringLiteral("sqlite"));
  fLibrary = MakeRef<TDBConnectionLite>(fInstance);
  fLibrary->SetFilename(file);
  fLibrary->SetDatabaseID(id);
  fInstance->GetDatabases()->Add(fLibrary);
  fLibrary->SetActiveSync();
  // A failed ASSERT leaves only SetUp; GoogleTest then skips the test body but still runs
  // TearDown.
  ASSERT_EQ(fLibrary->GetState(), dsConnected) << fLibrary->GetErrorMessage().toStdString();
  fStorage = TempPath("Main");
  const Ref<IPersistentObject> storage = CreatePersistentObject();
  storage->SetString("Name", "Main");
  storage->SetString("Description", {});
  storage->SetString("DefaultLocation", fStorage);
  fLibrary->ProcessRequest("POST", "/storages", {}, storage, {});
  // The connection learns its storages when it connects.
  fLibrary->SetActive(false);
  fLibrary->SetActiveSync();
  ASSERT_EQ(fLibrary->GetState(), dsConnected) << fLibrary->GetErrorMessage().toStdString();

  // The file lies in "Main", the folder of the storage registered above. It holds just the four
  // bytes "RIFF", so there is no audio to take a length from and the duration is set by hand.
  const Ref<IPlaylistItem> one = CreateFilePlaylistItem(fInstance, WriteTempFile("Main/one.wav", "RIFF"), {});
  one->SetTitle("One");
  one->SetArtist("ABBA");
  one->SetDuration(180);
  one->SetCuePosition(ptRamp1, 12.5);
  one->SetExternalID("E1");
  one->GetAttributes()->SetValue("Mood", "happy");
  fLibrary->SavePlaylistItemEx(one, TDBSaveOptions{soAddItem}, {});
  AddFile("two.wav", "Two", "Queen", 200);
  AddFile("three.wav", "Three", "Muse", 240);
  // This item has no file behind it, which lets tests see how exporters treat such items.
  const Ref<IPlaylistItem> dummy = CreateDummyPlaylistItem(fInstance);
  dummy->SetTitle("Station ID");
  dummy->SetDuration(5);
  fLibrary->SavePlaylistItemEx(dummy, TDBSaveOptions{soAddItem}, {});
}

void TExchangeTest::TearDown() {
  // fLibrary is still empty if SetUp stopped before creating it. The connection is closed and
  // released before the base class takes down its part.
  if (fLibrary) fLibrary->SetActive(false);
  fLibrary = {};
  TScriptedExportDialogs::Filename = nullptr;
  TScriptedExportDialogs::Text = nullptr;
  TScriptedExportDialogs::Choice = nullptr;
  TScriptedExportDialogs::Choices = nullptr;
  TScriptedExportDialogs::Preselected = nullptr;
  TInstanceTest::TearDown();
}

Ref<IPlaylistItem> TExchangeTest::AddFile(const QString& iName, const QString& iTitle, const QString& iArtist,
                                          double iDuration) {
  const Ref<IPlaylistItem> item =
      CreateFilePlaylistItem(fInstance, WriteTempFile("Main/" + iName, "RIFF"), {});
  item->SetTitle(iTitle);
  item->SetArtist(iArtist);
  item->SetDuration(iDuration);
  // Returns the item that the save hands back, not the local one that was filled in above.
  return fLibrary->SavePlaylistItemEx(item, TDBSaveOptions{soAddItem}, {});
}

// The first stored item with the title wins. Each call reads the library anew and builds the item
// from the stored data, so changes to it must be saved before a later call or an export can see
// them. An unknown title fails the test and returns an empty reference.
Ref<IPlaylistItem> TExchangeTest::Item(const QString& iTitle) {
  const Ref<IPersistentArray> items = AllItems();
  for (int i = 0; i < items->GetCount(); ++i) {
    const Ref<IPersistentObject> object = items->GetItem(i)->AsObject();
    if (object->FindString("Title", {}) == iTitle) return fLibrary->DeserializePlaylistItem(object);
  }
  ADD_FAILURE() << "no item " << iTitle.toStdString();
  return {};
}

Ref<IPersistentArray> TExchangeTest::AllItems() {
  return fLibrary->GetPlaylistItemDataAll(false, {});
}

Ref<IPersistentArray> TExchangeTest::Objects(const QStringList& iTitles) {
  const Ref<IPersistentArray> all = AllItems();
  const Ref<IPersistentArray> objects = CreatePersistentArray();
  // The titles form the outer loop, so the result follows their order and not the library's. The
  // count check below catches a title that is missing or stored twice.
  for (const QString& title : iTitles)
    for (int i = 0; i < all->GetCount(); ++i)
      if (all->GetItem(i)->AsObject()->FindString("Title", {}) == title) objects->Add(all->GetItem(i));
  EXPECT_EQ(objects->GetCount(), iTitles.size());
  return objects;
}

void TExchangeTest::Export(const Ref<IDBLibraryExporter>& iExporter, const QString& iFilename,
                           QStringList iSettings, const Ref<IPersistentArray>& iItems) {
  const Ref<IStrings> settings = MakeRef<TStringsAdapter>();
  settings->SetValue("Filename", iFilename);
  for (const QString& setting : iSettings) settings->Add(setting);
  // Without iItems the whole library is exported, the dummy item included.
  iExporter->ExportItems(fLibrary, iItems ? iItems : AllItems(), settings, {});
}

QByteArray TExchangeTest::ReadFile(const QString& iFilename) const {
  QFile file(iFilename);
  // A file that cannot be opened fails the test but does not stop it; the caller then gets empty
  // bytes.
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << iFilename.toStdString();
  return file.readAll();
}

QStringList TExchangeTest::FileLines(const QString& iFilename) const {
  QByteArray bytes = ReadFile(iFilename);
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
  EXPECT_TRUE(bytes.isEmpty() || bytes.endsWith("\r\n"));
  QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
  // The split leaves an empty string after the final CR LF: "a\r\nb\r\n" gives "a", "b" and "". An
  // empty file gives a single empty string, so no lines remain.
  lines.removeLast();
  return lines;
}

QStringList TExchangeTest::TImportResult::ModifiedTitles() const {
  QStringList titles;
  for (int i = 0; i < Modified->GetCount(); ++i) titles << Modified->GetItem(i)->GetTitle();
  return titles;
}

QStringList TExchangeTest::TImportResult::NewTitles() const {
  QStringList titles;
  for (int i = 0; i < New->GetCount(); ++i) titles << New->GetItem(i)->GetTitle();
  return titles;
}

TExchangeTest::TImportResult TExchangeTest::Import(const Ref<IDBLibraryImporter>& iImporter,
                                                   const QString& iFilename) {
  // The members are filled in declaration order, Modified and then New. Both playlists are new for
  // each call, so results of several imports never mix.
  TImportResult result{CreatePlaylist(fInstance), CreatePlaylist(fInstance)};
  iImporter->ImportFile(fLibrary, iFilename, result.Modified, result.New, {});
  return result;
}

// The value stays set for the rest of the test, so a loop over cases has to set its keys again
// each time.
void TExchangeTest::SetConfig(const QString& iSection, const QString& iKey, const QString& iValue) {
  fInstance->GetConfig()->WriteString(kInstanceCategory, iSection, iKey, iValue);
}
