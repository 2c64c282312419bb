/*
 * Checks playlist routines that work through windows, the clipboard or files: the error check with
 * its progress window, the prompt for a stream address, copying a playlist, and building one from
 * files. Dialogs that block are answered by a callback armed beforehand, while the progress window
 * stays open after its routine returns and is read and closed by the fixture. Expected results are
 * compared as titles, messages or lists of lines.
 */
#include "ModalAnswer.h"
#include "TPlaylistTest.h"

#include "GUI/Clipboard.h"
#include "GUI/PlaylistRoutines.h"
#include "GUI/TProgressForm.h"

#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistStorage.h"
#include "Playlist/IStreamPlaylistItems.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/TFilePlaylistItem.h"
#include "Playlist/TStreamPlaylistItem.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Instance/IFactory.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPushButton>

#include <gtest/gtest.h>

class TPlaylistRoutinesGui : public TPlaylistTest {
protected:
  void SetUp() override {
    TPlaylistTest::SetUp();
    QDir().mkpath(Instance()->GetConfigFolder());
  }
  static QStringList Lines(const Ref<IStrings>& iStrings) {
    QStringList lines;
    // A null list gives no lines, so a clipboard without files fails the comparison instead of
    // crashing the test.
    for (int i = 0; iStrings && i < iStrings->GetCount(); ++i) lines.append(iStrings->GetItem(i));
    return lines;
  }
  // The messages of the progress window left open, which is then closed.
  static QString CloseProgressWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* form = dynamic_cast<TProgressForm*>(widget); form && form->isVisible()) {
        // The messages are copied out before the click that closes the form.
        const QString messages = form->Messages();
        form->CancelButton().click();
        return messages;
      }
    // Matches none of the expected messages, so a missing window shows up in the failure text.
    return "no window";
  }
};

TEST_F(TPlaylistRoutinesGui, TheErrorCheckLeavesItsWindowOpenWithTheResult) {
  const Ref<IPlaylist> playlist = CreatePlaylist(Instance());
  playlist->Add(Dummy("Fine"));
  const Ref<IPlaylistItem> broken = Cueable("Broken", 60);
  // Only this item carries the error option, so the check has to name it and count 1, leaving Fine
  // out.
  broken->SetOptions({pioErrorCheckError});
  playlist->Add(broken);
  CheckPlaylistWithProgress(Instance(), playlist);
  const QString messages = CloseProgressWindow();
  EXPECT_TRUE(messages.contains("Broken")) << messages.toStdString();
  EXPECT_TRUE(messages.endsWith("Error check completed, 1 errors found")) << messages.toStdString();

  // An empty playlist still gets its window and its closing message.
  CheckPlaylistWithProgress(Instance(), CreatePlaylist(Instance()));
  EXPECT_EQ(CloseProgressWindow(), "Error check completed, no errors found");
}

TEST_F(TPlaylistRoutinesGui, OnlyStreamItemsAreAskedForTheirAddress) {
  // No answer is armed here: an item that is no stream has to return true without a dialog, which
  // nobody would close.
  EXPECT_TRUE(InputStreamURL(Instance(), Cueable("Song", 60)));

  const Ref<IStreamPlaylistItem> stream = MakeRef<TStreamPlaylistItem>(Instance());
  AnswerNextModal([](QWidget* iDialog) {
    iDialog->findChild<QComboBox*>()->setEditText("http://radio.example/live");
    ClickButton(iDialog, "OK");
  });
  EXPECT_TRUE(InputStreamURL(Instance(), stream));
  EXPECT_EQ(stream->GetURL(), "http://radio.example/live");
  AnswerNextModal([](QWidget* iDialog) {
    iDialog->findChild<QComboBox*>()->setEditText("http://other.example/");
    ClickButton(iDialog, "Cancel");
  });
  // Cancelling returns false and drops the edited text, so the address accepted before stays.
  EXPECT_FALSE(InputStreamURL(Instance(), stream));
  EXPECT_EQ(stream->GetURL(), "http://radio.example/live");
}

TEST_F(TPlaylistRoutinesGui, CopyingAPlaylistPutsItsXMLAndTheFilesOfItsFileItemsOnTheClipboard) {
  const Ref<IPlaylist> playlist = CreatePlaylist(Instance());
  const Ref<IStreamPlaylistItem> stream = MakeRef<TStreamPlaylistItem>(Instance());
  stream->SetTitle("Stream");
  stream->SetURL("http://radio.example/live");
  playlist->Add(stream);
  for (const QString name : {"first.mp3", "second.mp3"}) {
    const Ref<TFilePlaylistItem> file = MakeRef<TFilePlaylistItem>(Instance());
    // The files are never created; copying works from their names alone.
    file->SetFilename(TempPath() + '/' + name);
    file->SetTitle(name);
    playlist->Add(file);
  }
  const Ref<TFilePlaylistItem> remote = MakeRef<TFilePlaylistItem>(Instance());
  // An item with a web address belongs to the playlist but is no local file, so it must be absent
  // from the copied files below.
  remote->SetFilename("http://files.example/remote.mp3");
  playlist->Add(remote);

  CopyListToClipboard(Instance(), playlist);
  const QString xml = GetClipboardText(RegisterClipboardFormatName("Trevalon Playlist"));
  for (const QString title : {"Stream", "first.mp3", "second.mp3"}) EXPECT_TRUE(xml.contains(title)) << title.toStdString();
  // The same XML is also offered as plain text, so it can be pasted where the playlist format is
  // unknown.
  EXPECT_EQ(GetClipboardText(CF_UNICODETEXT), xml);
  EXPECT_EQ(Lines(GetClipboardFiles()), (QStringList{TempPath() + "/first.mp3", TempPath() + "/second.mp3"}));
}

TEST_F(TPlaylistRoutinesGui, ANewPlaylistFromFilesUnpacksPlaylistFilesWhenAsked) {
  const Ref<IPlaylist> source = CreatePlaylist(Instance());
  source->Add(Cueable("A", 60));
  source->Add(Cueable("B", 60));
  const QString filename = TempPath() + "/list.trp";
  Supports<IPlaylistExporter>(Instance()->GetFactory()->CreateObjectByClassID(IPlaylistExporter::IID, "TRP"))
      ->SavePlaylist(source, filename, nullptr);
  const Ref<IStrings> files = MakeRef<TStringsAdapter>();
  files->Add(filename);
  // One file goes in and two items come out: with fitUnpackPlaylists the playlist file is replaced
  // by its content, in the stored order.
  const Ref<IPlaylist> playlist = CreatePlaylistFromFiles(Instance(), files, {fitUnpackPlaylists});
  ASSERT_EQ(playlist->GetCount(), 2);
  EXPECT_EQ(playlist->GetItem(1)->GetTitle(), "B");
}
