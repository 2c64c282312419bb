/*
 * Runs the playlist editor page on a real instance and checks when its actions are enabled, how
 * files and network addresses are added, and how loading replaces the items. The page edits the
 * playlist given to SetList in place, so the tests read the results from their own reference.
 * Dialogs block the call that opens them, so AnswerNextModal is armed before each action that
 * opens one.
 */
#include "ModalAnswer.h"

#include "GUI/Editors/TEditPlaylistItemForm.h"
#include "GUI/Editors/TPlaylistEditorForm.h"
#include "GUI/Editors/TTextPlaylistTreeView.h"
#include "modules/Core/TCoreModule.h"
#include "modules/CoreGUI/TCoreGUIModule.h"

#include "Classes/Instance/TInstanceTest.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/PlaylistFileOperations.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IFactory.h"

#include <QAction>
#include <QDialog>
#include <QFileDialog>
#include <QMenu>

#include <gtest/gtest.h>

#include <memory>

class PlaylistEditorPageGui : public TInstanceTest {
protected:
  void SetUp() override {
    TInstanceTest::SetUp();
    // Written before the instance is created, so the configuration file is already there when the
    // modules start.
    WriteTempFile("config/Trevalon.ini", "");
    CreateInstance({&TCoreModule::ClassInfo(), &TCoreGUIModule::ClassInfo()})->Initialize();
    // The file test below adds .wav files, so the extension has to be known as audio.
    fInstance->GetFactory()->RegisterAudioFileExtension(QStringLiteral("wav"));
    fPage.reset(TPlaylistEditorForm::Create(nullptr, fInstance, QStringLiteral("ExternalDBTemplateItemEdit")));
    fPlaylist = CreatePlaylist(fInstance);
    // As its host shows it: the dialogs it opens are then the active modal windows.
    fPage->show();
  }
  void TearDown() override {
    // The page holds the instance and must go before the base fixture takes it down.
    fPage.reset();
    TInstanceTest::TearDown();
  }
  Ref<IPlaylistItem> Silence(const QString& iTitle) {
    const Ref<IPlaylistItem> item = CreateSilencePlaylistItem(fInstance);
    item->SetTitle(iTitle);
    return item;
  }
  // A null list gives no titles, as the loop tests the reference before each use.
  static QStringList Titles(const Ref<IPlaylist>& iList) {
    QStringList titles;
    for (int i = 0; iList && i < iList->GetCount(); ++i) titles.append(iList->GetItem(i)->GetTitle());
    return titles;
  }

  std::unique_ptr<TPlaylistEditorForm> fPage;
  Ref<IPlaylist> fPlaylist;
};

TEST_F(PlaylistEditorPageGui, LoadAndSaveNeedAPlaylistAndFilesComeFirstInTheAddMenu) {
  EXPECT_FALSE(fPage->acLoad->isEnabled());
  EXPECT_FALSE(fPage->acSaveAs->isEnabled());
  fPage->SetList(fPlaylist);
  EXPECT_TRUE(fPage->acLoad->isEnabled());
  EXPECT_TRUE(fPage->acSaveAs->isEnabled());
  EXPECT_EQ(fPage->Playlist().Get(), fPlaylist.Get());
  const QList<QAction*> entries = fPage->mnuAdd->actions();
  // An assertion that ends the test, because the entries are indexed next. More than three means
  // that something follows the separator.
  ASSERT_GT(entries.size(), 3);
  EXPECT_EQ(entries[0]->text(), "File(s)...");
  EXPECT_EQ(entries[1]->text(), "File on HTTP/FTP server...");
  EXPECT_TRUE(entries[2]->isSeparator());
  fPage->SetList(nullptr);
  EXPECT_FALSE(fPage->acLoad->isEnabled());
}

TEST_F(PlaylistEditorPageGui, FilesAreAppendedInTheirOrderAfterTheLastItem) {
  fPlaylist->Add(Silence("First"));
  fPage->SetList(fPlaylist);
  const Ref<IStrings> files = fInstance->GetFactory()->CreateStrings();
  // Deliberately out of alphabetical order, so that any sorting on the way would show. The content
  // is no real audio; the expected titles are the file names without their extension.
  for (const char* name : {"c.wav", "a.wav", "b.wav"}) files->Add(WriteTempFile(name, "x"));
  fPage->InsertFiles(files);
  EXPECT_EQ(Titles(fPlaylist), QStringList({"First", "c", "a", "b"}));
}

TEST_F(PlaylistEditorPageGui, ANetworkFileIsAddedOnlyWhenItsDialogIsConfirmed) {
  fPage->SetList(fPlaylist);
  struct TCase {
    const char* URL;
    bool Asked;
    bool Confirm;
    int Count;
  };
  // The cases share one playlist that is not emptied, so the counts build on each other: 0 for no
  // address, 0 after Cancel, 1 after OK.
  for (const TCase& test : {TCase{"", false, false, 0}, TCase{"http://127.0.0.1/news.mp3", true, false, 0},
                            TCase{"http://127.0.0.1/news.mp3", true, true, 1}}) {
    SCOPED_TRACE(test.URL);
    bool asked = false;
    // Armed just when a dialog is due; an answer left waiting would outlive its case.
    if (test.Asked)
      AnswerNextModal([&](QWidget* iDialog) {
        auto* dialog = dynamic_cast<TEditPlaylistItemForm*>(iDialog);
        ASSERT_NE(dialog, nullptr);
        // Proves two things at once: that the dialog appeared, and that it treats the item as a
        // new one.
        asked = dialog->IsNew();
        test.Confirm ? dialog->btnOkClick() : dialog->btnCancelClick();
      });
    fPage->InsertNetworkFile(test.URL);
    EXPECT_EQ(asked, test.Asked);
    EXPECT_EQ(fPlaylist->GetCount(), test.Count);
  }
}

TEST_F(PlaylistEditorPageGui, LoadingAFileReplacesTheItems) {
  const Ref<IPlaylist> saved = CreatePlaylist(fInstance);
  saved->Add(Silence("Loaded 1"));
  saved->Add(Silence("Loaded 2"));
  SavePlaylistToFile(fInstance, saved, TempPath("saved.trp"));
  fPlaylist->Add(Silence("Old"));
  fPage->SetList(fPlaylist);
  // A cancelled file choice changes nothing.
  AnswerNextModal([](QWidget* iDialog) { static_cast<QDialog*>(iDialog)->reject(); });
  fPage->acLoadExecute();
  // The answer is used up by this dialog, so the second load needs its own.
  EXPECT_EQ(Titles(fPlaylist), QStringList({"Old"}));
  AnswerNextModal([&](QWidget* iDialog) {
    auto* chooser = qobject_cast<QFileDialog*>(iDialog);
    ASSERT_NE(chooser, nullptr);
    chooser->selectFile(TempPath("saved.trp"));
    // accept() is protected in QFileDialog but public in QDialog; the call through the base still
    // reaches the file dialog's own version.
    static_cast<QDialog*>(chooser)->accept();
  });
  fPage->acLoadExecute();
  // "Old" is gone, so the load replaces instead of appending, and it does so in the very playlist
  // the page was given.
  EXPECT_EQ(Titles(fPlaylist), QStringList({"Loaded 1", "Loaded 2"}));
}
