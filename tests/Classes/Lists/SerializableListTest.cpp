/*
 * Exercises the list classes from the plain list up to the serializable one: storing items with
 * metadata, XML and JSON forms, syncing, refused deletions, lock sharing and the forwarding of
 * change messages. Tests that count messages first wait until the queues are idle, then add their
 * observer, act, and wait again, so that messages from building the list are not counted. Lock
 * tests use a second thread or the test clock to make a wait or a free lock visible.
 */
#include "TTestPlaylist.h"
#include "support/TObjectModelTest.h"

#include "Classes/Base/TInterfacedObject.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Lists/TListItemClasses.h"
#include "Classes/Objects/IFactoryClass.h"
#include "Classes/Objects/TBaseMessage.h"
#include "Classes/Objects/TRecordingObserver.h"
#include "Classes/Objects/TThreadMessageQueue.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

namespace {

// A song whose messages are handled on a thread of its own, as a remote's are.
class TQueuedSong : public TTestSong {
public:
  // Built once, on the first call, with TTestSong as the parent class. ClassType() must return
  // this one, or the object would report itself as a TTestSong.
  static const TInstanceObjectClass& ClassInfo() {
    static const auto info = TInstanceObjectClass::Declare<TQueuedSong, TTestSong>(QStringLiteral("TQueuedSong"), {});
    return info;
  }
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TTestSong::TTestSong;

protected:
  // A thread of its own lets the song's handler block on the list's lock while the test's thread
  // holds that lock and goes on.
  std::unique_ptr<TMessageQueue> CreateMessageQueue() override {
    return std::make_unique<TThreadMessageQueue>(Instance(), tpNormal, false, ClassType().Name());
  }
};

}  // namespace

class SerializableList : public TObjectModelTest {
protected:
  // Loading creates items from their stored class ID, so the classes have to be registered before
  // a test loads anything.
  void SetUp() override { TTestPlaylist::RegisterItemClasses(); }

  Ref<TTestSong> Song(const QString& iTitle) {
    auto song = MakeRef<TTestSong>(fInstance);
    song->fTitle = iTitle;
    return song;
  }
  // The fixture: a named playlist of a song with metadata and a jingle.
  Ref<TTestPlaylist> Playlist() {
    auto playlist = MakeRef<TTestPlaylist>(fInstance);
    playlist->fName = "Morning";
    auto song = Song("Intro");
    song->fDuration = 183.25;
    auto jingle = MakeRef<TTestJingle>(fInstance);
    jingle->fTitle = "Station ID";
    jingle->fLoud = false;
    auto metadata = MakeRef<TTestPlaylistMetadata>(fInstance);
    metadata->fNote = "first";
    metadata->fPlayed = true;
    playlist->AddWithMetadata(Ref<IInterface>(song), Ref<IInterface>(metadata));
    // Added without metadata, the item still gets a metadata object from the list.
    playlist->Add(Ref<IInterface>(jingle));
    return playlist;
  }
  // Reads the titles through the generic field access in list order, so a wrong order fails as
  // well as a wrong item.
  static std::vector<QString> Titles(TTestPlaylist& iList) {
    std::vector<QString> result;
    for (int i = 0; i < iList.GetCount(); ++i)
      result.push_back(iList.GetSerializableListItem(i)->GetField("Title").toString());
    return result;
  }
  // The pointer is borrowed: the list keeps the metadata alive, so use it only while the item
  // stays in the list. It is null if the metadata has another type.
  static TTestPlaylistMetadata* MetadataOf(TTestPlaylist& iList, int iIndex) {
    return dynamic_cast<TTestPlaylistMetadata*>(iList.GetSerializableListMetadata(iIndex)->GetImplementor());
  }
};

TEST_F(SerializableList, XMLFormHoldsOneElementPerItemWithItsMetadata) {
  const auto playlist = Playlist();
  const Ref<ISXMLNode> element = playlist->GetXMLDoc()->GetDocumentElement();
  EXPECT_EQ(element->GetNodeName(), "Playlist");
  EXPECT_FALSE(element->HasAttribute("Class"));
  EXPECT_EQ(element->GetAttribute("Name"), "Morning");
  ASSERT_EQ(element->SelectNodes("PlaylistItem")->GetCount(), 2);
  // These paths count from 1, so PlaylistItem[1] is list item 0. Metadata is written into the
  // item's own element, the note as a child and the played flag as an attribute.
  EXPECT_EQ(element->GetChildNodeText("PlaylistItem[1]/@Class"), "SONG");
  EXPECT_EQ(element->GetChildNodeText("PlaylistItem[1]/Note"), "first");
  EXPECT_EQ(element->GetChildNodeText("PlaylistItem[1]/@Played"), "true");
  EXPECT_EQ(element->GetChildNodeText("PlaylistItem[2]/@Class"), "JINGLE");
  // The jingle's note was never set, and an unset note leaves no element behind.
  EXPECT_EQ(element->SelectNode("PlaylistItem[2]/Note"), nullptr);
  EXPECT_EQ(playlist->GetClipboardFormatName(), "Trevalon Playlist");
}

TEST_F(SerializableList, FixtureRoundTripsThroughXMLAndJSON) {
  const auto playlist = Playlist();
  const auto fromXML = MakeRef<TTestPlaylist>(fInstance);
  fromXML->LoadFromXML(CreateXMLDocFromXML(playlist->GetXML(true))->GetDocumentElement());
  const auto fromJSON = MakeRef<TTestPlaylist>(fInstance);
  fromJSON->Load(JSONToPersistentStorage(playlist->Save()->AsJSon()));
  // Both copies go through the same checks, so the two forms have to carry the same data.
  for (const auto& copy : {fromXML, fromJSON}) {
    EXPECT_TRUE(copy->Equals(Ref<ISerializable>(playlist)));
    EXPECT_EQ(copy->GetHash(0), playlist->GetHash(0));
    ASSERT_EQ(copy->GetCount(), 2);
    EXPECT_EQ(copy->fName, "Morning");
    EXPECT_EQ(MetadataOf(*copy, 0)->fNote, "first");
    EXPECT_TRUE(MetadataOf(*copy, 0)->fPlayed);
    EXPECT_FALSE(dynamic_cast<TTestJingle*>(copy->GetSerializableListItem(1)->GetImplementor())->fLoud);
    // A loaded item belongs to the list that loaded it, not to the one it was saved from.
    EXPECT_TRUE(copy->GetSerializableListItem(0)->GetOwner() == copy);
  }
  // Only metadata changes here, and only in the source. The lists being unequal afterwards shows
  // that Equals looks at metadata too.
  playlist->GetSerializableListMetadata(0)->SetField("Note", "changed");
  EXPECT_FALSE(fromXML->Equals(Ref<ISerializable>(playlist)));
}

TEST_F(SerializableList, UnknownClassInTheMiddleKeepsTheItemsBefore) {
  const auto playlist = MakeRef<TTestPlaylist>(fInstance);
  // Runs one load that must throw and then checks what it left. Both loads use the same playlist,
  // so the second starts with the "A" of the first: ending with one "A" shows that loading
  // replaces the old content instead of adding to it.
  const auto load = [&](auto iLoad, const char* iWhat) {
    try {
      iLoad();
      ADD_FAILURE() << iWhat;
    } catch (const Exception& error) {
      EXPECT_EQ(error.Message(), "Unknown class: NEWS") << iWhat;
    }
    // "A" was stored before the unknown class stopped the load, and the third item was never
    // reached.
    EXPECT_EQ(Titles(*playlist), std::vector<QString>{"A"}) << iWhat;
  };
  load([&] {
    playlist->LoadFromXML(CreateXMLDocFromXML(R"(<Playlist><PlaylistItem Class="SONG"><Title>A</Title></PlaylistItem>
        <PlaylistItem Class="NEWS"/><PlaylistItem Class="SONG"><Title>C</Title></PlaylistItem></Playlist>)")
                              ->GetDocumentElement());
  }, "XML");
  load([&] {
    playlist->Load(JSONToPersistentStorage(R"({"Items":[{"Class":"SONG","Title":"A"},{"Class":"NEWS"},{"Class":"SONG"}]})"));
  }, "JSON");
}

TEST_F(SerializableList, TranslatedClassNamesReachTheItem) {
  const auto playlist = MakeRef<TTestPlaylist>(fInstance);
  playlist->LoadFromXML(CreateXMLDocFromXML(R"(<Playlist><PlaylistItem Class="OLDSONG"/></Playlist>)")->GetDocumentElement());
  ASSERT_EQ(playlist->GetCount(), 1);
  // The old ID still creates a song, and the song is told the ID it was stored under, so it can
  // tell old data from new.
  EXPECT_EQ(dynamic_cast<TTestSong*>(playlist->GetSerializableListItem(0)->GetImplementor())->fOldClassID, "OLDSONG");
  // Data without an "Items" entry empties the list rather than leaving the earlier items.
  playlist->Load(JSONToPersistentStorage(R"({"Name":"x"})"));
  EXPECT_EQ(playlist->GetCount(), 0);
}

TEST_F(SerializableList, SyncKeepsTheMetadataOfTheItemsThatStay) {
  const auto playlist = MakeRef<TTestPlaylist>(fInstance);
  const auto a = Song("A"), b = Song("B"), c = Song("C"), d = Song("D"), x = Song("X");
  for (const auto& song : {a, b, c, d}) playlist->Add(Ref<IInterface>(song));
  // The addresses are kept to show later that the metadata objects themselves survived, not equal
  // copies.
  TTestPlaylistMetadata* metadataB = MetadataOf(*playlist, 1);
  TTestPlaylistMetadata* metadataD = MetadataOf(*playlist, 3);
  const auto target = MakeRef<TSerializableList>(fInstance);
  for (const auto& song : {b, x, d, a}) target->Add(Ref<IInterface>(song));
  // From A B C D to B X D A: C goes, X comes in, and the others move. B's metadata follows it from
  // index 1 to 0, D's from 3 to 2.
  playlist->Sync(Ref<IBaseList>(target), false);
  EXPECT_EQ(Titles(*playlist), (std::vector<QString>{"B", "X", "D", "A"}));
  EXPECT_EQ(MetadataOf(*playlist, 0), metadataB);
  EXPECT_EQ(MetadataOf(*playlist, 2), metadataD);
}

TEST_F(SerializableList, RefusedDeletionsEndRemoveSyncAndClear) {
  const auto playlist = MakeRef<TTestPlaylist>(fInstance);
  const auto a = Song("A"), b = Song("B"), c = Song("C");
  // The same song may be in a list twice: "A" is at index 0 and 2.
  for (const auto& song : {a, b, a, c}) playlist->Add(Ref<IInterface>(song));
  // The playlist refuses to delete items in this set, which holds them as interface pointers.
  playlist->fLocked = {static_cast<IInterface*>(a.Get())};
  playlist->Remove(Ref<IInterface>(a));
  EXPECT_EQ(playlist->GetCount(), 4);
  EXPECT_FALSE(playlist->Delete(0));
  const auto target = MakeRef<TSerializableList>(fInstance);
  target->Add(Ref<IInterface>(c));
  // Only B can go. Both A entries are missing from the target but locked, so A, A, C remain. Sync
  // has to step past a refused item, since trying it again would never end.
  playlist->Sync(Ref<IBaseList>(target), false);
  EXPECT_EQ(Titles(*playlist), (std::vector<QString>{"A", "A", "C"}));
  playlist->Clear();
  EXPECT_EQ(Titles(*playlist), (std::vector<QString>{"A", "A"}));
}

TEST_F(SerializableList, ItemsAndMetadataOutliveTheirListWithoutItsAddress) {
  const auto song = Song("A");
  Ref<ISerializableListMetadata> metadata;
  {
    // The playlist is held only inside this block and is destroyed at its end, while the song and
    // the metadata are still referenced from outside.
    const auto playlist = MakeRef<TTestPlaylist>(fInstance);
    playlist->Add(Ref<IInterface>(song));
    metadata = playlist->GetSerializableListMetadata(0);
    EXPECT_TRUE(song->GetOwner() == playlist);
  }
  // The owner link does not keep the list alive, so the list has to clear it when it goes.
  EXPECT_EQ(song->GetOwner(), nullptr);
  metadata->SetTag(3);  // must not reach the list that is gone
  EXPECT_EQ(metadata->GetTag(), 3);
}

TEST_F(SerializableList, OwningListSharesItsLockWithItemsAndMetadata) {
  const auto playlist = Playlist();
  const auto song = playlist->GetSerializableListItem(0);
  // One lock for the whole tree: whoever holds the list's lock also holds that of its items and
  // their metadata.
  EXPECT_TRUE(dynamic_cast<TSerializableObject*>(song->GetImplementor())->Mutex() == playlist->Mutex());
  EXPECT_TRUE(MetadataOf(*playlist, 0)->Mutex() == playlist->Mutex());
  const auto clone = playlist->CloneList();
  EXPECT_TRUE(clone->Equals(Ref<ISerializable>(playlist)));
  // Cloning copies the items too. Equal content in separate objects lets each list own its items.
  EXPECT_FALSE(clone->GetListItem(0) == playlist->GetListItem(0));
  EXPECT_TRUE(clone->GetSerializableListItem(0)->GetOwner() == clone);
}

TEST_F(SerializableList, SwappedListLockReachesItemsAndMetadata) {
  const auto playlist = Playlist();
  const Ref<IMutex> lock = CreateMutex();
  // Items take over the list's lock when they are added, so a later change of that lock has to be
  // passed on to those already there.
  playlist->SetSharedLock(lock);
  EXPECT_TRUE(
      dynamic_cast<TSerializableObject*>(playlist->GetSerializableListItem(0)->GetImplementor())->Mutex() ==
      lock);
  EXPECT_TRUE(MetadataOf(*playlist, 0)->Mutex() == lock);
  // Holding the list's lock keeps its metadata out: they are one lock.
  const Ref<ISerializableListMetadata> metadata = playlist->GetSerializableListMetadata(0);
  TUpdateGuard guard(*playlist);
  // Starts as true so that the check fails unless the other thread really was refused. The attempt
  // needs another thread because this one already holds the lock.
  bool metadataTaken = true;
  std::thread([&] {
    metadataTaken = metadata->BeginUpdateWithTimeout(0);
    if (metadataTaken) metadata->EndUpdate();
  }).join();
  EXPECT_FALSE(metadataTaken);
}

// The list deletes an item under its own lock while the item's handler waits for that lock on the
// item's thread. Letting the item go hands it a lock of its own, and its destruction waits for the
// handler: the handler has to give up its wait for the list's lock, or the two wait for each other.
TEST_F(SerializableList, AnItemDeletedWhileItsHandlerWaitsForTheListsLockGoes) {
  const auto playlist = MakeRef<TTestPlaylist>(fInstance);
  TMessageHandle handle = 0;
  {
    const auto song = MakeRef<TQueuedSong>(fInstance);
    playlist->Add(Ref<IInterface>(song));
    // The handle is taken while the song is at hand. After this block the list has the only
    // reference, so Clear() destroys the song.
    handle = song->GetMessageHandle();
  }
  TUpdateGuard guard(*playlist);
  // The handler waits for the lock with a limit of 100 ticks. A waiter on the clock with just that
  // deadline shows that it is blocked, so Clear() cannot run too early and miss the case.
  const std::int64_t handlerDeadline = fClock.Ticks() + 100;
  ASSERT_TRUE(fDispatcher.PostMessage(handle, MakeRef<TBaseMessage>("GO", 0)));
  ASSERT_TRUE(fClock.AwaitWaiterUntil(handlerDeadline));
  playlist->Clear();
  EXPECT_EQ(playlist->GetCount(), 0);
  // The post is refused because the song's queue went with it.
  EXPECT_FALSE(fDispatcher.PostMessage(handle, MakeRef<TBaseMessage>("LATE", 0)));
}

TEST_F(SerializableList, ItemAddedInsideItsOwnBracketEndsTheBracketOnTheListLock) {
  const auto playlist = MakeRef<TTestPlaylist>(fInstance);
  const auto song = Song("A");
  // Kept here because the song swaps this lock for the list's in Add, and the test must still
  // reach the old one afterwards.
  const Ref<IMutex> ownLock = song->Mutex();
  song->BeginUpdate();
  song->SetTitle("B");
  playlist->Add(Ref<IInterface>(song));
  // The bracket began on the song's own lock and ends on the list's. Add has to carry the hold
  // over, or EndUpdate would release a lock this thread does not have.
  EXPECT_NO_THROW(song->EndUpdate());
  EXPECT_TRUE(song->Mutex() == playlist->Mutex());
  bool freed = false;
  // Tried from another thread, because only that shows whether this thread has let go of the old
  // lock.
  std::thread([&] {
    freed = ownLock->TryLock();
    if (freed) ownLock->Unlock();
  }).join();
  EXPECT_TRUE(freed);
  // The list handles the item's change message on another thread, under its lock: once that is
  // done, nobody holds the lock.
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_FALSE(playlist->Mutex()->IsLocked());
}

TEST_F(SerializableList, InvalidatedMetadataIsForwarded) {
  const auto playlist = Playlist();
  ASSERT_TRUE(WaitUntilMessagesIdle());
  TRecordingObserver observer(fInstance);
  playlist->AddObserver(observer.Handle());
  playlist->GetSerializableListMetadata(0)->Invalidate();
  ASSERT_TRUE(WaitUntilMessagesIdle());
  const auto messages = observer.Messages();
  // The first message is the general LIST_CHANGE, the second the detailed one, whose second value
  // holds the change bits.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1].MessageType, "LIST_METADATACHANGE");
  EXPECT_EQ(messages[1].Data.at(1).toUInt(), TUpdateObject::kInvalidated);
}

TEST_F(SerializableList, MetadataChangesAreForwardedWithTheItemID) {
  const auto playlist = Playlist();
  ASSERT_TRUE(WaitUntilMessagesIdle());
  TRecordingObserver observer(fInstance);
  playlist->AddObserver(observer.Handle());
  playlist->GetSerializableListMetadata(0)->SetTag(5);
  // Setting the same tag again changes nothing and posts nothing, so the count stays at two.
  playlist->GetSerializableListMetadata(0)->SetTag(5);
  ASSERT_TRUE(WaitUntilMessagesIdle());
  const auto messages = observer.Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].MessageType, "LIST_CHANGE");
  EXPECT_EQ(messages[0].Data.at(0).toUInt(), TObservableList::kMetadataChanged);
  EXPECT_EQ(messages[1].MessageType, "LIST_METADATACHANGE");
  // The detailed message names the item by its object ID, not by its index, which could have
  // changed by the time it is read.
  EXPECT_EQ(messages[1].Data.at(0).toLongLong(), playlist->GetSerializableListItem(0)->GetObjectID());
  EXPECT_EQ(messages[1].Data.at(1).toUInt(), 0xFFFFFFFFu);
}

// A list makes its queue with its first item: the many empty lists an entry of a playlist holds
// cost none, and a list that gets an item still hears its changes.
TEST_F(SerializableList, AnEmptyListHasNoQueueUntilItsFirstItem) {
  // Compared before the song exists, so that a queue of the song cannot be mistaken for one of the
  // list.
  const int queues = fDispatcher.QueueCount();
  const auto list = MakeRef<TObservableList>(fInstance);
  EXPECT_EQ(list->MessageQueue(), nullptr);
  EXPECT_EQ(fDispatcher.QueueCount(), queues);
  const auto song = Song("A");
  list->Add(Ref<IInterface>(song));
  ASSERT_NE(list->MessageQueue(), nullptr);
  ASSERT_TRUE(WaitUntilMessagesIdle());
  TRecordingObserver observer(fInstance);
  list->AddObserver(observer.Handle());
  song->SetTitle("B");
  ASSERT_TRUE(WaitUntilMessagesIdle());
  ASSERT_FALSE(observer.Messages().empty());
  EXPECT_EQ(observer.Messages().back().MessageType, "LIST_ITEMCHANGE");
}

TEST_F(SerializableList, ChangesOfOneItemQueuedTogetherAreForwardedOnce) {
  const auto list = MakeRef<TObservableList>(fInstance);
  const auto song = Song("A");
  list->Add(Ref<IInterface>(song));
  ASSERT_TRUE(WaitUntilMessagesIdle());
  TRecordingObserver observer(fInstance);
  list->AddObserver(observer.Handle());
  // Keeps the one DispatchThread busy while the item's three messages queue up.
  std::mutex mutex;
  std::condition_variable wake;
  bool blocked = false, release = false;
  TRecordingObserver blocker(fInstance);
  blocker.SetOnMessage([&](const TRecordedMessage&) {
    std::unique_lock lock(mutex);
    // Set under the mutex before waiting, so the test's thread cannot miss it. The wait then gives
    // up the mutex, which lets that thread go on and later set release.
    blocked = true;
    wake.notify_all();
    wake.wait(lock, [&] { return release; });
  });
  fDispatcher.PostMessage(blocker.Handle(), MakeRef<TBaseMessage>(QStringLiteral("BLOCK"), std::int64_t{0}));
  {
    std::unique_lock lock(mutex);
    // Without this wait the dispatch thread could handle the first song message before the others
    // are queued, and nothing would be merged.
    wake.wait(lock, [&] { return blocked; });
  }
  for (std::uint32_t bits : {1u, 2u, 1u}) {
    TUpdateGuard guard(*song);
    // The title goes A, C, B, C, so it really changes in each round. The bracket joins the title
    // change and the invalidation into one message.
    song->SetTitle(bits == 2 ? "B" : "C");
    song->Invalidate();
  }
  {
    std::lock_guard lock(mutex);
    release = true;
  }
  wake.notify_all();
  ASSERT_TRUE(WaitUntilMessagesIdle());
  std::vector<QString> types;
  for (const auto& message : observer.Messages()) types.push_back(message.MessageType);
  // Three rounds give three LIST_CHANGE but a single LIST_ITEMCHANGE, which carries the bits of
  // all three joined by OR.
  EXPECT_EQ(types, (std::vector<QString>{"LIST_CHANGE", "LIST_CHANGE", "LIST_CHANGE", "LIST_ITEMCHANGE"}));
  const auto forwarded = observer.Messages().back();
  EXPECT_EQ(forwarded.Data.at(0).toLongLong(), song->GetObjectID());
  EXPECT_EQ(forwarded.Data.at(1).toUInt(), 1u | TUpdateObject::kInvalidated);
}

TEST_F(SerializableList, ObservableListRefusesOtherItemsBeforeStoringThem) {
  class TPlain : public TInterfacedObject {};
  const auto list = MakeRef<TObservableList>(fInstance);
  // TPlain lacks what an observable list needs of its items. The count of 0 shows that the check
  // comes before storing, so a failed Add leaves nothing to undo.
  EXPECT_THROW(list->Add(MakeRef<TPlain>()), Exception);
  EXPECT_EQ(list->GetCount(), 0);
}

TEST_F(SerializableList, BaseListOperations) {
  const auto list = MakeRef<TBaseList>(fInstance);
  const auto a = Song("A"), b = Song("B"), c = Song("C");
  for (const auto& song : {a, b, c}) list->AddWithMetadata(Ref<IInterface>(song), Ref<IInterface>(song));
  // A plain list accepts metadata in the call but does not keep it.
  EXPECT_EQ(list->GetListItemMetadata(0), nullptr);
  // A target beyond the end means the last place: A, B, C becomes B, C, A.
  list->Move(0, 1000);
  EXPECT_TRUE(list->GetListItem(2) == a);
  // An item is found by its identity, whichever of its interfaces the reference came through.
  EXPECT_EQ(list->IndexOf(Ref<IInterface>(Ref<ISerializable>(a))), 2);
  EXPECT_THROW(list->GetListItem(3), Exception);
  EXPECT_TRUE(FindItemByInterface<ISerializable>(*list, 1) == c);
  EXPECT_THROW(FindItemByInterface<ISerializable>(*list, 3), Exception);
  list->Shuffle();
  // The order after a shuffle is random, so only the count and the content can be checked.
  EXPECT_EQ(list->GetCount(), 3);
  EXPECT_TRUE(list->Contains(Ref<IInterface>(b)));
  {
    // The enumerator holds the list's lock for as long as it lives. Keep its scope short: the lock
    // is free again only after this block.
    const auto items = list->GetEnumerator();
    EXPECT_TRUE(list->Mutex()->IsOwnedByCurrentThread());
    int count = 0;
    while (items->MoveNext()) ++count;
    EXPECT_EQ(count, 3);
  }
  EXPECT_FALSE(list->Mutex()->IsLocked());
}

TEST(ListItemClasses, AreInTheFactorysPriorityOrder) {
  // Registrations are shared by the whole process, so this test uses an ID of its own to keep
  // other lists' classes out of the result.
  constexpr TGUID kItemGUID = "{0E6A4C21-7D53-4B9F-8A12-C3D4E5F60718}"_guid;
  TListItemClasses::Register(kItemGUID, TTestSong::ClassInfo(), 0);
  TListItemClasses::Register(kItemGUID, TTestJingle::ClassInfo(), 10);
  // The first registration counts. Were this one to replace it, SONG at 20 would come before
  // JINGLE at 10, as higher numbers come first.
  TListItemClasses::Register(kItemGUID, TTestSong::ClassInfo(), 20);  // registered already
  std::vector<QString> order;
  for (const Ref<IFactoryClass>& itemClass : TListItemClasses::Classes(kItemGUID))
    order.push_back(itemClass->GetClassID());
  EXPECT_EQ(order, (std::vector<QString>{"JINGLE", "SONG"}));
}
