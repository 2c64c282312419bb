/*
 * Runs the import dialog from end to end: source files are uploaded into a storage folder and
 * become library items. Outcomes are read from the entries' states, from the storage folder and
 * from the library's own listing. SetUp provides the storage and the setting that names it, and
 * Open builds a dialog over a list of items, so settings are changed before Open. A click on the
 * import button returns when the run is over, but window events are served meanwhile, so the tests
 * that step into a run queue their call before they click.
 */
#include "TDBLibraryGuiTest.h"

#include "DB/GUI/TDBImportFilesForm.h"
#include "DB/GUI/TDBImportFilesPlaylist.h"
#include "DB/GUI/TDBImportFilesTextPlaylistTreeView.h"
#include "DB/TDBImportSettings.h"
#include "GUI/TListTreeModel.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Instance/IFactory.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/IStreamPlaylistItems.h"
#include "Playlist/PlaylistFactory.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The import files dialog on the library of SQLite whose storage "Main" is a temporary folder and
// the database's import settings name it.
class DBImportFilesGui : public TDBLibraryGuiTest {
protected:
  void SetUp() override {
    TDBLibraryGuiTest::SetUp();
    // The source files are WAVs, so the extension is registered before the first file item is
    // created.
    fInstance->GetFactory()->RegisterAudioFileExtension("wav");
    // The folder is made before the library reconnects below, as that is when the storages are
    // learned.
    ASSERT_TRUE(QDir().mkpath(TempPath("Main")));
    // The connection learns the storages when it connects.
    fLibrary->SetActive(false);
    fLibrary->SetActiveSync();
    // The import setting names the storage by its ID, which can be looked up once the connection
    // is back.
    fMain = StorageID("Main");
    fLibrary->SetConfigValue("ImportStorage", fMain);
  }
  void TearDown() override {
    // The form works on the library, so it goes before the base class tears that down.
    fForm.reset();
    TDBLibraryGuiTest::TearDown();
  }
  // The list holds the ID as the name and the storage's name as the value, so it is searched by
  // value. Without a match the result is empty.
  QString StorageID(const QString& iName) {
    const Ref<IStrings> storages = fLibrary->GetStorages();
    for (int i = 0; i < storages->GetCount(); ++i)
      if (storages->GetValueFromIndex(i) == iName) return storages->GetName(i);
    return {};
  }
  // A small WAV outside the storage, as a file item.
  Ref<IPlaylistItem> SourceFile(const QString& iName) {
    const QString path = WriteTempFile("source/" + iName, "RIFF\x04\0\0\0WAVE");
    const Ref<IPlaylistItem> item = Supports<IPlaylistItem>(CreateFilePlaylistItem(fInstance, path, {}));
    // The title is the file name without its extension, so "one.wav" is found as "one" in the
    // library's listing.
    item->SetTitle(QFileInfo(iName).completeBaseName());
    return item;
  }
  // iFolder is the preselected target folder. On a repeated call the new form is built before the
  // assignment destroys the old one.
  void Open(const std::vector<Ref<IPlaylistItem>>& iItems, const QString& iFolder, bool iReplace = false) {
    const Ref<IPlaylist> items = CreatePlaylist(fInstance);
    for (const Ref<IPlaylistItem>& item : iItems) items->Add(item);
    fForm = std::make_unique<TDBImportFilesForm>(nullptr, fInstance, fLibrary, items, iReplace, iFolder);
    fForm->show();
  }
  TDBImportFileState State(int iIndex) { return fForm->Entries().ImportMetadata(iIndex)->GetImportState(); }
  // Rows and entries share their index. A missing row makes at() throw instead of reading past the
  // end.
  QString Status(int iIndex) {
    TListTreeNode& node = *fForm->TreeView()->Model().Root().Children.at(std::size_t(iIndex));
    return fForm->TreeView()->StatusText(node);
  }
  // Asks the library itself, so the result is what was stored and not what the dialog claims. The
  // sort makes the order predictable and puts capitals before small letters, as in "Thunder",
  // "one", "two".
  QStringList TitlesIn(const QString& iFolder) {
    QStringList titles;
    const Ref<IStrings> parameters = MakeRef<TStringsAdapter>();
    parameters->Add("folder=" + iFolder);
    const Ref<IPersistentArray> items = fLibrary->ProcessRequest("GET", "/items", parameters, {}, {})->AsArray();
    for (int i = 0; i < items->GetCount(); ++i) titles.append(items->GetItem(i)->AsObject()->FindString("Title", {}));
    titles.sort();
    return titles;
  }

  QString fMain;
  std::unique_ptr<TDBImportFilesForm> fForm;
};

TEST_F(DBImportFilesGui, ImportsFilesIntoTheFolderAndTheStorage) {
  const QString folderConfig = QStringLiteral(R"({"ImportSettingsOverride":"on","ImportStorage":"%1",)"
                                              R"("ImportStorageSubfolder":"Rock songs","ImportItemType":"Music"})")
                                   .arg(fMain);
  // The folder gets import settings of its own, which override the library's. They are stored
  // before Open, and the dialog must show them for the preselected folder without further input.
  fLibrary->ProcessRequest("PUT", "/folders/" + fRock + "/config", {}, JSONToPersistentStorage(folderConfig), {});
  Open({SourceFile("one.wav"), SourceFile("two.wav")}, fRock);
  EXPECT_TRUE(fForm->FolderBox()->isEnabled());
  EXPECT_EQ(fForm->ImportSettings()->GetStorageSubfolder(), "Rock songs");
  fForm->ImportButton()->click();
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(State(i), ifsOK) << Status(i).toStdString();
    EXPECT_EQ(Status(i), "Done, ID: " + fForm->Entries().GetItem(i)->GetDatabaseID());
    EXPECT_EQ(fForm->Entries().GetItem(i)->GetItemType(), pitMusic);
  }
  EXPECT_TRUE(QFile::exists(TempPath("Main/Rock songs/one.wav")));
  EXPECT_TRUE(QFile::exists(TempPath("Main/Rock songs/two.wav")));
  // "Thunder" is not one of the imported files; it was in the folder before.
  EXPECT_EQ(TitlesIn(fRock), QStringList({"Thunder", "one", "two"}));
  EXPECT_TRUE(fForm->DidAddSomething());
  EXPECT_EQ(fForm->ImportButton()->text(), "Import");
}

// The Part's edge cases of one entry: where it goes, what it becomes and what the Status column shows.
TEST_F(DBImportFilesGui, EntriesGoWhereTheSettingsSay) {
  struct TCase {
    const char* Name;
    std::function<Ref<IPlaylistItem>()> Item;
    const char* Subfolder;
    TPlaylistItemType Type;
    TPlaylistItemType Expected;
    const char* StoredFile;  // below the temporary folder; empty: none
  };
  // The items are made by functions, so each comes into being when its own case runs. For "%a" the
  // file is expected right in "Main", so the pattern yields nothing for this item.
  const TCase cases[] = {
      {"an empty subfolder is the top of the storage", [&] { return SourceFile("top.wav"); }, "", pitUnknown,
       pitUnknown, "Main/top.wav"},
      {"a template subfolder is expanded", [&] { return SourceFile("t.wav"); }, "%a", pitJingle, pitJingle,
       "Main/t.wav"},
      {"a stream is stored without upload",
       [&] {
         const Ref<IStreamPlaylistItem> stream = CreateStreamPlaylistItem(fInstance);
         stream->SetURL("http://127.0.0.1:1/stream");
         const Ref<IPlaylistItem> item = Supports<IPlaylistItem>(stream);
         item->SetTitle("stream");
         return item;
       },
       "ignored", pitUnknown, pitUnknown, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Both settings are stored before Open, because each round builds a new dialog.
    fLibrary->SetConfigValue("ImportStorageSubfolder", c.Subfolder);
    fLibrary->SetConfigValue("ImportItemType", TEnum<TPlaylistItemType>::ToKey(c.Type));
    const Ref<IPlaylistItem> item = c.Item();
    // An unknown type in the settings means that the item keeps its own, so that is noted before
    // the import for the comparison below.
    const TPlaylistItemType own = item->GetItemType();
    Open({item}, fNews);
    fForm->ImportButton()->click();
    ASSERT_EQ(State(0), ifsOK) << Status(0).toStdString();
    // The item is fetched anew by the ID its entry received, so type and title come from the
    // library and not from the dialog's copy.
    const Ref<IPlaylistItem> stored = fLibrary->CreatePlaylistItem(fForm->Entries().GetItem(0)->GetDatabaseID());
    EXPECT_EQ(stored->GetItemType(), c.Expected == pitUnknown ? own : c.Expected);
    if (*c.StoredFile) {
      EXPECT_TRUE(QFile::exists(TempPath(c.StoredFile)));
    }
    // Items of earlier rounds stay in the folder, so the title is looked for among the others
    // instead of comparing the whole list.
    EXPECT_TRUE(TitlesIn(fNews).contains(stored->GetTitle()));
  }
}

// A failed entry shows its error, the next run tries only it again, and a done entry is never
// imported twice.
TEST_F(DBImportFilesGui, ASecondImportRetriesOnlyTheFailedEntries) {
  const Ref<IPlaylistItem> good = SourceFile("good.wav");
  const Ref<IPlaylistItem> late = SourceFile("late.wav");
  const QString lateFile = late->AsFile()->GetFilename();
  // The file goes after its item was created, so the entry is in the list as usual and fails
  // during the run. The entry before it must not be affected.
  QFile::remove(lateFile);
  Open({good, late}, fNews);
  fForm->ImportButton()->click();
  EXPECT_EQ(State(0), ifsOK);
  ASSERT_EQ(State(1), ifsError);
  EXPECT_TRUE(Status(1).startsWith("Error: ")) << Status(1).toStdString();
  // The same relative name brings the file back at the path the entry still holds.
  WriteTempFile("source/late.wav", "RIFF\x04\0\0\0WAVE");
  fForm->ImportButton()->click();
  EXPECT_EQ(State(1), ifsOK) << Status(1).toStdString();
  // A second import of the finished entry would list "good" twice.
  EXPECT_EQ(TitlesIn(fNews), QStringList({"Headlines", "good", "late"}));
}

// Stop cancels the step in progress: its entry is new again, no later entry starts and nothing of
// it reaches the library.
TEST_F(DBImportFilesGui, StopReturnsTheEntryToNew) {
  Open({SourceFile("a.wav"), SourceFile("b.wav")}, fNews);
  // Delivered at the first moment the run lets the window serve its events: the first upload.
  QMetaObject::invokeMethod(fForm.get(), [this] { fForm->ImportClick(); }, Qt::QueuedConnection);
  // The queued ImportClick arrives while this click's run is active, where it means stop and not
  // start. When click returns the run has ended, so the checks see the final state.
  fForm->ImportButton()->click();
  EXPECT_EQ(State(0), ifsNew);
  EXPECT_EQ(State(1), ifsNew);
  EXPECT_EQ(Status(0), "");
  // The cancelled upload must leave no file in the storage either.
  EXPECT_FALSE(QFile::exists(TempPath("Main/a.wav")));
  EXPECT_EQ(TitlesIn(fNews), QStringList({"Headlines"}));
  EXPECT_FALSE(fForm->DidAddSomething());
  EXPECT_EQ(fForm->ImportButton()->text(), "Import");
}

TEST_F(DBImportFilesGui, WithoutAStorageNothingStarts) {
  fLibrary->SetConfigValue("ImportStorage", "");
  Open({SourceFile("x.wav")}, fNews);
  try {
    // Called directly and not through the button, so the exception comes straight to the catch
    // below instead of passing through Qt's signal delivery.
    fForm->ImportClick();
    ADD_FAILURE() << "the import started";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "Destination storage was not specified.");
  }
  EXPECT_EQ(State(0), ifsNew);
}

// In replace mode an item of this library is replaced in place; one of no library becomes a new
// item in the preselected folder, whose box cannot be changed.
TEST_F(DBImportFilesGui, ReplaceModeReplacesOnlyThisLibrarysItems) {
  // The item to be replaced lies in another folder than the one the dialog is opened on, which
  // shows whether it stays where it is.
  const QString id = AddItem("Old", "", 1, fMusic);
  const Ref<IPlaylistItem> replacement = SourceFile("new.wav");
  // The library's unique ID and the database ID together mark the file as the new content of that
  // item. The second file has neither and is imported as new.
  replacement->SetDatabase(fLibrary->GetUniqueID());
  replacement->SetDatabaseID(id);
  replacement->SetTitle("Old");
  Open({replacement, SourceFile("other.wav")}, fNews, true);
  EXPECT_FALSE(fForm->FolderBox()->isEnabled());
  fForm->ImportButton()->click();
  ASSERT_EQ(State(0), ifsOK) << Status(0).toStdString();
  ASSERT_EQ(State(1), ifsOK) << Status(1).toStdString();
  // The ID is unchanged and the stored item is now a file, so it was replaced and not added again.
  EXPECT_EQ(fForm->Entries().GetItem(0)->GetDatabaseID(), id);
  EXPECT_TRUE(fLibrary->CreatePlaylistItem(id)->IsFile());
  // "Old" is missing here because the replaced item did not move to the preselected folder.
  EXPECT_EQ(TitlesIn(fNews), QStringList({"Headlines", "other"}));
}

// Closing is refused while a run is active.
TEST_F(DBImportFilesGui, CloseIsRefusedWhileRunning) {
  Open({SourceFile("c.wav")}, fNews);
  // Starts as true, so the test also fails if the queued close is never delivered.
  bool closedWhileRunning = true;
  int released = 0;
  // Counts the releases: a refused close must cause none, and the accepted one exactly one.
  fForm->OnRelease = [&](TDBImportFilesForm&) { ++released; };
  QMetaObject::invokeMethod(
      fForm.get(), [&] { closedWhileRunning = fForm->close(); }, Qt::QueuedConnection);
  fForm->ImportButton()->click();
  EXPECT_FALSE(closedWhileRunning);
  EXPECT_EQ(released, 0);
  EXPECT_TRUE(fForm->isVisible());
  // With the run over, the same call is accepted.
  EXPECT_TRUE(fForm->close());
  EXPECT_EQ(released, 1);
}

}  // namespace
