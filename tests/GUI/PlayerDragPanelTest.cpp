#include "TPlaylistTest.h"

#include "GUI/TPlayerDragPanel.h"

#include "Playlist/IPlaylist.h"
#include "Classes/Base/Exception.h"

#include <gtest/gtest.h>

class PlayerDragPanelGui : public TPlaylistTest {};

// A player's panel offers its drag only while its player holds an item; a cart's offers it always
// and a drop from an empty cart receives an empty playlist.
TEST_F(PlayerDragPanelGui, ThePanelOffersAPlaylistWithTheSourcesItem) {
  struct TCase {
    bool OfferWithoutItem;
    bool HasItem;
    bool Offered;
  };
  const TCase cases[] = {
      {false, false, false},
      {false, true, true},
      {true, false, true},
      {true, true, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.OfferWithoutItem << " " << c.HasItem);
    const Ref<IPlaylistItem> item = c.HasItem ? Dummy("Song", 2) : Ref<IPlaylistItem>();
    int asked = 0;
    TPlayerDragPanel panel(
        nullptr, Instance(),
        [&] {
          ++asked;
          return item;
        },
        c.OfferWithoutItem);
    EXPECT_EQ(panel.HasDragData(IPlaylist::IID), c.Offered);
    EXPECT_FALSE(panel.HasDragData(IPlaylistItem::IID));
    asked = 0;
    const Ref<IPlaylist> playlist = Supports<IPlaylist>(panel.GetDragData(IPlaylist::IID));
    ASSERT_TRUE(playlist);
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(playlist->GetCount(), c.HasItem ? 1 : 0);
    if (c.HasItem) {
      EXPECT_EQ(playlist->GetItem(0), item);
    }
    EXPECT_THROW(panel.GetDragData(IPlaylistItem::IID), Exception);
  }
}
