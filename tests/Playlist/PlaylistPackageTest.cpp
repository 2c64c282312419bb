/*
 * Saves playlists as packages, a folder that holds the playlist file beside copies of its audio,
 * and loads them again to see where the filenames lead. Each test writes small text files as audio
 * into a temporary folder, builds a playlist from them, saves it and then compares names, folder
 * contents and bytes. The saving side has to find free names, copy a file used twice just once and
 * ask the progress indicator when a copy fails. The loading side has to look for plain filenames
 * beside the playlist file, wherever that folder now is.
 */
#include "TPlaylistTest.h"

#include "Playlist/IContainerPlaylistItem.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IStreamPlaylistItems.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/PlaylistFileOperations.h"
#include "Playlist/TTRPEPlaylistExporter.h"
#include "Classes/Base/EAbort.h"
#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Base/TDummyProgressIndicator.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace playlist_package_test {

// A file that can't be opened gives a marker text instead of an empty array, so a failed
// comparison shows that the file was missing and not merely empty.
QByteArray ReadBytes(const QString& iPath) {
  QFile file(iPath);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Answers every failed copy with the same choice and counts the questions.
class TAnsweringIndicator : public TDummyProgressIndicator {
public:
  explicit TAnsweringIndicator(TAbortRetryIgnore iAnswer) : fAnswer(iAnswer) {}
  // Notes the message before it answers, so a test can afterwards check both the number of
  // questions and their wording.
  TAbortRetryIgnore QueryAbortRetryIgnore(const QString& iMessage) override {
    Questions << iMessage;
    return fAnswer;
  }
  QStringList Questions;

private:
  const TAbortRetryIgnore fAnswer;
};

}  // namespace playlist_package_test

using namespace playlist_package_test;

class PlaylistPackages : public TPlaylistTest {
protected:
  // Gives each item a database and an ID before adding it, so the round trip can show that a
  // package drops both.
  Ref<IPlaylistItem> AddFile(const Ref<IPlaylist>& iPlaylist, const QString& iFilename) {
    const Ref<IFilePlaylistItem> item = CreateFilePlaylistItem(Instance(), iFilename, {});
    item->SetDatabase("{LIBRARY}");
    item->SetDatabaseID("42");
    iPlaylist->Add(item);
    return item;
  }
  static QString FilenameOf(const Ref<IPlaylistItem>& iItem) { return iItem->AsFile()->GetFilename(); }
};

TEST_F(PlaylistPackages, SameNamedFilesStayApartAndPlayTheirOwnAudioAfterMoving) {
  // Two different files share the name song.wav. One copy has to become "song (2).wav", and the
  // bytes compared after loading tell which entry got which copy.
  const QString a = WriteTempFile("music/a/song.wav", "left and right of A");
  const QString b = WriteTempFile("music/b/song.wav", "left and right of B");
  const QString shared = WriteTempFile("music/c/jingle.wav", "jingle");
  // This file already lies in the folder the package is saved to, so it must be used where it is,
  // without a second copy such as "intro (2).wav".
  const QString already = WriteTempFile("out/intro.wav", "already there");
  const Ref<IPlaylist> playlist = CreatePlaylist(Instance());
  AddFile(playlist, a);
  AddFile(playlist, b);
  AddFile(playlist, shared);
  const Ref<IPlaylistItem> container = CreatePlaylistItem(Instance(), "Container");
  // The jingle is used a second time, inside a container. The save has to reach nested playlists
  // and still make one copy for both uses.
  AddFile(InterfaceCast<IContainerPlaylistItem>(container)->GetPlaylist(), shared);
  playlist->Add(container);
  AddFile(playlist, already);
  const Ref<IPlaylistItem> stream = CreatePlaylistItem(Instance(), "Stream");
  InterfaceCast<IStreamPlaylistItem>(stream)->SetURL("http://127.0.0.1:1/live");
  playlist->Add(stream);
  // These two names are not paths of files on disk. They must be neither copied nor shortened, and
  // come back exactly as written.
  AddFile(playlist, "ram:clip");
  AddFile(playlist, "dbserver:17");

  QDir().mkpath(TempPath("out"));
  SavePlaylistToFile(Instance(), playlist, TempPath("out/show.trpe"));
  // The playlist handed in is not changed.
  EXPECT_EQ(FilenameOf(playlist->GetItem(0)), a);
  EXPECT_EQ(playlist->GetItem(0)->GetDatabaseID(), "42");
  // Eight entries leave four audio files: the two songs, one jingle for its two uses and the
  // intro. The stream and the two special names add none.
  EXPECT_EQ(QDir(TempPath("out")).entryList(QDir::Files, QDir::Name),
            (QStringList{"intro.wav", "jingle.wav", "show.trpe", "song (2).wav", "song.wav"}));

  // Moving the folder breaks any absolute path into "out", so the entries can be found below only
  // if they are resolved against the place of the playlist file.
  ASSERT_TRUE(QDir().rename(TempPath("out"), TempPath("elsewhere")));
  const QString folder = TempPath("elsewhere") + u'/';
  const Ref<IPlaylist> back = CreatePlaylistFromFile(Instance(), folder + "show.trpe");
  ASSERT_EQ(back->GetCount(), 8);
  EXPECT_EQ(ReadBytes(FilenameOf(back->GetItem(0))), "left and right of A");
  EXPECT_EQ(ReadBytes(FilenameOf(back->GetItem(1))), "left and right of B");
  EXPECT_EQ(FilenameOf(back->GetItem(2)), folder + "jingle.wav");
  const Ref<IPlaylist> content = InterfaceCast<IContainerPlaylistItem>(back->GetItem(3))->GetPlaylist();
  EXPECT_EQ(FilenameOf(content->GetItem(0)), folder + "jingle.wav");
  EXPECT_EQ(FilenameOf(back->GetItem(4)), folder + "intro.wav");
  EXPECT_EQ(InterfaceCast<IStreamPlaylistItem>(back->GetItem(5))->GetURL(), "http://127.0.0.1:1/live");
  EXPECT_EQ(FilenameOf(back->GetItem(6)), "ram:clip");
  EXPECT_EQ(FilenameOf(back->GetItem(7)), "dbserver:17");
  // The saved copies no longer carry the database reference, although the original playlist still
  // had its "42" after saving.
  back->Traverse([](const Ref<IPlaylistItem>& iItem) {
    EXPECT_EQ(iItem->GetDatabase(), "");
    EXPECT_EQ(iItem->GetDatabaseID(), "");
  });
}

TEST_F(PlaylistPackages, HandWrittenNamesStayInsideThePackageFolder) {
  // An absolute path, a path that climbs out of the folder and a Windows path with backslashes.
  // From each only the last part counts: "../../secret.wav" becomes pkg/secret.wav. None of the
  // files exists, so loading must not depend on that.
  const QString package = WriteTempFile("pkg/list.trpe", R"(<Playlist>
    <PlaylistItem Class="File"><Filename>/etc/passwd</Filename></PlaylistItem>
    <PlaylistItem Class="File"><Filename>../../secret.wav</Filename></PlaylistItem>
    <PlaylistItem Class="File"><Filename>C:\Audio\win.wav</Filename></PlaylistItem>
  </Playlist>)");
  const Ref<IPlaylist> playlist = CreatePlaylistFromFile(Instance(), package);
  ASSERT_EQ(playlist->GetCount(), 3);
  EXPECT_EQ(FilenameOf(playlist->GetItem(0)), TempPath("pkg/passwd"));
  EXPECT_EQ(FilenameOf(playlist->GetItem(1)), TempPath("pkg/secret.wav"));
  EXPECT_EQ(FilenameOf(playlist->GetItem(2)), TempPath("pkg/win.wav"));
}

TEST_F(PlaylistPackages, FailedCopiesAskWhetherToGoOn) {
  const Ref<IPlaylist> playlist = CreatePlaylist(Instance());
  // This path is never written, so its copy fails. The good file comes after it and shows whether
  // the export went on.
  AddFile(playlist, TempPath("gone/missing.wav"));
  AddFile(playlist, WriteTempFile("here/present.wav", "audio"));
  QDir().mkpath(TempPath("out"));
  const Ref<TTRPEPlaylistExporter> exporter = MakeRef<TTRPEPlaylistExporter>(Instance());

  // Ignoring costs one question for the one failed file; the other file is still copied and the
  // playlist still written.
  const Ref<TAnsweringIndicator> ignore = MakeRef<TAnsweringIndicator>(ariIgnore);
  exporter->SavePlaylist(playlist, TempPath("out/ignored.trpe"), ignore);
  ASSERT_EQ(ignore->Questions.size(), 1);
  EXPECT_TRUE(ignore->Questions[0].startsWith("Error copying " + TempPath("gone/missing.wav") + " to "));
  EXPECT_TRUE(QFile::exists(TempPath("out/present.wav")));
  EXPECT_TRUE(QFile::exists(TempPath("out/ignored.trpe")));

  // Aborting ends the save with EAbort and leaves no playlist file under the new name.
  const Ref<TAnsweringIndicator> abort = MakeRef<TAnsweringIndicator>(ariAbort);
  EXPECT_THROW(exporter->SavePlaylist(playlist, TempPath("out/aborted.trpe"), abort), EAbort);
  EXPECT_FALSE(QFile::exists(TempPath("out/aborted.trpe")));
}
