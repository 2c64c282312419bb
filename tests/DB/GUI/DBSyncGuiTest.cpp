/*
 * Runs the storage synchronisation window against a SQLite library and temporary folders. A test
 * calls Storage() to put files on disk and items in the library, passes the returned ID to Open(),
 * which shows the window and waits for its scan, and then works the lists and buttons and checks
 * rows, status text and library content. The window and the library connection are shared through
 * the fixture, and the window has to go before the connection is switched off or torn down. The
 * connection is a subclass that can be told to throw, so that a failing scan can be tested too.
 */
#include "TDBLibraryGuiTest.h"

#include "DB/GUI/TDBSyncForm.h"

#include "ModalAnswer.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Instance/IFactory.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

// The library, whose list of a storage's files can be made to fail.
class TScanFailingLibrary : public TDBConnectionLite {
public:
  using TDBConnectionLite::TDBConnectionLite;

  // The flag is checked before the base call, so a failing listing leaves both output lists
  // untouched. The exception's text is what the failed-scan test expects as the status message.
  void GetFilenamesForStorage(const QString& iStorage, Ref<IStrings>& oFilenames, Ref<IStrings>& oIDs) override {
    if (FailScan) throw Exception("The storage's files cannot be listed.");
    TDBConnectionLite::GetFilenamesForStorage(iStorage, oFilenames, oIDs);
  }

  // Atomic, so that a scan on another thread can read it without a data race while the test sets
  // it. As long as it is false the class behaves like its base.
  std::atomic<bool> FailScan{false};
};

// The synchronisation of storages on the library of SQLite, each storage a temporary folder.
class DBSyncGui : public TDBLibraryGuiTest {
protected:
  // Keeps a reference of the derived type beside the returned one, because FailScan cannot be
  // reached through the base type.
  Ref<TDBConnectionLite> CreateLibraryConnection() override {
    fScanFailing = MakeRef<TScanFailingLibrary>(fInstance);
    return fScanFailing;
  }
  // The base comes first, since it provides fInstance. The extension has to be registered for the
  // scan to take the tests' .wav files; "notes.txt" in the Recycle case shows that other files are
  // passed over.
  void SetUp() override {
    TDBLibraryGuiTest::SetUp();
    fInstance->GetFactory()->RegisterAudioFileExtension("wav");
  }
  // The window goes first because it was given the library and the instance, then the extra
  // reference to the connection is dropped, and the base cleans up last.
  void TearDown() override {
    fForm.reset();
    fScanFailing = {};
    TDBLibraryGuiTest::TearDown();
  }
  // A new storage in its own folder, with the files on disk and items for the stored names.
  QString Storage(const QString& iName, const QStringList& iOnDisk, const QStringList& iInLibrary) {
    const Ref<IPersistentObject> storage = CreatePersistentObject();
    storage->SetString("Name", iName);
    storage->SetString("Description", {});
    storage->SetString("DefaultLocation", TempPath(iName));
    const QString id = fLibrary->ProcessRequest("POST", "/storages", {}, storage, {})->AsObject()->FindString("ID", {});
    // Made even when iOnDisk is empty, so that the storage's location exists. This is an EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(QDir().mkpath(TempPath(iName)));
    for (const QString& file : iOnDisk) WriteTempFile(iName + "/" + file, "RIFF");
    // Reconnects once the storage exists, so that the items below are saved through a connection
    // opened with it in place.
    fLibrary->SetActive(false);
    fLibrary->SetActiveSync();
    for (const QString& file : iInLibrary) {
      // The path is built whether or not the file was written above. A name in iInLibrary but not
      // in iOnDisk thus becomes an item without a file, which the scan should report as missing.
      const Ref<IPlaylistItem> item =
          Supports<IPlaylistItem>(CreateFilePlaylistItem(fInstance, TempPath(iName + "/" + file), {}));
      item->SetTitle(file);
      fLibrary->SavePlaylistItemEx(item, TDBSaveOptions{soAddItem, soForceFolder}, fNews);
    }
    return id;
  }
  // Returns void because ASSERT_TRUE needs it; a timeout leaves this method but not the calling
  // test. A new window is built before the assignment destroys an old one, so tests that open
  // twice reset fForm first.
  void Open(const QString& iStorage) {
    fForm = std::make_unique<TDBSyncForm>(nullptr, fInstance, fLibrary, iStorage);
    fForm->show();
    ASSERT_TRUE(WaitFor([&] { return !fForm->IsScanning(); }));
  }
  // The texts come in view order, so comparing them checks the sorting as well.
  static QStringList Rows(const QListWidget& iView) {
    QStringList rows;
    for (int row = 0; row < iView.count(); ++row) rows.append(iView.item(row)->text());
    return rows;
  }
  // The subfolders' names of a folder.
  QStringList Subfolders(const QString& iParent) {
    QStringList names;
    const Ref<IPersistentArray> folders = fLibrary->GetFolders(iParent);
    for (int i = 0; i < folders->GetCount(); ++i) names.append(folders->GetItem(i)->AsObject()->FindString("Name", {}));
    return names;
  }
  // Gives the first match, or an empty string when no subfolder has the name.
  QString SubfolderID(const QString& iParent, const QString& iName) {
    const Ref<IPersistentArray> folders = fLibrary->GetFolders(iParent);
    for (int i = 0; i < folders->GetCount(); ++i)
      if (folders->GetItem(i)->AsObject()->FindString("Name", {}) == iName)
        return folders->GetItem(i)->AsObject()->FindString("ID", {});
    return {};
  }

  Ref<TScanFailingLibrary> fScanFailing;
  std::unique_ptr<TDBSyncForm> fForm;
};

// What the scan lists as new and as missing.
TEST_F(DBSyncGui, TheScanComparesDiskAndLibrary) {
  struct TCase {
    const char* Name;
    QStringList OnDisk;
    QStringList InLibrary;
    QStringList New;
    QStringList Missing;
  };
  // In "Exclude" the marker file at the top hides the whole tree, so a.wav counts as missing
  // although it is on disk. In "ExcludeThis" the marker hides Sub/x.wav but not the deeper
  // Sub/Deep/y.wav. "LetterCase" matches names that differ only in case, and of the six files in
  // "Recycle" only n.wav is listed.
  const TCase cases[] = {
      {"Exclude", {"Trevalon-exclude.txt", "a.wav", "Sub/b.wav"}, {"a.wav"}, {}, {"a.wav"}},
      {"ExcludeThis",
       {"Sub/Trevalon-exclude-this.txt", "Sub/x.wav", "Sub/Deep/y.wav"},
       {"Sub/x.wav"},
       {"Sub/Deep/y.wav"},
       {"Sub/x.wav"}},
      {"LetterCase", {"Folder/SONG.wav"}, {"folder/song.wav"}, {}, {}},
      {"Recycle",
       {"$RECYCLE.BIN/r.wav", "$Recycle.Bin/s.wav", ".AppleDouble/d.wav", "._hidden.wav", "n.wav", "notes.txt"},
       {},
       {"n.wav"},
       {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Open(Storage(c.Name, c.OnDisk, c.InLibrary));
    EXPECT_EQ(Rows(*fForm->NewFiles()), c.New);
    EXPECT_EQ(Rows(*fForm->MissingFiles()), c.Missing);
    EXPECT_EQ(fForm->StatusMessage(), QStringLiteral("Scan complete, %1 files are new, %2 are missing.")
                                          .arg(c.New.size())
                                          .arg(c.Missing.size()));
    // Every row starts selected.
    EXPECT_EQ(fForm->SelectAllNew()->checkState(), c.New.isEmpty() ? Qt::Unchecked : Qt::Checked);
    // Closes the window before the next round's Storage() switches the library off and on again.
    fForm.reset();
  }
}

// With "Preserve folder structure" A\B\x.wav and A\y.wav make A below the chosen folder and B below
// A, each once.
TEST_F(DBSyncGui, PreservingTheFolderStructureMakesEachFolderOnce) {
  Open(Storage("Tree", {"A/B/x.wav", "A/y.wav"}, {}));
  // The box is searched by folder ID, which is its item data, not by the text shown.
  fForm->FolderBox()->setCurrentIndex(fForm->FolderBox()->findData(fMusic));
  fForm->PreserveFolderStructure()->setChecked(true);
  fForm->ImportButton()->click();
  // Only the start is compared, because the time taken follows.
  EXPECT_TRUE(fForm->StatusMessage().startsWith("Import complete. 2 files were imported (0 errors) in "))
      << fForm->StatusMessage().toStdString();
  // "Rock" was there before the import; "A" is the one folder added at this level.
  EXPECT_EQ(Subfolders(fMusic), QStringList({"A", "Rock"}));
  const QString a = SubfolderID(fMusic, "A");
  EXPECT_EQ(Subfolders(a), QStringList({"B"}));
  // The path is relative to the storage and ends in a slash. After the import it has to lead to
  // the B already made; the check above makes sure that this B exists.
  EXPECT_EQ(fForm->FolderForDirectory("A/B/"), SubfolderID(a, "B"));
  EXPECT_EQ(fForm->NewFiles()->count(), 0);
}

TEST_F(DBSyncGui, PreservingTheFolderStructureRefusesUnsorted) {
  Open(Storage("Unsorted", {"A/x.wav"}, {}));
  fForm->FolderBox()->setCurrentIndex(fForm->FolderBox()->findData("unsorted"));
  fForm->PreserveFolderStructure()->setChecked(true);
  QString message;
  // Has to be set up before the click, which does not return until the dialog is answered.
  AnswerNextModal([&](QWidget* iDialog) {
    message = DialogText(iDialog);
    ClickButton(iDialog, "OK");
  });
  fForm->ImportButton()->click();
  EXPECT_TRUE(message.contains("does not work with the \"Unsorted\" folder")) << message.toStdString();
  // The row is still there, so the refusal came before the file was imported.
  EXPECT_EQ(fForm->NewFiles()->count(), 1);
}

// Escape during an import stops before the next file.
TEST_F(DBSyncGui, EscapeStopsTheImport) {
  Open(Storage("Escape", {"1.wav", "2.wav"}, {}));
  // Queued, so that the key arrives when the running import handles events. Sent directly, it
  // would come before the import had begun. The first file is then already done, which leaves
  // 2.wav in the list.
  QMetaObject::invokeMethod(
      fForm.get(),
      [this] {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(fForm.get(), &escape);
      },
      Qt::QueuedConnection);
  fForm->ImportButton()->click();
  EXPECT_TRUE(fForm->StatusMessage().startsWith("Import canceled. 1 files were imported (0 errors) in "))
      << fForm->StatusMessage().toStdString();
  EXPECT_EQ(Rows(*fForm->NewFiles()), QStringList({"2.wav"}));
  // Escape ended the import but did not close the window.
  EXPECT_TRUE(fForm->isVisible());
}

// A file that fails keeps its row with the error icon; double-click shows its message.
TEST_F(DBSyncGui, AFailedFileKeepsItsRowAndItsError) {
  Open(Storage("Failing", {"f.wav"}, {}));
  fForm->FolderBox()->setCurrentIndex(fForm->FolderBox()->findData(fNews));
  // The target folder is deleted after it was chosen in the box, so the import goes to a folder
  // the library no longer has and fails.
  fLibrary->ProcessRequest("DELETE", "/folders/" + fNews, {}, {}, {});
  QString summary;
  AnswerNextModal([&](QWidget* iDialog) {
    summary = DialogText(iDialog);
    ClickButton(iDialog, "OK");
  });
  fForm->ImportButton()->click();
  EXPECT_TRUE(summary.startsWith("1 errors were found during import.")) << summary.toStdString();
  ASSERT_EQ(fForm->NewFiles()->count(), 1);
  EXPECT_FALSE(fForm->NewFileError(0).isEmpty());
  EXPECT_FALSE(fForm->NewFiles()->item(0)->icon().isNull());
}

// A scan that fails shows its error and ends: the window is usable again.
TEST_F(DBSyncGui, AFailedScanShowsItsErrorAndEnds) {
  const QString id = Storage("Broken", {"a.wav"}, {});
  // Set before the window opens, since the scan starts with it. Open() also checks that the failed
  // scan stops reporting itself as running.
  fScanFailing->FailScan = true;
  Open(id);
  EXPECT_EQ(fForm->StatusMessage(), "The storage's files cannot be listed.");
  EXPECT_TRUE(fForm->NewFiles()->isEnabled());
  EXPECT_TRUE(fForm->close());
}

// Deleting the missing items and fixing a renamed file.
TEST_F(DBSyncGui, MissingItemsAreDeletedOrGetTheRenamedFile) {
  const QString storage = Storage("Renamed", {"new name.wav"}, {"old name.wav", "gone.wav"});
  Open(storage);
  fForm->NewFiles()->item(0)->setSelected(true);
  // Rows start selected, so the missing list is cleared first to leave one new file paired with
  // one missing item.
  fForm->MissingFiles()->clearSelection();
  fForm->MissingFiles()->item(1)->setSelected(true);  // "old name.wav", sorted after "gone.wav"
  ASSERT_TRUE(fForm->FixRenamedButton()->isEnabled());
  fForm->FixRenamedButton()->click();
  EXPECT_EQ(Rows(*fForm->MissingFiles()), QStringList({"gone.wav"}));
  EXPECT_EQ(fForm->NewFiles()->count(), 0);
  fForm->MissingFiles()->selectAll();
  AnswerNextModal([](QWidget* iDialog) { ClickButton(iDialog, "Yes"); });
  fForm->DeleteButton()->click();
  EXPECT_EQ(fForm->MissingFiles()->count(), 0);
  EXPECT_EQ(fForm->StatusMessage(), "1 items deleted");
  fForm.reset();
  // A new scan finds disk and library in step.
  Open(storage);
  EXPECT_EQ(Rows(*fForm->NewFiles()), QStringList());
  EXPECT_EQ(Rows(*fForm->MissingFiles()), QStringList());
}

}  // namespace
