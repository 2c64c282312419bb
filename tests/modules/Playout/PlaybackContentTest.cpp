/*
 * Checks how a playback control takes content in and gives it back: from the default playlist
 * file, from a named file, from a list read beforehand, and with no file at all. A test fills the
 * control, runs a save or load, and compares the items and the local-modification flag with what
 * it expects. That flag is set against a base copy of the content, so edits must be followed by an
 * idle pass before it is read. The last test leaves the control aside and compares providers and
 * content info directly.
 */
#include "TPlaybackControlTest.h"

#include "modules/Playout/IPlaylistContentProvider.h"
#include "DB/IPlaylistVersionInfo.h"
#include "modules/Playout/TFilePlaylistContentProvider.h"
#include "modules/Playout/TPlaylistContentInfo.h"
#include "modules/Playout/TUntitledPlaylistContentProvider.h"
#include "Playlist/IPlaylistStorage.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/PlaylistFileOperations.h"
#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Instance/PlaylistImporters.h"
#include "Classes/Objects/TRecordingObserver.h"
#include "Classes/Objects/TUpdateGuard.h"
#include "Classes/Serialization/TSerializableObject.h"

#include <QFile>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

class PlaybackContent : public TPlaybackControlTest {
public:
  void SetUp() override {
    TPlaybackControlTest::SetUp();
    // Takes one option out of the set and keeps the others as the base fixture left them, so the
    // base SetUp has to run first.
    fControl->SetOptions(fControl->GetOptions() - TPlaybackControlOptions{plcoCleanUpHistory});
  }
  // The modification is noted by a pass over the control, so Idle() must run before the flag is
  // read. Calling this is therefore not neutral: a modification noted in that pass stays.
  bool Modified() {
    Idle();
    return fControl->GetContentInfo()->GetStatusFlags().Contains(pcsfModifiedLocally);
  }
  Ref<IPlaylistImporter> ImporterFor(const QString& iFilename) {
    return InterfaceCast<IPlaylistImporter>(CreatePlaylistImporterForFile(Ref<IInstanceData>(fInstance), iFilename));
  }
  // Builds the list apart from fControl, so that preparing a file leaves the control's content and
  // flag alone. The path returned is the one a test later compares with
  // GetCurrentPlaylistFilename().
  QString WritePlaylistFile(const QString& iName, const QStringList& iTitles) {
    const Ref<IPlaylist> playlist = CreatePlaylist(Ref<IInstanceData>(fInstance));
    for (const QString& title : iTitles) playlist->Add(Music(title));
    const QString filename = TempPath(iName);
    SavePlaylistToFile(Ref<IInstanceData>(fInstance), playlist, filename);
    return filename;
  }
};

TEST_F(PlaybackContent, WithoutADefaultFileTheContentIsEmptyAndUntitled) {
  // A missing default file is no error: the load falls back to an untitled provider.
  fControl->ContentLoadDefault();
  EXPECT_EQ(fControl->GetCount(), 0);
  EXPECT_TRUE(Supports<IUntitledPlaylistContentProvider>(fControl->GetContentInfo()->GetProvider()));
  EXPECT_EQ(fControl->GetContentInfo()->GetProvider()->GetShortCaption(), "(Untitled)");
  EXPECT_FALSE(Modified());
  EXPECT_EQ(fControl->GetCurrentPlaylistFilename(), "");
}

TEST_F(PlaybackContent, TheDefaultPlaylistKeepsItemsStatesAndIdentities) {
  AddMusic("A");
  AddMusic("B");
  AddMusic("C");
  // One item gets a state besides its title, to show that states survive the file too; it comes
  // back as "C:Skipped".
  fControl->SetItemState(fControl->GetItem(2), pisSkipped);
  Idle();
  const auto identities = [this] {
    QStringList ids;
    for (int i = 0; i < fControl->GetCount(); ++i) ids.append(fControl->GetMetadata(i)->GetUniqueID());
    return ids;
  };
  const QStringList saved = identities();
  fControl->ContentSaveDefault();
  EXPECT_TRUE(QFile::exists(TempPath("config/default0.trp")));
  EXPECT_EQ(fControl->DefaultPlaylistFilename(), TempPath("config/default0.trp"));
  // Empties the list between save and load, so the items seen afterwards can only come from the
  // file.
  fControl->ContentNew();
  EXPECT_EQ(Items(), QStringList());
  fControl->ContentLoadDefault();
  EXPECT_EQ(Items(), QStringList({"A", "B", "C:Skipped"}));
  EXPECT_EQ(identities(), saved);
  EXPECT_FALSE(Modified());
}

TEST_F(PlaybackContent, TheDefaultPlaylistBecomesModifiedWhenAnEntryChanges) {
  // Its base's digest is the list's own at the take-over, which each check goes on from.
  for (const QString title : {"A", "B", "C"}) AddMusic(title);
  fControl->ContentSaveDefault();
  fControl->ContentNew();
  fControl->ContentLoadDefault();
  EXPECT_FALSE(Modified());
  // The edit goes to the item and not through the control, which still has to notice it.
  fControl->GetItem(1)->SetTitle("X");
  EXPECT_TRUE(Modified());
  // Nothing was saved since the edit, so a fresh load brings back B in place of X and clears the
  // flag.
  fControl->ContentNew();
  fControl->ContentLoadDefault();
  EXPECT_FALSE(Modified());
  EXPECT_EQ(Items(), QStringList({"A", "B", "C"}));
}

// The default playlist read beside is taken over with its base copy and its digest as they were
// made there: the list and the base each hold the file's saved form, the base has items of its own
// and the control's lock, and the check after each pass goes on from the digest (an entry changed
// and changed back is the file's again; every other change is a modification).
TEST_F(PlaybackContent, TheDefaultPlaylistTakenOverIsItsFileAndItsBaseEntryForEntry) {
  struct TCase {
    const char* Edit;
    std::function<void(IPlaybackControl&)> Apply;
    bool Modified;
  };
  const std::vector<TCase> cases = {
      {"none", [](IPlaybackControl&) {}, false},
      // In one update: a pass between the two would note the modification, which stays.
      {"title changed and back",
       [](IPlaybackControl& ioControl) {
         TUpdateGuard guard(ioControl);
         ioControl.GetItem(1)->SetTitle("X");
         ioControl.GetItem(1)->SetTitle("B");
       },
       false},
      {"title changed", [](IPlaybackControl& ioControl) { ioControl.GetItem(2)->SetTitle("X"); }, true},
      {"entry moved", [](IPlaybackControl& ioControl) { ioControl.Move(0, 2); }, true},
      {"entry deleted", [](IPlaybackControl& ioControl) { ioControl.Delete(1); }, true},
  };
  for (const QString title : {"A", "B", "C"}) AddMusic(title);
  fControl->ContentSaveDefault();
  // The saved form is taken once, right after the save, and serves as the reference for both the
  // list and its base in every case.
  const QByteArray file = fControl->Save(0)->AsJSon(false, true).toUtf8();
  for (const TCase& c : cases) {
    fControl->ContentNew();
    fControl->ContentLoadDefault();
    const Ref<IPlaylist> base = fControl->GetContentInfo()->GetBaseContent();
    EXPECT_EQ(fControl->Save(0)->AsJSon(false, true).toUtf8(), file) << c.Edit;
    EXPECT_EQ(base->Save(0)->AsJSon(false, true).toUtf8(), file) << c.Edit;
    EXPECT_EQ(base->GetImplementor()->Mutex(), fControl->Mutex()) << c.Edit;
    // An item shared by both lists would change in both at once, and the comparison with the base
    // would then miss the edit.
    for (int i = 0; i < base->GetCount(); ++i) EXPECT_NE(base->GetItem(i), fControl->GetItem(i)) << c.Edit << i;
    // Must be clear before Apply, so that a modification found afterwards comes from this case's
    // edit alone.
    EXPECT_FALSE(Modified()) << c.Edit;
    c.Apply(*fControl);
    EXPECT_EQ(Modified(), c.Modified) << c.Edit;
  }
}

TEST_F(PlaybackContent, AListTakenOverRefusesEachItemItHoldsWhereverItStands) {
  // The items' index is kept by additions at the end and rebuilt after other changes: each check
  // below comes after a different one.
  const Ref<IPlaylist> read = CreatePlaylist(Ref<IInstanceData>(fInstance));
  for (const QString title : {"A", "B", "C"}) read->Add(Music(title));
  fControl->Assign(read);
  for (int i = 0; i < 3; ++i) {
    EXPECT_THROW(fControl->Add(fControl->GetItem(i)), Exception) << i;
    // A refused addition must leave the item findable at its old index.
    EXPECT_EQ(fControl->IndexOf(fControl->GetItem(i)), i) << i;
  }
  fControl->Add(Music("D"));
  EXPECT_THROW(fControl->Insert(0, fControl->GetItem(3)), Exception);
  // The order becomes D, A, B, C, so item 0 is now D and item 1, deleted below, is A.
  fControl->Move(3, 0);
  EXPECT_THROW(fControl->Insert(2, fControl->GetItem(0)), Exception);
  EXPECT_EQ(fControl->IndexOf(fControl->GetItem(0)), 0);
  // The Ref keeps the item alive after its deletion, for the lookup that gives -1 and for adding
  // it again.
  const Ref<IPlaylistItem> removed = fControl->GetItem(1);
  fControl->Delete(1);
  EXPECT_EQ(fControl->IndexOf(removed), -1);
  // An item that has left the list may come back; it goes to the end, and from then on a second
  // addition is refused again.
  fControl->Add(removed);
  EXPECT_THROW(fControl->Add(removed), Exception);
  EXPECT_EQ(Items(), QStringList({"D", "B", "C", "A"}));
}

TEST_F(PlaybackContent, ALoadedFileBecomesModifiedAndIsSavedBack) {
  const QString file = WritePlaylistFile("show.trp", {"A", "B", "C"});
  fControl->ContentLoadFile(file, ImporterFor(file));
  EXPECT_EQ(Items(), QStringList({"A", "B", "C"}));
  EXPECT_FALSE(Modified());
  EXPECT_EQ(fControl->GetCurrentPlaylistFilename(), file);
  fControl->Move(0, 2);
  EXPECT_TRUE(Modified());
  fControl->ContentSave();
  EXPECT_FALSE(Modified());
  // Reads the file into a separate list, so the check sees what is on disk and not what the
  // control holds. A left the front, hence B comes first.
  const Ref<IPlaylist> saved = CreatePlaylistFromFile(Ref<IInstanceData>(fInstance), file);
  ASSERT_EQ(saved->GetCount(), 3);
  EXPECT_EQ(saved->GetItem(0)->GetTitle(), "B");
}

TEST_F(PlaybackContent, DataWithoutAnImporterCannotBeSavedBack) {
  const Ref<IPlaylist> data = CreatePlaylist(Ref<IInstanceData>(fInstance));
  data->Add(Music("A"));
  // The list is handed over ready-made, so nothing is read from the path. With nullptr as importer
  // the provider cannot write the content back.
  fControl->ContentLoadFileData(TempPath("x.m3u"), nullptr, data);
  EXPECT_EQ(Items(), QStringList({"A"}));
  EXPECT_FALSE(fControl->GetContentInfo()->GetProvider()->CanSaveContent());
  EXPECT_FALSE(Modified());
}

TEST_F(PlaybackContent, UntitledContentIsNotSavedAndStaysAsItIs) {
  AddMusic("A");
  EXPECT_THROW(fControl->ContentSave(), Exception);
  // A save that throws must not clear the flag, or the unsaved item would pass for saved.
  EXPECT_TRUE(Modified());
}

TEST_F(PlaybackContent, NewContentKeepsThePlayingItem) {
  AddMusic("A");
  AddMusic("B");
  fControl->AssistNext();
  EXPECT_EQ(PlayerState(0), psPlaying);
  fControl->ContentNew();
  // B goes and A stays because it is playing. The item left over counts as a modification of the
  // new content.
  EXPECT_EQ(Items(), QStringList({"A:Playing"}));
  EXPECT_TRUE(Modified());
}

TEST_F(PlaybackContent, ProvidersCompareByKindAndExactFileName) {
  const Ref<IInstanceData> instance(fInstance);
  const auto file = [&](const QString& iName) {
    return Ref<IPlaylistContentProvider>(MakeRef<TFilePlaylistContentProvider>(instance, iName, nullptr));
  };
  // File names are compared with case: show.trp and Show.trp are different providers, while two
  // objects with the same name are equal.
  EXPECT_TRUE(file("/a/show.trp")->Equals(file("/a/show.trp")));
  EXPECT_FALSE(file("/a/show.trp")->Equals(file("/a/Show.trp")));
  EXPECT_FALSE(file("/a/show.trp")->CanSaveContent());
  const Ref<IPlaylistContentProvider> untitled = MakeRef<TUntitledPlaylistContentProvider>(instance);
  EXPECT_TRUE(untitled->Equals(MakeRef<TUntitledPlaylistContentProvider>(instance)));
  EXPECT_FALSE(untitled->Equals(file("/a/show.trp")));

  const Ref<TPlaylistContentInfo> info = MakeRef<TPlaylistContentInfo>(instance);
  TRecordingObserver observer(instance);
  info->AddObserver(observer.Handle());
  const Ref<IPlaylistContentProvider> provider = file("/a/show.trp");
  info->SetProvider(provider);
  Idle();
  EXPECT_EQ(observer.Count(), 1);
  info->SetProvider(provider);
  // Without this pass a late notification could be missed, and the unchanged count would prove
  // nothing. Setting the same provider again must not notify.
  Idle();
  EXPECT_EQ(observer.Count(), 1);
  // The observer is declared after info and so destroyed before it; it has to be taken off while
  // both exist.
  info->RemoveObserver(observer.Handle());
}
