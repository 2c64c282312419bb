#include "TPlayoutEngineTest.h"

#include "Actions/UpcomingItems.h"
#include "Playlist/IPlaylistItemMetadata.h"
#include "Playlist/TPlaylistTemplateItem.h"
#include "Classes/Tools/TextTemplates.h"

#include <gtest/gtest.h>

class UpcomingItemsPlayout : public TPlayoutEngineTest {};

// The list that logged titles read ("%+b") comes from the playout's own next items while the
// first playlist plays.
TEST_F(UpcomingItemsPlayout, TheFirstPlaylistsNextItemsFollowThePlayingOne) {
  StartPlayout();
  TPlaybackControl& control = Control();
  for (const char* title : {"Eins", "Zwei", "Drei"}) control.Add(IndexItem(title, 5));
  control.GetItem(1)->SetItemType(pitJingle);
  control.SetAutomation(true);
  control.AutomationPlay();
  Play(500);

  const Ref<IPlaylist> upcoming = BuildUpcomingItemsPlaylist(fPlayout, control.GetItem(0), {pitUnknown});
  ASSERT_EQ(upcoming->GetCount(), 2);
  EXPECT_EQ(upcoming->GetItem(1)->GetTitle(), "Drei");
  // Drei follows Eins and Zwei: ten seconds after Eins started.
  const TDateTime expected = upcoming->GetMetadata(1)->GetStartTime(sttExpected);
  EXPECT_NEAR((expected - control.GetMetadata(0)->GetStartTime(sttStarted)) * kSecsPerDay, 10, 0.1);
  TTemplateInputs inputs;
  inputs.Value = fClock.Now();
  EXPECT_EQ(
      ExpandItemTextTemplate(QStringLiteral("%b, then %+b"), fPlayout, TemplateItemListOf(upcoming), inputs),
      "Eins, then Drei");
}
