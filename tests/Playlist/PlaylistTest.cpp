/*
 * Exercises playlists as a whole: their entries and metadata, computed times, messages, saved
 * forms, error checks and the lists that hold search hits. An entry is an item plus metadata, and
 * the metadata carry the unique ID, the state and the times that the playlist works out after a
 * change. Messages arrive later than the change that caused them, so the fixture waits until they
 * are idle before it reads or drops its recorder. Search result lists make their metadata, and
 * within an update even their entries, late; these tests compare them with a plain playlist filled
 * in the same way.
 */
#include "TPlaylistTest.h"

#include "Playlist/IPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/TErrorPlaylistItem.h"
#include "Playlist/TOnlyCueablePlaylist.h"
#include "Playlist/TPlaylist.h"
#include "Playlist/TPlaylistContentDigest.h"
#include "Playlist/TPlaylistItemMetadata.h"
#include "Playlist/TTemporaryPlaylist.h"
#include "Classes/Base/EAbort.h"
#include "Classes/Base/TDummyProgressIndicator.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Formats/EFormatError.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Lists/IDeferringList.h"
#include "Classes/Objects/TUpdateGuard.h"

#include <functional>
#include <future>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A playable item whose opening notes whether another thread could take its playlist's lock
// meanwhile (the playback shares that lock), and whose audio has a duration of 42 s.
class TLockProbingItem : public TPlayablePlaylistItem {
public:
  static const TInstanceObjectClass& ClassInfo() {
    static const auto info =
        TInstanceObjectClass::Declare<TLockProbingItem, TPlayablePlaylistItem>("TLockProbingItem", {});
    return info;
  }
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TPlayablePlaylistItem::TPlayablePlaylistItem;

  // Called when an item is opened for checking. The probe needs a thread of its own, because the
  // thread that holds the lock could be let in again and would prove nothing. Waiting for the
  // answer here keeps the opening in progress while the other thread tries.
  Ref<IAudioSource> BuildSource(const TPlaybackDeviceArray&) override {
    // Another thread of the playlist may hold its lock for a moment on a loaded machine; only a lock
    // held across the whole opening is the fault, so the probe waits a while before it counts one.
    const bool free = std::async(std::launch::async, [] {
                        // A failed attempt returns without EndUpdate, since there is no update to
                        // end; a successful one must end it at once, or the playlist stays locked.
                        if (!sPlaylist->BeginUpdateWithTimeout(10000)) return false;
                        sPlaylist->EndUpdate();
                        return true;
                      }).get();
    if (!free) ++sOpenedUnderTheLock;
    return CueableSourceOf(42);
  }

  // The item does not know its playlist, so the test passes it in here. It must be set before the
  // item is opened, because the probe uses it unchecked, and it holds no reference that would keep
  // the playlist alive.
  static inline IPlaylist* sPlaylist = nullptr;
  // Counts over the life of the process, so a test has to set it to zero first.
  static inline int sOpenedUnderTheLock = 0;

private:
  // Borrows the source of the fixture's test item, so this class needs no audio of its own to
  // report a given duration.
  Ref<IAudioSource> CueableSourceOf(TTimeValue iDuration) {
    const Ref<TTestPlayableItem> stand = MakeRef<TTestPlayableItem>(Instance());
    stand->SourceDuration = iDuration;
    return stand->BuildSource({});
  }
};

}  // namespace

// Playlists with a recorder of the messages they send.
class Playlist : public TPlaylistTest {
protected:
  // Messages still on their way must arrive before the recorder they are meant for is gone, and
  // the recorder goes before the base fixture is taken down.
  void TearDown() override {
    EXPECT_TRUE(WaitUntilMessagesIdle());
    fPlaylistMessages.reset();
    TPlaylistTest::TearDown();
  }

  // Waits first, so messages from building the playlist don't reach the new recorder. What it
  // notes starts with the next change.
  void ObservePlaylist(const Ref<IPlaylist>& iPlaylist) {
    EXPECT_TRUE(WaitUntilMessagesIdle());
    fPlaylistMessages = std::make_unique<TRecordingObserver>(fInstance);
    iPlaylist->AddObserver(fPlaylistMessages->Handle());
  }
  // Every message since the last call as "TYPE bits" (the forwarded ones name no object; the
  // playlist's own lists the items whose underrun changed after its bits).
  QStringList PlaylistMessages() {
    // Without the wait the result would depend on how far the delivery had come.
    EXPECT_TRUE(WaitUntilMessagesIdle());
    QStringList result;
    for (const TRecordedMessage& message : fPlaylistMessages->Messages()) {
      // The position of the bits depends on the kind of message: the playlist's own has them first
      // with items behind them, a forwarded one has them last.
      const QVariant bits = message.MessageType == u"PLAYLIST_CHANGE" ? message.Data.first() : message.Data.last();
      result.append(message.MessageType + u' ' + QString::number(bits.toUInt()));
    }
    // Forgets what was read, so each call covers just the changes since the one before.
    fPlaylistMessages->Clear();
    return result;
  }

  // Starts from a new playlist each time and lets exceptions from loading through, which the test
  // of unknown classes relies on.
  Ref<IPlaylist> Load(const QString& iXML) {
    const Ref<IPlaylist> playlist = CreatePlaylist(Instance());
    playlist->LoadFromXML(CreateXMLDocFromXML(iXML)->GetDocumentElement());
    return playlist;
  }

  // Empty until ObservePlaylist is called, so that call must come before PlaylistMessages.
  std::unique_ptr<TRecordingObserver> fPlaylistMessages;
};

TEST_F(Playlist, NewMetadataHasNoTimesAndReportsWhatChanged) {
  // Metadata made on their own, outside a playlist. A start time not yet known is -1, since 0 is a
  // valid time value; durations start at 0. The unique ID stays empty because a playlist gives it
  // out.
  const Ref<IPlaylistItemMetadata> created = MakeRef<TPlaylistItemMetadata>(Instance());
  for (TStartTimeType type : {sttStarted, sttCalculated, sttReal, sttSinceLastBreak, sttExpected})
    EXPECT_EQ(created->GetStartTime(type), -1.0) << type;
  for (TCalculatedDurationType type : {cdtTotal, cdtRemaining, cdtUnderrun, cdtOffset})
    EXPECT_EQ(created->GetCalculatedDuration(type), 0) << type;
  EXPECT_EQ(created->GetState(), pisNormal);
  EXPECT_TRUE(created->GetUniqueID().isEmpty());

  const Ref<IPlaylist> playlist = CreatePlaylist(Instance());
  playlist->Add(Dummy("A"));
  const Ref<IPlaylistItemMetadata> metadata = playlist->GetMetadata(0);
  // Adding the item was enough to get an ID.
  EXPECT_FALSE(metadata->GetUniqueID().isEmpty());

  // The metadata's own messages: one per change, with its bits.
  TRecordingObserver changes(fInstance);
  // Observed after the entry was added, so the ID and times it got on the way in don't count
  // below.
  metadata->AddObserver(changes.Handle());
  metadata->SetState(pisPlayed);
  // The same state again is no change and sends no second message.
  metadata->SetState(pisPlayed);
  metadata->BeginUpdate();
  metadata->SetStartTime(sttStarted, 45000.5);
  metadata->EndUpdate();
  metadata->BeginUpdate();
  // Within an update the value at the end is compared with the one at the start: 0 to 12 and back
  // to 0 is no change. Outside an update the same 12 is reported at once.
  metadata->SetCalculatedDuration(cdtUnderrun, 12);
  metadata->SetCalculatedDuration(cdtUnderrun, 0);
  metadata->EndUpdate();
  metadata->SetCalculatedDuration(cdtUnderrun, 12);
  metadata->SetStatusFlags({pisfWasStarted});
  EXPECT_TRUE(WaitUntilMessagesIdle());
  std::vector<std::uint32_t> bits;
  for (const TRecordedMessage& message : changes.Messages())
    if (message.MessageType == "METADATA_CHANGE") bits.push_back(message.Data[0].toUInt());
  // State 4; start times alone nothing; a duration changed and changed back nothing; then 64 twice.
  EXPECT_EQ(bits, (std::vector<std::uint32_t>{4, 64, 64}));
}

// The digest of the saved form changes with it and only with it, also where it keeps the parts of
// entries that did not change since the last call; a copy through the saved form has the same.
TEST_F(Playlist, ContentDigestFollowsTheSavedForm) {
  // Change also receives the digest, so that a case can ask for it halfway and leave it with parts
  // kept from that moment. Changes says whether the list ends up different from how it began.
  struct TCase {
    const char* Name;
    std::function<void(IPlaylist&, TPlaylistContentDigest&)> Change;
    bool Changes;
  };
  const std::vector<TCase> cases = {
      {"an item's title", [](IPlaylist& iList, auto&) { iList.GetItem(0)->SetTitle("Z"); }, true},
      {"an item's title set to its value", [](IPlaylist& iList, auto&) { iList.GetItem(0)->SetTitle("A"); }, false},
      {"an entry's state", [](IPlaylist& iList, auto&) { iList.GetMetadata(1)->SetState(pisSkipped); }, true},
      {"the playlist's title", [](IPlaylist& iList, auto&) { iList.SetTitle("Evening"); }, true},
      {"the order", [](IPlaylist& iList, auto&) { iList.Move(0, 1); }, true},
      {"an entry removed", [](IPlaylist& iList, auto&) { iList.Delete(1); }, true},
      {"an entry added", [this](IPlaylist& iList, auto&) { iList.Add(Dummy("C", 3)); }, true},
      {"an item changed and changed back",
       [](IPlaylist& iList, TPlaylistContentDigest& ioDigest) {
         // The digest is taken while the title is "Z", so its kept part for this entry is out of
         // date once the title is "A" again. The result must still equal the very first digest.
         iList.GetItem(0)->SetTitle("Z");
         ioDigest.Of(iList);
         iList.GetItem(0)->SetTitle("A");
       },
       false},
      {"a later entry's title after a call that found no change",
       [](IPlaylist& iList, TPlaylistContentDigest& ioDigest) {
         // A call that finds nothing new must not stop the digest from noticing what comes later.
         ioDigest.Of(iList);
         iList.GetItem(1)->SetTitle("Z");
       },
       true},
      {"an entry's state, then the order",
       [](IPlaylist& iList, TPlaylistContentDigest& ioDigest) {
         // The kept parts are up to date when the order changes, so they have to follow their
         // entries and not stay with the index.
         iList.GetMetadata(0)->SetState(pisSkipped);
         ioDigest.Of(iList);
         iList.Move(1, 0);
       },
       true},
      {"more changes than are named one by one",
       [](IPlaylist& iList, auto&) {
         // Titles change on both items in turn. The last two steps are 4998, which gives item 0 an
         // "X", and 4999, which gives item 1 a "Y", so the list surely ends different from A and
         // B.
         for (int i = 0; i < 5000; ++i) iList.GetItem(i % 2)->SetTitle(i % 3 == 0 ? "X" : "Y");
       },
       true},
  };
  // Goes through the saved form into a new playlist, which shares no kept parts with the first
  // digest and so gives an independent value to compare with.
  const auto copyOf = [this](IPlaylist& iList) {
    const Ref<IPlaylist> copy = CreatePlaylist(Instance());
    copy->Load(iList.Save(0));
    return copy;
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    const Ref<IPlaylist> list = CreatePlaylist(Instance());
    list->Add(Dummy("A", 1));
    list->Add(Dummy("B", 2));
    // The same digest object is used before and after the change. A new one would have no kept
    // parts and would test nothing about them.
    TPlaylistContentDigest digest;
    const QString before = digest.Of(*list), hash = list->GetHash(0);
    EXPECT_EQ(TPlaylistContentDigest().Of(*copyOf(*list)), before);
    test.Change(*list, digest);
    // The playlist's own hash confirms the expectation of the case before the digest is measured
    // against it.
    EXPECT_EQ(list->GetHash(0) != hash, test.Changes);
    const QString after = digest.Of(*list);
    EXPECT_EQ(after != before, test.Changes);
    // What the kept parts give is what a digest of the whole saved form gives.
    EXPECT_EQ(after, TPlaylistContentDigest().Of(*copyOf(*list)));
  }
}

TEST_F(Playlist, AssigningMetadataCopiesTheStoredPartAndTheStartOnly) {
  const Ref<IPlaylist> playlist = CreatePlaylist(Instance());
  playlist->Add(Dummy("A"));
  // Taken from a playlist entry, so there is a unique ID to copy.
  const Ref<IPlaylistItemMetadata> source = playlist->GetMetadata(0);
  source->SetState(pisSkipped);
  source->SetFlags({pifDummy});
  source->SetStartTime(sttStarted, 45000.25);
  source->SetStartTime(sttReal, 45000.5);
  source->SetStatusFlags({pisfError});
  source->SetCalculatedDuration(cdtTotal, 5);

  // Starts with default values. What still has a default after Assign was not copied.
  const Ref<TPlaylistItemMetadata> copy = MakeRef<TPlaylistItemMetadata>(Instance());
  copy->Assign(source);
  EXPECT_EQ(copy->GetUniqueID(), source->GetUniqueID());
  EXPECT_EQ(copy->GetState(), pisSkipped);
  EXPECT_EQ(copy->GetFlags(), TPlaylistItemFlags{pifDummy});
  EXPECT_EQ(copy->GetStartTime(sttStarted), 45000.25);
  // The real start, the status flags and the computed durations describe the entry in its own
  // playlist and stay at their defaults in the copy. The started time of 45000.25 does go along.
  EXPECT_EQ(copy->GetStartTime(sttReal), -1.0);
  EXPECT_TRUE(copy->GetStatusFlags().IsEmpty());
  EXPECT_EQ(copy->GetCalculatedDuration(cdtTotal), 0);
}

TEST_F(Playlist, EntriesGetUniqueIDsWhenAddedAndLoaded) {
  const Ref<IPlaylist> playlist = CreatePlaylist(Instance());
  // One metadata object with a fixed ID is offered for three entries, to see when the playlist
  // accepts the ID and when it gives a new one.
  const Ref<TPlaylistItemMetadata> given = MakeRef<TPlaylistItemMetadata>(Instance());
  given->SetUniqueID("{00000000-0000-0000-0000-000000000001}");
  playlist->AddWithMetadata(Dummy("A"), Ref<IInterface>(given.Get()));
  // The ID is taken by the first entry now, so this entry gets one of its own. Uniqueness goes
  // before the wish of the caller.
  playlist->AddWithMetadata(Dummy("B"), Ref<IInterface>(given.Get()));
  playlist->Add(Dummy("C"));
  EXPECT_EQ(playlist->GetMetadata(0)->GetUniqueID(), given->GetUniqueID());
  EXPECT_NE(playlist->GetMetadata(1)->GetUniqueID(), given->GetUniqueID());
  EXPECT_TRUE(playlist->GetMetadata(1)->GetUniqueID().startsWith('{'));
  EXPECT_FALSE(playlist->GetMetadata(2)->GetUniqueID().isEmpty());
  EXPECT_EQ(playlist->IndexOfUniqueID(playlist->GetMetadata(2)->GetUniqueID()), 2);
  // An ID that no entry has gives -1.
  EXPECT_EQ(playlist->IndexOfUniqueID("{00000000-0000-0000-0000-00000000FFFF}"), -1);

  // Once the first entry is gone, its ID is free again; changing an ID by hand is seen too.
  playlist->Delete(0);
  // With A gone the list is B, C and now D, so D stands at index 2 and may have the ID again.
  playlist->AddWithMetadata(Dummy("D"), Ref<IInterface>(given.Get()));
  EXPECT_EQ(playlist->GetMetadata(2)->GetUniqueID(), given->GetUniqueID());
  // The search by ID has to follow a change made directly on the metadata, without a call to the
  // playlist.
  playlist->GetMetadata(0)->SetUniqueID("{00000000-0000-0000-0000-000000000002}");
  EXPECT_EQ(playlist->IndexOfUniqueID("{00000000-0000-0000-0000-000000000002}"), 0);

  // Three cases in one text: a first use of an ID, the same ID again and no ID at all. The first
  // keeps "{1}", the others get new ones. A saved state of Playing comes back as normal, because
  // nothing plays after loading, while Played is kept.
  const Ref<IPlaylist> loaded = Load(
      "<Playlist><PlaylistItem Class=\"Dummy\" ID=\"{1}\" State=\"Playing\"/>"
      "<PlaylistItem Class=\"Dummy\" ID=\"{1}\" State=\"Played\"/><PlaylistItem Class=\"Dummy\"/></Playlist>");
  EXPECT_EQ(loaded->GetMetadata(0)->GetUniqueID(), "{1}");
  EXPECT_EQ(loaded->GetMetadata(0)->GetState(), pisNormal);
  EXPECT_NE(loaded->GetMetadata(1)->GetUniqueID(), "{1}");
  EXPECT_EQ(loaded->GetMetadata(1)->GetState(), pisPlayed);
  EXPECT_FALSE(loaded->GetMetadata(2)->GetUniqueID().isEmpty());
}

TEST_F(Playlist, HistoryNextAndRegionsReadTheEntries) {
  const Ref<IPlaylist> playlist = CreatePlaylist(Instance());
  for (const char* title : {"A", "B", "C"}) playlist->Add(Dummy(title));
  // A is played, B still open and C skipped. The total history of 2 includes C, which lies behind
  // the open B, and the plain history count of 1 does not. That leaves one entry remaining.
  playlist->GetMetadata(0)->SetState(pisPlayed);
  playlist->GetMetadata(2)->SetState(pisSkipped);
  EXPECT_EQ(playlist->GetHistoryCount(), 1);
  EXPECT_EQ(dynamic_cast<TPlaylist&>(*playlist).GetTotalHistoryCount(), 2);
  EXPECT_EQ(playlist->GetRemainingCount(), 1);

  EXPECT_EQ(playlist->GetNext(playlist->GetItem(0)), playlist->GetItem(1));
  // Neither the last entry nor an item from elsewhere has a next one. Both give null, so a caller
  // can't tell the two apart by the result.
  EXPECT_FALSE(playlist->GetNext(playlist->GetItem(2)));
  EXPECT_FALSE(playlist->GetNext(Dummy("elsewhere")));
  EXPECT_EQ(playlist->GetMetadataOfItem(playlist->GetItem(1)), playlist->GetMetadata(1));
  EXPECT_FALSE(playlist->GetMetadataOfItem(Dummy("elsewhere")));

  // Dummies have no regions. Once a cueable item is in the list, the set holds exactly the number
  // that was passed in.
  EXPECT_TRUE(playlist->GetRegions(2).none());
  playlist->Add(Cueable("Song", 10));
  EXPECT_EQ(playlist->GetRegions(2), TByteSet().set(2));

  QStringList titles;
  // The enumerator starts before the first entry, so MoveNext comes before each GetCurrent.
  for (const Ref<IPlaylistEnumerator> items = playlist->GetPlaylistEnumerator(); items->MoveNext();)
    titles.append(items->GetCurrent()->GetTitle());
  EXPECT_EQ(titles, (QStringList{"A", "B", "C", "Song"}));
  // Takes each visited title off the list, so an empty list at the end means that no entry was
  // left out.
  playlist->Traverse([&](const Ref<IPlaylistItem>& iItem) { titles.removeOne(iItem->GetTitle()); });
  EXPECT_TRUE(titles.isEmpty());
}

TEST_F(Playlist, ChangesLeaveAsPlaylistMessagesAfterTheTimesAreRecomputed) {
  const Ref<IPlaylist> playlist = CreatePlaylist(Instance());
  const Ref<IPlaylistItem> item = Dummy("A", 10);
  playlist->Add(item);
  // Observed after the first entry is in, so the recorder hears nothing of it.
  ObservePlaylist(playlist);

  // A new entry is told of whole by the playlist's own message (structure 1, times 8): its ID and
  // times are in its metadata before that message leaves, and no message of its metadata follows.
  playlist->Add(Dummy("B", 20));
  EXPECT_EQ(PlaylistMessages(), (QStringList{"PLAYLIST_CHANGE 9"}));
  EXPECT_EQ(playlist->GetDuration(), 30);
  EXPECT_FALSE(playlist->GetMetadata(1)->GetUniqueID().isEmpty());
  // Times are fractions of a day and are turned into seconds here. B starts when the 10 s of A are
  // over.
  EXPECT_DOUBLE_EQ(playlist->GetMetadata(1)->GetStartTime(sttCalculated) * kSecsPerDay, 10);

  // An entry observers know already still reports the times an insertion before it moved (64).
  playlist->Insert(0, Dummy("C", 5));
  EXPECT_EQ(PlaylistMessages(), (QStringList{"PLAYLIST_CHANGE 13", "PLAYLIST_METADATACHANGE 64",
                                             "PLAYLIST_METADATACHANGE 64"}));
  // Five seconds in front move A to 5 and B to 15, which is why two entries reported new times.
  EXPECT_DOUBLE_EQ(playlist->GetMetadata(2)->GetStartTime(sttCalculated) * kSecsPerDay, 15);
  playlist->Delete(0);
  // Called just to throw away the messages of the deletion before the next step.
  PlaylistMessages();

  // A change on the item itself, not through the playlist. It still has to reach the playlist's
  // sums: 15 + 20 = 35.
  item->SetDuration(15);
  const QStringList itemChange = PlaylistMessages();
  EXPECT_TRUE(itemChange.contains("PLAYLIST_CHANGE 14")) << itemChange.join(", ").toStdString();
  EXPECT_TRUE(itemChange.contains(QStringLiteral("PLAYLIST_ITEMCHANGE %1").arg(cdPIDuration)));
  EXPECT_EQ(playlist->GetDuration(), 35);

  // A state change invalidates the playlist and is forwarded with its bit.
  playlist->GetMetadata(0)->SetState(pisPlayed);
  const QStringList stateChange = PlaylistMessages();
  EXPECT_TRUE(stateChange.contains("PLAYLIST_METADATACHANGE 4")) << stateChange.join(", ").toStdString();
  // The played A no longer counts as active, which leaves the 20 s of B.
  EXPECT_EQ(playlist->GetActiveDuration(), 20);

  playlist->SetTitle("Morning");
  // This number is 32 bits all set: a new title reports everything as changed. Asking for value(0)
  // gives an empty string when there was no message, so the check fails without a crash.
  EXPECT_EQ(PlaylistMessages().value(0), "PLAYLIST_CHANGE 4294967295");
  playlist->SetTitle("Morning");
  EXPECT_TRUE(PlaylistMessages().isEmpty());
}

TEST_F(Playlist, XMLAndJSONFormsCarryTheMetadataOnTheItems) {
  const Ref<IPlaylist> playlist = CreatePlaylist(Instance());
  playlist->SetTitle("Morning");
  // A time without a date is saved with day zero of the day count, 1899-12-30, as the expected XML
  // shows.
  playlist->SetBaseTime(EncodeTime(6, 0, 0));
  playlist->Add(Dummy("A", 10));
  playlist->Add(Dummy("B", 20));
  // Generated IDs differ from run to run, so they are replaced by fixed ones before the text is
  // compared.
  playlist->GetMetadata(0)->SetUniqueID("{A}");
  playlist->GetMetadata(1)->SetUniqueID("{B}");
  playlist->GetMetadata(1)->SetState(pisPlayed);
  playlist->GetMetadata(1)->SetFlags({pifDummy});
  // Both sides are brought to the same form first, so layout makes no difference. A has no Flags
  // element because it has no flags.
  EXPECT_EQ(CanonicalXML(playlist->GetXML()),
            CanonicalXML("<Playlist Title=\"Morning\" BaseTime=\"1899-12-30T06:00:00\">"
                         "<PlaylistItem Class=\"Dummy\" ID=\"{A}\" State=\"Normal\">"
                         "<Title>A</Title><Type>Dummy</Type><Duration>10.000</Duration></PlaylistItem>"
                         "<PlaylistItem Class=\"Dummy\" ID=\"{B}\" State=\"Played\">"
                         "<Title>B</Title><Type>Dummy</Type><Duration>20.000</Duration>"
                         "<Flags><Flag Name=\"Dummy\" Value=\"on\"/></Flags></PlaylistItem></Playlist>"));

  // The metadata filter leaves the entries' ID, state and flags out.
  const Ref<ISXMLDocument> document = CreateXMLDoc();
  // The second argument names what to leave out, and the items are still written.
  document->SetDocumentElement(playlist->SaveAsXML(document, pidMetadata));
  EXPECT_FALSE(document->GetXML(false).contains("State="));

  // The list makes its way through both forms, and the loop below asks the same of each: title,
  // base time, order, ID, state and flags.
  const Ref<IPlaylist> fromXML = Load(playlist->GetXML());
  const Ref<IPlaylist> fromJSON = CreatePlaylist(Instance());
  fromJSON->Load(playlist->Save());
  for (const Ref<IPlaylist>& copy : {fromXML, fromJSON}) {
    EXPECT_EQ(copy->GetTitle(), "Morning");
    EXPECT_EQ(copy->GetBaseTime(), EncodeTime(6, 0, 0));
    ASSERT_EQ(copy->GetCount(), 2);
    EXPECT_EQ(copy->GetItem(1)->GetTitle(), "B");
    EXPECT_EQ(copy->GetMetadata(1)->GetUniqueID(), "{B}");
    EXPECT_EQ(copy->GetMetadata(1)->GetState(), pisPlayed);
    EXPECT_EQ(copy->GetMetadata(1)->GetFlags(), TPlaylistItemFlags{pifDummy});
  }
  // Looks into the saved object itself. Entries are under "Items", and the state is a field of the
  // item's own object instead of a separate list.
  const Ref<IPersistentObject> json = playlist->Save()->AsObject();
  EXPECT_EQ(json->FindString("Title", {}), "Morning");
  Ref<IPersistentArray> items;
  ASSERT_TRUE(json->FindArray("Items", items));
  EXPECT_EQ(items->GetItem(1)->AsObject()->FindString("State", {}), "Played");
  EXPECT_EQ(playlist->GetClipboardFormatName(), "Trevalon Playlist");
}

TEST_F(Playlist, OlderItemElementsAndUnknownClasses) {
  // Here the element's name stands for the class. MP3File is read as the class "File", and Dummy
  // keeps its name.
  const Ref<IPlaylist> playlist =
      Load("<Playlist><MP3File><Title>Old</Title></MP3File><Dummy><Title>Older dummy</Title></Dummy></Playlist>");
  ASSERT_EQ(playlist->GetCount(), 2);
  EXPECT_EQ(playlist->GetItem(0)->GetObjectClassID(), "File");
  EXPECT_EQ(playlist->GetItem(0)->GetTitle(), "Old");
  EXPECT_EQ(playlist->GetItem(1)->GetTitle(), "Older dummy");
  // A try block instead of EXPECT_THROW, because the text of the message is checked too. It has to
  // name the class that could not be found.
  try {
    Load("<Playlist><PlaylistItem Class=\"Nonsense\"/></Playlist>");
    FAIL() << "an unknown class loaded";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "Unknown class: Nonsense");
  }
}

TEST_F(Playlist, KindsOfPlaylist) {
  // This kind of list checks items on the way in and refuses those of the wrong type.
  const Ref<IPlaylist> cueable = MakeRef<TOnlyCueablePlaylist>(Instance());
  const Ref<IPlaylistItem> breakItem = CreateBreakPlaylistItem(Instance());
  try {
    cueable->Add(breakItem);
    FAIL() << "a break was admitted";
  } catch (const EMessage& error) {
    EXPECT_EQ(error.Message(), "The item 'Automation Break Point (BREAK)' has an invalid type and cannot be added "
                               "to this playlist.");
  }
  // The refused item left nothing behind.
  EXPECT_EQ(cueable->GetCount(), 0);
  // An error item is let in, although it has no audio, so a broken entry keeps its place and can
  // be counted.
  cueable->Add(TErrorPlaylistItem::CreateWithMessage(Instance(), "gone"));
  cueable->Add(Cueable("Song", 10));
  EXPECT_EQ(cueable->GetCount(), 2);
  EXPECT_EQ(cueable->GetErrorCount(), 1);

  // A temporary playlist skips the timing. In spite of a base time and an item of 10 s, the start
  // stays at -1 and the duration at 0. Errors are still counted.
  const Ref<IPlaylist> temporary = CreateTemporaryPlaylist(Instance());
  temporary->SetBaseTime(EncodeTime(10, 0, 0));
  temporary->Add(Dummy("A", 10));
  temporary->Add(TErrorPlaylistItem::CreateWithMessage(Instance(), "gone"));
  EXPECT_EQ(temporary->GetStartTime(0, sttCalculated), -1.0);
  EXPECT_EQ(temporary->GetDuration(), 0);
  EXPECT_EQ(temporary->GetErrorCount(), 1);

  // Empty copies are plain playlists of the same kind that own nothing.
  const Ref<IPlaylist> owning = MakeRef<TPlaylist>(Instance(), true);
  const Ref<IPlaylistItem> item = Dummy("A");
  owning->Add(item);
  EXPECT_EQ(item->GetOwner(), owning);
  // The empty copy does not take over ownership. Otherwise adding the item to it would pull the
  // item away from the first list.
  const Ref<IPlaylist> empty = Supports<IPlaylist>(owning->CreateEmpty());
  empty->Add(item);
  EXPECT_EQ(item->GetOwner(), owning);
}

TEST_F(Playlist, ErrorCheckFlagsTheEntriesAndCounts) {
  const Ref<IPlaylist> playlist = CreatePlaylist(Instance());
  const Ref<IPlaylistItem> bad = Dummy("Bad");
  // This option makes the item report an error by itself, so no broken file is needed.
  bad->SetOptions({pioErrorCheckError});
  playlist->Add(Dummy("Good"));
  playlist->Add(bad);
  const Ref<IStrings> messages = MakeRef<TStringsAdapter>();
  // Returns the number of entries with errors and adds a line for the bad one, made of its class,
  // its title and the reason. The progress indicator may be null.
  EXPECT_EQ(playlist->ErrorCheck(messages, nullptr), 1);
  EXPECT_EQ(messages->GetText().trimmed(), "Dummy (Bad): Item marked as erroneous in options");
  EXPECT_TRUE(playlist->GetMetadata(1)->GetStatusFlags().Contains(pisfError));
  EXPECT_FALSE(playlist->GetMetadata(0)->GetStatusFlags().Contains(pisfError));

  bad->SetOptions({});
  // Checks one entry again by its index. An empty text means no error, and the flag from the
  // earlier check is taken away.
  EXPECT_EQ(playlist->ErrorCheckItem(1), "");
  EXPECT_FALSE(playlist->GetMetadata(1)->GetStatusFlags().Contains(pisfError));
  // The list for the messages may be null too, when just the count is wanted.
  EXPECT_EQ(playlist->ErrorCheck(nullptr, nullptr), 0);

  const Ref<IProgressIndicator> cancelled = MakeRef<TDummyProgressIndicator>();
  // Cancelled before the check begins, which then ends with EAbort instead of returning a count.
  cancelled->Cancel();
  EXPECT_THROW(playlist->ErrorCheck(nullptr, cancelled), EAbort);
}

TEST_F(Playlist, ErrorCheckOpensTheItemsOutsideTheLockAndWritesTheResultsBack) {
  const Ref<IPlaylist> playlist = CreatePlaylist(Instance());
  // Both statics are set before the item can be opened, since its opening reads them.
  TLockProbingItem::sPlaylist = playlist.Get();
  TLockProbingItem::sOpenedUnderTheLock = 0;
  playlist->Add(MakeRef<TLockProbingItem>(Instance()));
  const Ref<IPlaylistItem> bad = Dummy("Bad");
  bad->SetOptions({pioErrorCheckError});
  playlist->Add(bad);
  EXPECT_EQ(playlist->ErrorCheck(nullptr, nullptr), 1);
  // The check of a single entry takes a path of its own and has to keep the lock free as well, so
  // the counter is read after both.
  EXPECT_EQ(playlist->ErrorCheckItem(0), "");
  EXPECT_EQ(TLockProbingItem::sOpenedUnderTheLock, 0);
  // The measured duration reached the entry's item, and the flag its metadata.
  EXPECT_DOUBLE_EQ(playlist->GetItem(0)->GetDuration(), 42);
  EXPECT_TRUE(playlist->GetMetadata(1)->GetStatusFlags().Contains(pisfError));
  // The playlist goes away at the end of the test and the static pointer would outlive it.
  TLockProbingItem::sPlaylist = nullptr;
}

// A search's hits get their metadata when first asked for, holding what the metadata of entries
// made at once hold (the times of the timing pass, a unique ID in the index); the error check,
// deleting and clearing work on hits whose metadata were never made.
TEST_F(Playlist, SearchHitsGetTheirMetadataWhenFirstAskedFor) {
  // The clock stands still at the base time used below, so the computed times are the same in each
  // run.
  fClock.SetNow(EncodeDateTime(2024, 1, 15, 11, 0));
  // The second entry waits for its hard fixed time: the timing pass gives it an underrun.
  const Ref<IPlaylistItem> fixed = Dummy("Fixed", 60);
  // A starts at 11:00 and lasts 300 s, until 11:05. A hard time of 11:10 can't be moved, which
  // leaves a gap of five minutes before this entry.
  fixed->SetTiming(timHard);
  fixed->SetFixTime(ISOToTime("11:10:00", -1));
  const std::vector<Ref<IPlaylistItem>> items = {Dummy("A", 300), fixed, Dummy("C", 30)};
  // Fills each list in one update with the same items, so a difference found later comes from the
  // kind of list.
  const auto fill = [&](const Ref<IPlaylist>& iPlaylist) {
    TUpdateGuard guard(*iPlaylist);
    iPlaylist->SetBaseTime(ISOToTime("11:00:00", -1));
    for (const Ref<IPlaylistItem>& item : items) iPlaylist->Add(item);
  };
  // Reading through GetMetadata makes the metadata of a search hit, so this must not be called
  // before the peeks. The unique ID is left out because it differs between lists; nine decimals of
  // a day are finer than a millisecond.
  const auto describe = [](IPlaylist& iPlaylist, int iIndex) {
    const Ref<IPlaylistItemMetadata> metadata = iPlaylist.GetMetadata(iIndex);
    QStringList fields;
    for (const TStartTimeType type : {sttCalculated, sttSinceLastBreak, sttStarted})
      fields.append(QString::number(metadata->GetStartTime(type), 'f', 9));
    for (const TCalculatedDurationType type : {cdtOffset, cdtUnderrun, cdtRemaining})
      fields.append(QString::number(metadata->GetCalculatedDuration(type)));
    fields.append(TPlaylistItemStatusFlags::ToString(metadata->GetStatusFlags()));
    fields.append(TEnum<TPlaylistItemState>::ToKey(metadata->GetState()));
    return fields;
  };
  const Ref<IPlaylist> plain = CreatePlaylist(Instance());
  fill(plain);
  // Makes sure that the middle entry really has an underrun. Without one, the check that its
  // metadata exist early would have no ground.
  ASSERT_GT(plain->GetMetadata(1)->GetCalculatedDuration(cdtUnderrun), 0);

  struct TWay {
    const char* Name;
    std::function<void(IPlaylist&)> Ask;
  };
  // Five ways to need the metadata of the last entry. Each one has to make them, not just the
  // plain GetMetadata.
  const TWay ways[] = {
      {"its metadata", [](IPlaylist& iHits) { iHits.GetMetadata(2); }},
      {"the metadata of its item", [&](IPlaylist& iHits) { iHits.GetMetadataOfItem(items[2]); }},
      {"the list's metadata", [](IPlaylist& iHits) { iHits.GetListItemMetadata(2); }},
      {"its start time", [](IPlaylist& iHits) { iHits.GetStartTime(2, sttCalculated); }},
      {"the list's XML", [](IPlaylist& iHits) { iHits.GetXML(true); }},
  };
  for (const TWay& way : ways) {
    SCOPED_TRACE(way.Name);
    const Ref<IPlaylist> hits = CreateSearchResultPlaylist(Instance());
    fill(hits);
    // Peeking returns what exists and makes nothing, so null here means that the metadata are
    // still to be made.
    EXPECT_FALSE(hits->PeekListItemMetadata(0));
    EXPECT_FALSE(hits->PeekListItemMetadata(2));
    // The views look for underruns in the metadata.
    EXPECT_TRUE(hits->PeekListItemMetadata(1));
    way.Ask(*hits);
    // Peeks again on purpose: GetMetadata would make the metadata itself and hide that the way
    // under test had not.
    const Ref<IPlaylistItemMetadata> made = Supports<IPlaylistItemMetadata>(hits->PeekListItemMetadata(2));
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->GetUniqueID().startsWith('{'));
    // Metadata made late must enter the index of IDs too, or the entry could not be found by its
    // ID.
    EXPECT_EQ(hits->IndexOfUniqueID(made->GetUniqueID()), 2);
    // Asking again gives the same object. A second one would lose states and observers set on the
    // first.
    EXPECT_EQ(hits->GetMetadata(2), made);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(describe(*hits, i), describe(*plain, i)) << "entry " << i;
  }

  const Ref<IPlaylist> hits = CreateSearchResultPlaylist(Instance());
  const Ref<IPlaylistItem> bad = Dummy("Bad");
  bad->SetOptions({pioErrorCheckError});
  for (const Ref<IPlaylistItem>& item : {Dummy("Good"), bad, Dummy("Other")}) hits->Add(item);
  // The check has to make metadata for the bad entry to hold its flag, while the good one before
  // it needs none and stays without.
  EXPECT_EQ(hits->ErrorCheck(nullptr, nullptr), 1);
  EXPECT_TRUE(hits->GetMetadata(1)->GetStatusFlags().Contains(pisfError));
  EXPECT_FALSE(hits->PeekListItemMetadata(0));
  // Deletes an entry that never had metadata. The bad one moves to index 0, and the index of IDs
  // has to follow.
  EXPECT_TRUE(hits->Delete(0));
  EXPECT_EQ(hits->GetItem(0), bad);
  EXPECT_EQ(hits->IndexOfUniqueID(hits->GetMetadata(0)->GetUniqueID()), 0);
  hits->Clear();
  EXPECT_EQ(hits->GetCount(), 0);
}

// Hits a database adds in an update of its own stay aside: a view reads them as they are, without
// a change of the list, and any other use of the list (also by the adding thread within its update)
// makes their entries first, after which the list is what a plain playlist filled the same way is:
// order, durations, start times and unique IDs. An item that is no playlist item is refused as
// before, and one added outside an update is an entry at once.
TEST_F(Playlist, SearchHitsAddedInAnUpdateStayAsideUntilTheListIsUsed) {
  const std::vector<Ref<IPlaylistItem>> items = {Dummy("A", 30), Dummy("B", 60), Dummy("C", 90)};
  const Ref<IPlaylistItem> inserted = Dummy("X", 15), later = Dummy("Y", 45);
  const Ref<IPlaylist> hits = CreateSearchResultPlaylist(Instance());
  // Observed before the hits are added, because the number of messages shows when the list really
  // changes.
  ObservePlaylist(hits);
  {
    TUpdateGuard guard(*hits);
    for (const Ref<IPlaylistItem>& item : items) hits->Add(item);
    // The wrong type is refused right at Add, and the hits already set aside stay as they were.
    EXPECT_THROW(hits->Add(Instance()->GetFactory()->CreateStrings()), EListError);
  }
  // One message for the whole update, not one per hit.
  EXPECT_EQ(PlaylistMessages().size(), 1);
  const Ref<IDeferringList> deferring = Supports<IDeferringList>(hits);
  ASSERT_TRUE(deferring);
  std::vector<Ref<IInterface>> shown, metadata;
  // Fills two lists of equal length. The items are there, in the order they were added, and each
  // place for metadata is null.
  deferring->PeekItems(shown, metadata);
  ASSERT_EQ(shown.size(), items.size());
  ASSERT_EQ(metadata.size(), items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Both sides are compared as IInterface, since pointers to different interfaces of one object
    // need not be equal.
    EXPECT_EQ(shown[i].Get(), Ref<IInterface>(items[i]).Get()) << i;
    EXPECT_FALSE(metadata[i]) << i;
  }
  EXPECT_TRUE(PlaylistMessages().isEmpty());
  // Asking for the count is a use of the list: it makes the entries, and that change is what the
  // next line sees as a message.
  EXPECT_EQ(hits->GetCount(), 3);
  EXPECT_EQ(PlaylistMessages().size(), 1);

  struct TUse {
    const char* Name;
    std::function<void(IPlaylist&)> Use;
  };
  // What happens in the middle of the update, while hits are set aside. The first row does nothing
  // and serves as the comparison for the others; inserting and deleting also change the order that
  // the later hits must join.
  const TUse uses[] = {
      {"not used in the update", [](IPlaylist&) {}},
      {"counted", [](IPlaylist& iList) { EXPECT_EQ(iList.GetCount(), 3); }},
      {"asked for a hit", [&](IPlaylist& iList) { EXPECT_EQ(iList.GetItem(2), items[2]); }},
      {"searched", [&](IPlaylist& iList) { EXPECT_EQ(iList.IndexOf(items[1]), 1); }},
      {"inserted into", [&](IPlaylist& iList) { iList.Insert(1, inserted); }},
      {"deleted from", [](IPlaylist& iList) { EXPECT_TRUE(iList.Delete(0)); }},
      {"read for its duration", [](IPlaylist& iList) { iList.GetDuration(); }},
  };
  // Applies the same steps to either kind of list: three hits, the use, one more hit in the same
  // update and one after it.
  const auto fill = [&](IPlaylist& ioList, const TUse& iUse) {
    {
      TUpdateGuard guard(ioList);
      ioList.SetBaseTime(ISOToTime("11:00:00", -1));
      for (const Ref<IPlaylistItem>& item : items) ioList.Add(item);
      iUse.Use(ioList);
      // Comes after the use, so hits are set aside again once the earlier ones have become
      // entries. The item is already in the list, unless it was just deleted, so the same item can
      // stand there twice.
      ioList.Add(items[0]);
    }
    // Outside the update. After an insertion the list is A, X, B, C, A, Y; after the deletion it
    // is B, C, A, Y.
    ioList.Add(later);
  };
  for (const TUse& use : uses) {
    SCOPED_TRACE(use.Name);
    const Ref<IPlaylist> plain = CreatePlaylist(Instance()), kept = CreateSearchResultPlaylist(Instance());
    fill(*plain, use);
    fill(*kept, use);
    // Stops here if the counts differ, because the loop below reads both lists with the same
    // index.
    ASSERT_EQ(kept->GetCount(), plain->GetCount());
    EXPECT_DOUBLE_EQ(kept->GetDuration(), plain->GetDuration());
    for (int i = 0; i < plain->GetCount(); ++i) {
      EXPECT_EQ(kept->GetItem(i), plain->GetItem(i)) << i;
      EXPECT_DOUBLE_EQ(kept->GetStartTime(i, sttCalculated), plain->GetStartTime(i, sttCalculated)) << i;
      // The IDs can't be compared with those of the plain list. Instead each must lead back to its
      // own index, also for an item that is in the list twice.
      EXPECT_EQ(kept->IndexOfUniqueID(kept->GetMetadata(i)->GetUniqueID()), i) << i;
    }
  }
}
