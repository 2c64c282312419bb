/*
 * Checks two containers through their interfaces: the recycle bin, which takes new entries in on
 * top and drops those at the bottom beyond its maximum size, and the playlist item that carries a
 * whole playlist inside it. The bin cases change a filled bin and compare its titles as one
 * string. The embedded cases fetch the inner playlist through Supports, edit it there and look at
 * what the outer item reports, waiting for idle messages where an entry's edit travels as one.
 */
#include "TPlaylistTest.h"

#include "Playlist/IContainerLikePlaylistItem.h"
#include "Playlist/IRecycleBinPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/TRecycleBinPlaylist.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/ISXMLDocument.h"

#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

class RecycleBin : public TPlaylistTest {
protected:
  // A bin of iMaxSize with the entries titled as given, the first on top.
  Ref<IRecycleBinPlaylist> Bin(int iMaxSize, const QStringList& iTitles) {
    const Ref<IRecycleBinPlaylist> bin = MakeRef<TRecycleBinPlaylist>(Instance());
    bin->SetMaxSize(iMaxSize);
    // The size is set before the entries go in, so a list longer than iMaxSize would already be
    // cut here.
    for (const QString& title : iTitles) bin->Add(Dummy(title, 10));
    return bin;
  }
  static QString Titles(IPlaylist& iPlaylist) {
    // Titles are joined by single blanks, so the entries of a case need titles without blanks for
    // the result to be unambiguous.
    QStringList titles;
    for (int i = 0; i < iPlaylist.GetCount(); ++i) titles.append(iPlaylist.GetItem(i)->GetTitle());
    return titles.join(u' ');
  }
};

TEST_F(RecycleBin, KeepsTheNewestEntriesUpToItsSize) {
  const Ref<IRecycleBinPlaylist> bin = Bin(3, {"old1", "old2", "old3"});
  const Ref<IPlaylist> removed = CreatePlaylist(Instance());
  removed->Add(Dummy("new1", 10));
  removed->Add(Dummy("new2", 10));
  TRecordingObserver messages(fInstance);
  // The messages from filling the bin must be gone before the observer is added; otherwise front()
  // below could be one of them and not the first message of the insertion.
  EXPECT_TRUE(WaitUntilMessagesIdle());
  bin->AddObserver(messages.Handle());
  // Two entries on top of three make five: new1, new2, old1, old2, old3. The cut to 3 takes old2
  // and old3 off the bottom.
  bin->InsertList(0, removed, true);
  EXPECT_EQ(Titles(*bin), "new1 new2 old1");
  // The change message goes out once the list is cut: its sums are those of the three entries.
  EXPECT_TRUE(WaitUntilMessagesIdle());
  ASSERT_EQ(messages.MessageTypes().front(), "PLAYLIST_CHANGE");
  EXPECT_EQ(bin->GetDuration(), 30);
  EXPECT_EQ(bin->GetRemainingCount(), 3);

  bin->SetMaxSize(1);
  EXPECT_EQ(Titles(*bin), "new1");
  // A size of 0 does not cut the bin: the one entry left and the two inserted again make 3.
  bin->SetMaxSize(0);
  bin->InsertList(0, removed, true);
  EXPECT_EQ(bin->GetCount(), 3);
}

TEST_F(RecycleBin, TheInstanceHasOneWithTheConfiguredSize) {
  const Ref<IRecycleBinPlaylist> bin = RecycleBinOf(Instance());
  ASSERT_TRUE(bin);
  EXPECT_EQ(bin->GetMaxSize(), 100);
  EXPECT_EQ(RecycleBinOf(Instance()), bin);

  QDir().mkpath(Instance()->GetConfigFolder());
  // The size is read when a bin is made, so a new bin is built after the write to see the 5.
  Instance()->GetConfig()->WriteInteger("Trevalon", "Options", "RecycleBinSize", 5);
  EXPECT_EQ(MakeRef<TRecycleBinPlaylist>(Instance())->GetMaxSize(), 5);
}

class EmbeddedPlaylist : public TPlaylistTest {
protected:
  // The item's "Playlist" element, not its own "PlaylistItem".
  const QRegularExpression kPlaylistElement{"<Playlist[ />]"};
};

TEST_F(EmbeddedPlaylist, FollowsItsPlaylistsDuration) {
  const Ref<IPlaylistItem> item = CreatePlaylistItem(Instance(), "EmbeddedPlaylist");
  EXPECT_EQ(item->GetTitle(), "Embedded Playlist");
  EXPECT_EQ(item->GetItemType(), pitPlaylist);
  EXPECT_EQ(item->GetDuration(), 0);
  EXPECT_FALSE(item->IsPlayable());
  EXPECT_EQ(item->ErrorCheck(), "");
  EXPECT_FALSE(item->GetXML().contains(kPlaylistElement));

  const Ref<IPlaylist> playlist = Supports<IEmbeddedPlaylistPlaylistItem>(item)->GetPlaylist();
  Observe(item);
  const Ref<IPlaylistItem> song = Cueable("Song", 180);
  playlist->Add(song);
  // Adding one entry reports content and duration together in a single change, so an observer
  // needs no second message for the new length.
  EXPECT_EQ(ItemChanges().back(), cdPIContent | cdPIDuration);
  EXPECT_EQ(item->GetDuration(), 180);

  // Edits of an entry reach the item too.
  song->SetCuePosition(ptCueOut, 120);
  // The cue-out at 120 s shortens the 180 s song. The item learns of it by message, so its
  // duration is read only after the wait.
  EXPECT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(item->GetDuration(), 120);
}

TEST_F(EmbeddedPlaylist, ReportsItsEntriesAndSavesItsPlaylist) {
  const Ref<IPlaylistItem> item = CreatePlaylistItem(Instance(), "EmbeddedPlaylist");
  const Ref<IPlaylist> playlist = Supports<IContainerLikePlaylistItem>(item)->GetPlaylist();
  for (const char* title : {"A", "B"}) {
    const Ref<IPlaylistItem> entry = Dummy(title, 10);
    entry->SetOptions({pioErrorCheckError});
    playlist->Add(entry);
  }
  EXPECT_EQ(item->ErrorCheck(),
            "Dummy (A): Item marked as erroneous in options, Dummy (B): Item marked as erroneous in options");

  QStringList visited;
  // The item itself is visited first, then the entries in playlist order.
  item->Traverse([&](const Ref<IPlaylistItem>& iItem) { visited.append(iItem->GetTitle()); });
  EXPECT_EQ(visited, (QStringList{"Embedded Playlist", "A", "B"}));

  const Ref<IPlaylistItem> copy = CreatePlaylistItemFromXML(Instance(), CreateXMLDocFromXML(item->GetXML())->GetDocumentElement());
  const Ref<IPlaylist> copied = Supports<IContainerLikePlaylistItem>(copy)->GetPlaylist();
  ASSERT_EQ(copied->GetCount(), 2);
  EXPECT_EQ(copied->GetItem(1)->GetTitle(), "B");
  EXPECT_EQ(copied->GetMetadata(1)->GetUniqueID(), playlist->GetMetadata(1)->GetUniqueID());

  // Without the content, the element is left out and loading it empties the playlist.
  const QString filtered = copy->GetFilteredXML(pidContainerContent);
  EXPECT_FALSE(filtered.contains(kPlaylistElement));
  // The loading works on the playlist object the item already has: copied was fetched before it
  // and still sees the entries go from 2 to 0.
  copy->LoadFromXML(CreateXMLDocFromXML(filtered)->GetDocumentElement());
  EXPECT_EQ(copied->GetCount(), 0);
}
