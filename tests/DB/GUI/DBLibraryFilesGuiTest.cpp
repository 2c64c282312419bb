#include "TDBLibraryGuiTest.h"

#include "DB/GUI/TDBImportFilesForm.h"
#include "DB/GUI/TDBImportFilesPlaylist.h"
#include "DB/GUI/TDBImportPreviewForm.h"
#include "DB/GUI/TDBMainForm.h"

#include "ModalAnswer.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Instance/IFactory.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The database window's commands on audio files, on the library of SQLite whose storage "Main" is
// a temporary folder and whose storage "Web" is a URL.
class DBLibraryFilesGui : public TDBLibraryGuiTest {
protected:
  void SetUp() override {
    TDBLibraryGuiTest::SetUp();
    fInstance->GetFactory()->RegisterAudioFileExtension("wav");
    ASSERT_TRUE(QDir().mkpath(TempPath("Main")));
    const Ref<IPersistentObject> web = CreatePersistentObject();
    web->SetString("Name", "Web");
    web->SetString("Description", {});
    web->SetString("DefaultLocation", "http://127.0.0.1:1/files/");
    fWeb = fLibrary->ProcessRequest("POST", "/storages", {}, web, {})->AsObject()->FindString("ID", {});
    fLibrary->SetActive(false);
    fLibrary->SetActiveSync();
    fForm = std::make_unique<TDBMainForm>(nullptr, fInstance, fLibrary);
  }
  void TearDown() override {
    fForm.reset();
    TDBLibraryGuiTest::TearDown();
  }
  // A file item of the library whose file lies in the storage.
  Ref<IPlaylistItem> StoredFile(const QString& iName) {
    const QString path = WriteTempFile("Main/" + iName, "RIFF");
    const Ref<IPlaylistItem> item = Supports<IPlaylistItem>(CreateFilePlaylistItem(fInstance, path, {}));
    item->SetTitle(iName);
    return fLibrary->SavePlaylistItemEx(item, TDBSaveOptions{soAddItem, soForceFolder}, fMusic);
  }
  // Answers the next file dialog with the file, then the message boxes in turn with the buttons;
  // the boxes' texts are collected.
  void Answer(const QString& iFile, QStringList iButtons = {}) {
    AnswerNextModal([this, iFile, iButtons](QWidget* iDialog) {
      if (!iButtons.isEmpty()) Buttons(iButtons);
      auto* dialog = qobject_cast<QFileDialog*>(iDialog);
      ASSERT_TRUE(dialog) << DialogText(iDialog).toStdString();
      dialog->selectFile(iFile);
      QMetaObject::invokeMethod(dialog, "accept");
    });
  }
  void Buttons(QStringList iButtons) {
    if (iButtons.isEmpty()) return;
    AnswerNextModal([this, iButtons](QWidget* iDialog) mutable {
      const QString button = iButtons.takeFirst();
      fMessages.append(DialogText(iDialog));
      Buttons(iButtons);
      ClickButton(iDialog, button);
    });
  }

  QString fWeb;
  QStringList fMessages;
  std::unique_ptr<TDBMainForm> fForm;
};

// A dummy on a file of this library is refused with that item's ID; one on a new file inside a
// storage is stored at once, without the upload dialog.
TEST_F(DBLibraryFilesGui, ADummyTakesOnlyAFileThatIsNoItemYet) {
  const QString known = StoredFile("known.wav")->GetDatabaseID();
  const QString dummyID = AddItem("Dummy", "", 10, fMusic);
  Ref<IPlaylistItem> replacement;
  Answer(TempPath("Main/known.wav"), {"OK"});
  EXPECT_FALSE(fForm->ReplaceByFile(fLibrary->CreatePlaylistItem(dummyID), replacement));
  ASSERT_EQ(fMessages.size(), 1);
  EXPECT_TRUE(fMessages[0].endsWith("(ID: " + known + ").")) << fMessages[0].toStdString();
  EXPECT_FALSE(fLibrary->CreatePlaylistItem(dummyID)->IsFile());

  WriteTempFile("Main/fresh.wav", "RIFF");
  Answer(TempPath("Main/fresh.wav"));
  ASSERT_TRUE(fForm->ReplaceByFile(fLibrary->CreatePlaylistItem(dummyID), replacement));
  const Ref<IPlaylistItem> stored = fLibrary->CreatePlaylistItem(dummyID);
  ASSERT_TRUE(stored->IsFile());
  EXPECT_EQ(stored->AsFile()->GetFilename(), TempPath("Main/fresh.wav"));
  EXPECT_EQ(stored->GetTitle(), "Dummy");
}

// The archive copy is recorded only in the attribute the database names, before earlier copies.
TEST_F(DBLibraryFilesGui, ACopyIsRecordedInTheArchiveAttribute) {
  struct TCase {
    const char* Attribute;
    const char* Previous;
    QString Expected;
  };
  const TCase cases[] = {
      {"", "", ""},
      {"Archived", "", TempPath("copy1.wav")},
      {"Archived", "/old/a.wav", TempPath("copy2.wav") + "\r/old/a.wav"},
  };
  int number = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Attribute);
    fLibrary->SetConfigValue("ArchivedFilenamesAttribute", c.Attribute);
    const Ref<IPlaylistItem> item = StoredFile(QStringLiteral("song%1.wav").arg(number));
    item->GetAttributes()->SetValue("Archived", c.Previous);
    const QString copy = TempPath(QStringLiteral("copy%1.wav").arg(number++));
    Answer(copy);
    ASSERT_TRUE(fForm->SaveCopyOfFile(item));
    EXPECT_TRUE(QFile::exists(copy));
    EXPECT_EQ(item->GetAttributes()->GetValue("Archived"), c.Expected.isEmpty() ? QString(c.Previous) : c.Expected);
  }
}

// Converting into a dummy: a URL item cannot be copied and stays; a failing save keeps the file;
// otherwise the dummy is stored and the file deleted.
TEST_F(DBLibraryFilesGui, ConvertingIntoADummyKeepsTheFileUntilTheDummyIsStored) {
  const Ref<IPlaylistItem> remote = Supports<IPlaylistItem>(CreateFilePlaylistItem(fInstance, "http://127.0.0.1:1/a.wav", {}));
  remote->SetTitle("remote");
  const QString remoteID = fLibrary->SavePlaylistItemEx(remote, TDBSaveOptions{soAddItem, soForceFolder}, fMusic)
                               ->GetDatabaseID();
  Ref<IPlaylistItem> dummy;
  Buttons({"Yes", "OK"});
  EXPECT_FALSE(fForm->ConvertToDummy(fLibrary->CreatePlaylistItem(remoteID), dummy));
  EXPECT_EQ(fMessages.value(1), "Operation only supported for local files.");
  EXPECT_TRUE(fLibrary->CreatePlaylistItem(remoteID)->IsFile());

  const Ref<IPlaylistItem> orphan = StoredFile("orphan.wav");
  fLibrary->DeleteItemByID(orphan->GetDatabaseID());
  Buttons({"No", "Yes"});
  EXPECT_THROW(fForm->ConvertToDummy(orphan, dummy), Exception);
  EXPECT_TRUE(QFile::exists(TempPath("Main/orphan.wav")));

  const Ref<IPlaylistItem> song = StoredFile("song.wav");
  Buttons({"No", "Yes"});
  ASSERT_TRUE(fForm->ConvertToDummy(song, dummy));
  EXPECT_FALSE(QFile::exists(TempPath("Main/song.wav")));
  const Ref<IPlaylistItem> stored = fLibrary->CreatePlaylistItem(song->GetDatabaseID());
  EXPECT_FALSE(stored->IsFile());
  EXPECT_EQ(stored->GetTitle(), "song.wav");
}

TEST_F(DBLibraryFilesGui, AURLStorageIsNotSynchronisable) {
  try {
    fForm->OpenStorageSync(fWeb);
    ADD_FAILURE() << "opened";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "The storage http://127.0.0.1:1/files/ is not a directory and cannot be synchronized.");
  }
  EXPECT_TRUE(fForm->SyncForms().empty());
}

// The library's import formats are offered in the file dialog; cancelling it imports nothing and
// opens no preview.
TEST_F(DBLibraryFilesGui, ACancelledImportFileImportsNothing) {
  const QString id = AddItem("Before", "", 5, fMusic);
  QStringList filters;
  AnswerNextModal([&filters](QWidget* iDialog) {
    auto* dialog = qobject_cast<QFileDialog*>(iDialog);
    ASSERT_TRUE(dialog) << DialogText(iDialog).toStdString();
    filters = dialog->nameFilters();
    dialog->reject();
  });
  fForm->LibraryImportExecute();
  EXPECT_TRUE(filters.join('|').contains("CSV")) << filters.join('|').toStdString();
  EXPECT_FALSE(QApplication::activeModalWidget());
  EXPECT_EQ(fLibrary->CreatePlaylistItem(id)->GetTitle(), "Before");
}

// The import preview decides what is saved: the modified items always, the new ones into the
// chosen folder with the chosen type when "Add ..." is ticked.
TEST_F(DBLibraryFilesGui, ImportedItemsAreSavedAsThePreviewSays) {
  const QString id = AddItem("Before", "", 5, fMusic);
  const Ref<IPlaylist> modified = CreatePlaylist(fInstance);
  const Ref<IPlaylistItem> changed = fLibrary->CreatePlaylistItem(id);
  changed->SetTitle("After");
  modified->Add(changed);
  const Ref<IPlaylist> added = CreatePlaylist(fInstance);
  const Ref<IPlaylistItem> fresh = CreateDummyPlaylistItem(fInstance);
  fresh->SetTitle("Fresh");
  added->Add(fresh);
  AnswerNextModal([this](QWidget* iDialog) {
    auto* preview = dynamic_cast<TDBImportPreviewForm*>(iDialog);
    ASSERT_TRUE(preview);
    preview->cbAddNew->setChecked(true);
    preview->cbFolder->setCurrentIndex(preview->cbFolder->findData(fNews));
    preview->cbItemType->setCurrentIndex(int(pitJingle));
    ClickButton(iDialog, "OK");
  });
  fForm->SaveImportedItems(modified, added);
  EXPECT_EQ(fLibrary->CreatePlaylistItem(id)->GetTitle(), "After");
  const Ref<IStrings> parameters = MakeRef<TStringsAdapter>();
  parameters->Add("folder=" + fNews);
  const Ref<IPersistentArray> news = fLibrary->ProcessRequest("GET", "/items", parameters, {}, {})->AsArray();
  QStringList titles;
  for (int i = 0; i < news->GetCount(); ++i) titles.append(news->GetItem(i)->AsObject()->FindString("Title", {}));
  EXPECT_TRUE(titles.contains("Fresh")) << titles.join(", ").toStdString();
}

// A voice track recorded on the playlist page opens in an import files window, in the station's
// voice-track folder, only when the database asks for it.
TEST_F(DBLibraryFilesGui, ARecordedVoiceTrackOpensInTheImportWindowWhenTheDatabaseAsksForIt) {
  fLibrary->SetStationConfigValue("VoiceTrackImportFolder", fMusic);
  for (const bool asked : {false, true}) {
    SCOPED_TRACE(asked ? "asked" : "not asked");
    TDBOptions options = fLibrary->GetOptions();
    if (asked)
      options += TDBOptions{dboImportVoiceTracks};
    else
      options -= TDBOptions{dboImportVoiceTracks};
    fLibrary->SetOptions(options);
    const Ref<IPlaylistItem> voiceTrack =
        Supports<IPlaylistItem>(CreateFilePlaylistItem(fInstance, WriteTempFile("voice.wav", "RIFF"), {}));
    fForm->ImportRecordedVoiceTrack(voiceTrack);
    ASSERT_EQ(fForm->ImportFilesForms().size(), asked ? 1u : 0u);
    if (!asked) continue;
    TDBImportFilesForm& window = *fForm->ImportFilesForms().front();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.SelectedFolder(), fMusic);
    ASSERT_EQ(window.Entries().GetCount(), 1);
    EXPECT_EQ(window.Entries().GetItem(0).Get(), voiceTrack.Get());
    window.close();
  }
}

}  // namespace
