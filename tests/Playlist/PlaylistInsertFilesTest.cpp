/*
 * Covers putting files, folders and lists of paths into a playlist that already has items. Each
 * insertion test starts from the items Before and After, so the titles read back afterwards show
 * both where the new items landed and in which order. A progress object can cancel at a chosen
 * step and keeps the messages it receives. Unless skipping is asked for, an insertion happens
 * whole or not at all. The fixture at the end checks the items an instance makes from its own
 * settings.
 */
#include "TPlaylistTest.h"

#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/PlaylistFileOperations.h"
#include "Classes/Base/EAbort.h"
#include "Classes/Base/TDummyProgressIndicator.h"
#include "Classes/Instance/IFactory.h"

#include <gtest/gtest.h>

namespace {

// Cancels after the given number of steps and keeps the messages it was given.
class TRecordingProgress : public TDummyProgressIndicator {
public:
  // The step count starts at zero and only grows, so the default of -1 is not met and nothing is
  // cancelled.
  explicit TRecordingProgress(int iCancelAfter = -1) : fCancelAfter(iCancelAfter) {}
  void StepIt() override {
    // Compares after counting: with 1 the very first step cancels. Equality makes Cancel run once,
    // at that step alone.
    if (++fSteps == fCancelAfter) Cancel();
  }
  void AddMessage(const QString& iText) override { Messages.append(iText); }
  QStringList Messages;

private:
  int fCancelAfter;
  int fSteps = 0;
};

class PlaylistInsertFiles : public TPlaylistTest {
protected:
  void SetUp() override {
    TPlaylistTest::SetUp();
    // The folder tests rely on this: their .wav files are taken as audio and their .doc files are
    // passed over.
    Instance()->GetFactory()->RegisterAudioFileExtension(QStringLiteral("wav"));
    fPlaylist = CreatePlaylist(Instance());
    fPlaylist->Add(Dummy(QStringLiteral("Before")));
    fPlaylist->Add(Dummy(QStringLiteral("After")));
  }
  void TearDown() override {
    // The fixture object is destroyed only after TearDown, so without this line the playlist would
    // outlast the base fixture's teardown.
    fPlaylist = {};
    TPlaylistTest::TearDown();
  }
  QStringList Titles() const {
    QStringList titles;
    for (int i = 0; i < fPlaylist->GetCount(); ++i) titles.append(fPlaylist->GetItem(i)->GetTitle());
    return titles;
  }
  // A playlist file of two entries.
  QString TwoEntryPlaylist(const QString& iName) const {
    return WriteTempFile(iName, R"(<Playlist><PlaylistItem Class="Dummy"><Title>One</Title></PlaylistItem>)"
                                R"(<PlaylistItem Class="Dummy"><Title>Two</Title></PlaylistItem></Playlist>)");
  }
  // Keeps order and repeats; the cancelling test passes the same path twice and expects its
  // entries twice.
  Ref<IStrings> Paths(const QStringList& iPaths) const {
    const Ref<IStrings> paths = Instance()->GetFactory()->CreateStrings();
    for (const QString& path : iPaths) paths->Add(path);
    return paths;
  }

  Ref<IPlaylist> fPlaylist;
};

TEST_F(PlaylistInsertFiles, AFolderInTheListGivesTheAudioFilesOfItsTreeAndSkipsSystemFolders) {
  // The content is no audio, so the items get their data from the file names: "Artist - Title" is
  // split at the dash, and "b" becomes the title as a whole. A folder reached through a path list
  // gives audio files only, so readme.txt is left out here, though it would become an item in a
  // directly inserted folder.
  for (const char* name : {"music/Artist - Title.wav", "music/notes.doc", "music/readme.txt", "music/sub/b.wav",
                           "music/.appledouble/a.wav", "music/$RECYCLE.BIN/c.wav", "music/.hidden/d.wav"})
    WriteTempFile(name, "not really audio");
  const Ref<TRecordingProgress> progress = MakeRef<TRecordingProgress>();
  EXPECT_EQ(InsertFilesIntoPlaylist(Instance(), fPlaylist, 1, Paths({TempPath("music")}), {fitTags}, progress), 2);
  EXPECT_EQ(Titles(), (QStringList{"Before", "Title", "b", "After"}));
  EXPECT_EQ(fPlaylist->GetItem(1)->GetArtist(), "Artist");
  EXPECT_EQ(fPlaylist->GetItem(2)->AsFile()->GetFilename(), TempPath("music/sub/b.wav"));
  EXPECT_TRUE(progress->Messages.isEmpty());
}

TEST_F(PlaylistInsertFiles, AnInsertedFolderGivesItsOwnEntriesInOrderAndFailsWhole) {
  TwoEntryPlaylist(QStringLiteral("show/b-list.trp"));
  for (const char* name : {"show/c.wav", "show/a.txt", "show/sub/d.wav", "show/sub/skip.doc"})
    WriteTempFile(name, "x");
  // The folder's entries in order: a text file, a playlist (unpacked), an audio file, a subfolder
  // (as its audio files).
  EXPECT_EQ(InsertDirectoryIntoPlaylist(Instance(), fPlaylist, 1, TempPath("show"), {fitUnpackPlaylists}), 4);
  // Five items went in, but the call answered 4: the unpacked playlist counts once, beside a.txt,
  // c.wav and the subfolder's d.wav. The file skip.doc leaves no item and raises no error.
  EXPECT_EQ(Titles(), (QStringList{"Before", "a", "One", "Two", "c", "d", "After"}));
  EXPECT_EQ(fPlaylist->GetItem(1)->GetObjectClassID(), "Dummy");

  // The unknown element makes a.trp fail to load. The b.wav beside it could be inserted, but must
  // not be.
  WriteTempFile(QStringLiteral("broken/a.trp"), "<Playlist><Hologram/></Playlist>");
  WriteTempFile(QStringLiteral("broken/b.wav"), "x");
  EXPECT_THROW(InsertDirectoryIntoPlaylist(Instance(), fPlaylist, 0, TempPath("broken"), {fitUnpackPlaylists}),
               Exception);
  EXPECT_THROW(InsertDirectoryIntoPlaylist(Instance(), fPlaylist, 0, TempPath("missing"), {}), EMessage);
  // Still the two first items and the five from the show folder, after both failed calls.
  EXPECT_EQ(fPlaylist->GetCount(), 7);
}

TEST_F(PlaylistInsertFiles, PlaylistFilesUnpackOnlyWhenAskedAndCountOnceAsAPath) {
  const QString list = TwoEntryPlaylist(QStringLiteral("two.trp"));
  // For a single file the answer is the number of items: two entries when unpacked, or one
  // embedded playlist, titled after the file, when the tasks are empty.
  EXPECT_EQ(InsertFileIntoPlaylist(Instance(), fPlaylist, 1, list, {fitUnpackPlaylists}), 2);
  EXPECT_EQ(InsertFileIntoPlaylist(Instance(), fPlaylist, 0, list, {}), 1);
  EXPECT_EQ(Titles(), (QStringList{"two", "Before", "One", "Two", "After"}));
  EXPECT_EQ(fPlaylist->GetItem(0)->GetObjectClassID(), "EmbeddedPlaylist");

  WriteTempFile(QStringLiteral("folder/x.wav"), "x");
  // Inserting at GetCount() appends. Three items arrive, x, One and Two, but a path list is
  // counted by file, so the answer is 2.
  EXPECT_EQ(InsertFilesIntoPlaylist(Instance(), fPlaylist, fPlaylist->GetCount(),
                                    Paths({TempPath("folder"), list}), {fitUnpackPlaylists}),
            2);
  EXPECT_EQ(Titles().mid(5), (QStringList{"x", "One", "Two"}));
}

TEST_F(PlaylistInsertFiles, TextFileBecomesADummyItemWithItsTitleDurationAndComment) {
  // The two marked lines are taken out of the comment and set the title and the duration, 1:30
  // being 60 + 30 = 90 seconds. The remaining text keeps its line end.
  const QString text = WriteTempFile(QStringLiteral("note.txt"), "#TITLE Station ID\r\n#DURATION 1:30\r\nRead slowly\r\n");
  const Ref<IPlaylistItem> item = CreatePlaylistItemFromFile(Instance(), text, {});
  EXPECT_EQ(item->GetObjectClassID(), "Dummy");
  EXPECT_EQ(item->GetTitle(), "Station ID");
  EXPECT_DOUBLE_EQ(item->GetDuration(), 90);
  EXPECT_EQ(item->GetComment(), "Read slowly\r\n");
}

TEST_F(PlaylistInsertFiles, CancellingOrAFailureInsertsNothingAndSkippingReportsTheFailure) {
  const QString good = TwoEntryPlaylist(QStringLiteral("good.trp"));
  const QString broken = WriteTempFile(QStringLiteral("broken.trp"), "<Playlist><Hologram/></Playlist>");
  // The broken file stands between two good ones, so a failure comes when there is already
  // something that could have been inserted.
  const Ref<IStrings> paths = Paths({good, broken, good});

  // Cancelling at the first step surfaces as EAbort, while the broken file surfaces as its own
  // exception. Neither leaves a trace in the playlist.
  EXPECT_THROW(InsertFilesIntoPlaylist(Instance(), fPlaylist, 1, paths, {fitUnpackPlaylists},
                                       MakeRef<TRecordingProgress>(1)),
               EAbort);
  EXPECT_THROW(InsertFilesIntoPlaylist(Instance(), fPlaylist, 1, paths, {fitUnpackPlaylists}), Exception);
  EXPECT_EQ(Titles(), (QStringList{"Before", "After"}));

  const Ref<TRecordingProgress> progress = MakeRef<TRecordingProgress>();
  // The last argument asks to skip failing files. The two good paths are counted, giving 2, though
  // they bring four items.
  EXPECT_EQ(InsertFilesIntoPlaylist(Instance(), fPlaylist, 1, paths, {fitUnpackPlaylists}, progress, true), 2);
  EXPECT_EQ(Titles(), (QStringList{"Before", "One", "Two", "One", "Two", "After"}));
  EXPECT_EQ(progress->Messages,
            QStringList{QStringLiteral("Error inserting file %1: Unknown class: Hologram").arg(broken)});
}

// The instance's repository items (hook openers, closers, sweepers) are made from their files by
// the playlist model, anew on every call.
class RepositoryItems : public TPlaylistTest {
protected:
  // Only the hook opener is configured, which leaves the closer free to show what an unset item
  // gives.
  QByteArray InstanceSettings() const override {
    return "[Repository]\r\nHookOpener=/audio/Station - Opener.wav\r\n";
  }
};

TEST_F(RepositoryItems, AreMadeFromTheirFilesAnewOnEveryCall) {
  const Ref<IPlaylistItem> opener = Supports<IPlaylistItem>(Instance()->GetRepositoryItem(riHookOpener));
  ASSERT_TRUE(opener);
  EXPECT_EQ(opener->AsFile()->GetFilename(), "/audio/Station - Opener.wav");
  EXPECT_EQ(opener->GetTitle(), "Opener");
  // Compares object identity: a second call must not answer the object already held. The cast
  // brings both sides to the same reference type.
  EXPECT_FALSE(Instance()->GetRepositoryItem(riHookOpener) == Ref<IBasePlaylistItem>(opener));
  // An item without a setting is an empty reference, not an exception, so callers have to test it
  // before use.
  EXPECT_FALSE(Instance()->GetRepositoryItem(riHookCloser));
}

} // namespace
