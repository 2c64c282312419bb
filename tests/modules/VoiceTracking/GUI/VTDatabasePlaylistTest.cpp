// A take saved from the database window's playlist page: the voice file is written, the voice goes
// in after A and the items of that library are marked customized.
#include "ModalAnswer.h"
#include "TVTRecorderTest.h"

#include "DB/GUI/TDBMainForm.h"
#include "DB/SQL/DBSchemaSetup.h"
#include "DB/SQL/TDBConnectionLite.h"
#include "modules/CoreGUI/TCoreGUIModule.h"
#include "modules/DBLite/GUI/TDBLiteModule.h"

#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Instance/IDatabaseList.h"

#include <QFile>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Lists the titles in playlist order, so one comparison checks both which items are there and
// where.
QStringList Titles(const Ref<IPlaylist>& iPlaylist) {
  QStringList titles;
  for (int index = 0; index < iPlaylist->GetCount(); ++index) titles << iPlaylist->GetItem(index)->GetTitle();
  return titles;
}

}  // namespace

// Adds a connected SQLite library to the recorder fixture, so that a take can travel the whole way
// from the recorder through the database window into a playlist loaded from that library.
class VTDatabasePlaylistGui : public TVTRecorderTest {
protected:
  std::vector<const TInstanceObjectClass*> InstanceModules() override {
    std::vector<const TInstanceObjectClass*> modules = TVTRecorderTest::InstanceModules();
    modules.push_back(&TCoreGUIModule::ClassInfo());
    modules.push_back(&TDBLiteModule::ClassInfo());
    return modules;
  }
  void SetUp() override {
    TVTRecorderTest::SetUp();
    if (HasFatalFailure()) return;
    const QString file = TempPath("library.trdb");
    // The schema is created over a temporary connection; the id it returns is then given to the
    // library's own connection to the same file.
    const QString id = CreateDBSchema(*TDBConnectionLite::CreateConnection(file, {}, {}), QStringLiteral("sqlite"));
    fLibrary = MakeRef<TDBConnectionLite>(fInstance);
    fLibrary->SetFilename(file);
    fLibrary->SetDatabaseID(id);
    fInstance->GetDatabases()->Add(fLibrary);
    // The connection is made before this returns, so the state can be checked at once.
    fLibrary->SetActiveSync();
    ASSERT_EQ(fLibrary->GetState(), dsConnected) << fLibrary->GetErrorMessage().toStdString();
  }
  void TearDown() override {
    // The recorder's callback uses the window, and the window uses the library, so they are taken
    // down in that order.
    fForm.reset();
    fWindow.reset();
    // SetUp may have ended before the library was made.
    if (fLibrary) fLibrary->SetActive(false);
    fLibrary = {};
    TVTRecorderTest::TearDown();
  }

  // Saving and loading must use the same slot time, or the window would not find the stored
  // playlist.
  static constexpr TDateTime kSlot = 46083 + 10 * kOneHour;  // Monday 2026-03-02 10:00
  Ref<TDBConnectionLite> fLibrary;
  std::unique_ptr<TDBMainForm> fWindow;
};

TEST_F(VTDatabasePlaylistGui, ASavedTakeGoesInAfterAAndMarksTheLibrarysItemsCustomized) {
  const Ref<IPlaylist> stored = CreatePlaylist(Instance());
  for (const char* title : {"A", "B", "C"}) stored->Add(Item(title, 20));
  // A belongs to this library, B to another one.
  stored->GetItem(0)->SetDatabase(fLibrary->GetUniqueID());
  stored->GetItem(1)->SetDatabase("{another library}");
  // The window loads its own copy from the database, so the later checks look at content and not
  // at this list; the items' database ids have to survive the round trip.
  fLibrary->SavePlaylist(kSlot, 0, stored);
  fWindow = std::make_unique<TDBMainForm>(nullptr, Instance(), fLibrary);
  fWindow->show();
  fWindow->ShowPlaylistPage();
  ASSERT_TRUE(fWindow->LoadSlot(0, true, kSlot));
  const Ref<IPlaylist> content = fWindow->PlaylistInfo().Content;
  ASSERT_EQ(Titles(content), QStringList({"A", "B", "C"}));
  // Both items are taken before the take is saved, because afterwards index 1 is the voice and B
  // has moved to index 2.
  const Ref<IPlaylistItem> a = content->GetItem(0);
  const Ref<IPlaylistItem> b = content->GetItem(1);

  TVTRecorderForm& recorder = Open(a, b);
  // Saving the take hands it to the window through this callback, which is what puts the voice
  // into the playlist and marks the items; its result goes back to the recorder.
  recorder.fOnSuccess = [this, a, b](TVTRecorderForm& iRecorder) { return fWindow->VoiceTrackDone(iRecorder, a, b); };
  recorder.edTitle->setText("Link");
  StartRecording(recorder);
  Record(300);
  recorder.DoAction(7);
  Deliver();
  // A voice that cannot be written is said in a message box.
  QString error;
  // The answer has to be prepared before Save, because a modal dialog would block the test inside
  // that call. If no dialog appears, the unused answer is dropped afterwards and error stays
  // empty.
  AnswerNextModal([&error](QWidget* iDialog) {
    error = DialogText(iDialog);
    ClickButton(iDialog, "OK");
  });
  recorder.Save();
  Deliver();
  ForgetUnusedModalAnswers();
  // Comparing the text, and not just whether there is one, puts the dialog's message into the
  // failure output.
  ASSERT_EQ(error.toStdString(), "");

  EXPECT_EQ(Titles(content), QStringList({"A", "Link", "B", "C"}));
  const Ref<IPlaylistItem> voice = content->GetItem(1);
  EXPECT_TRUE(voice->GetCustomized());
  EXPECT_TRUE(a->GetCustomized()) << "an item of this library";
  EXPECT_FALSE(b->GetCustomized()) << "an item of another one";
  EXPECT_DOUBLE_EQ(a->GetCuePosition(ptStartNext), 10) << "A took the take's version";
  // The voice was written before anything changed, and the window has a change to save.
  const QString written = recorder.fFinalItemMic->GetFilename();
  EXPECT_FALSE(written.startsWith("ram:")) << written.toStdString();
  EXPECT_TRUE(QFile::exists(written)) << written.toStdString();
  EXPECT_TRUE(fWindow->PlaylistInfo().IsModified());
}
