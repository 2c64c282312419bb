/*
 * Checks that BuildUpcomingItemsPlaylist starts at a given item in the next items of control 0 and
 * keeps those from there on whose type was asked for. The test fills that list by hand and assigns
 * it to the control before the first call. Results are compared by title, and for one item also by
 * identity and start time.
 */
#include "TActionTest.h"

#include "Actions/UpcomingItems.h"
#include "Playlist/IPlaylistItemMetadata.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Objects/TUpdateGuard.h"

#include <gtest/gtest.h>

namespace {

QStringList UpcomingTitles(const Ref<IPlaylist>& iList) {
  QStringList titles;
  for (int i = 0; i < iList->GetCount(); ++i) titles << iList->GetItem(i)->GetTitle();
  return titles;
}

}  // namespace

class UpcomingItems : public TActionTest {
protected:
  Ref<IPlaylistItem> Item(const QString& iTitle, TPlaylistItemType iType) {
    const Ref<IPlaylistItem> item = CreateDummyPlaylistItem(fPlayout);
    item->SetTitle(iTitle);
    item->SetItemType(iType);
    return item;
  }
};

TEST_F(UpcomingItems, FollowTheItemInTheFirstControlsNextItemsByType) {
  const Ref<IPlaylistItem> a = Item("A", pitMusic), jingle = Item("J", pitJingle), b = Item("B", pitMusic);
  const Ref<IPlaylistItem> elsewhere = Item("X", pitMusic);
  const Ref<IPlaylist> next = CreatePlaylist(fPlayout);
  {
    TUpdateGuard guard(*next);
    for (const Ref<IPlaylistItem>& item : {elsewhere, a, jingle, b}) next->Add(item);
    // Expected starts run from 10:00 for X to 10:03 for B, so a time read later tells which entry
    // it came from.
    for (int i = 0; i < 4; ++i)
      next->GetMetadata(i)->SetStartTime(sttExpected, EncodeDateTime(2024, 5, 1, 10, i, 0));
  }
  Control(0).NextItems = next;

  const Ref<IPlaylist> music = BuildUpcomingItemsPlaylist(fPlayout, a, {pitMusic});
  // X comes before A and J is a jingle, which leaves A and B.
  EXPECT_EQ(UpcomingTitles(music), (QStringList{"A", "B"}));
  EXPECT_EQ(music->GetItem(1), b);  // the items themselves, still in the control's list
  // B is second here but fourth in the source, so 10:03 shows that its own time came along.
  EXPECT_EQ(music->GetMetadata(1)->GetStartTime(sttExpected), EncodeDateTime(2024, 5, 1, 10, 3, 0));
  EXPECT_EQ(UpcomingTitles(BuildUpcomingItemsPlaylist(fPlayout, a, {pitMusic, pitJingle})),
            (QStringList{"A", "J", "B"}));
  EXPECT_EQ(UpcomingTitles(BuildUpcomingItemsPlaylist(fPlayout, b, {pitMusic})), QStringList{"B"});
  // An item that is not among the next items, and a playout without playlists, stand alone.
  EXPECT_EQ(UpcomingTitles(BuildUpcomingItemsPlaylist(fPlayout, Item("Y", pitMusic), {pitMusic})),
            QStringList{"Y"});
  fPlayout->Controls.clear();
  EXPECT_EQ(UpcomingTitles(BuildUpcomingItemsPlaylist(fPlayout, a, {pitMusic})), QStringList{"A"});
}
