/*
 * Covers the players in assist mode, where loading follows the player options and starting is left
 * to the operator. Player options have to be in place before the control is created, so the
 * fixture delays that and Start sets the options, creates the control and adds items titled "0",
 * "1" and so on. Tests then drive the players directly and compare what each one holds with the
 * state of the list items.
 */
#include "TPlaybackControlTest.h"

#include <gtest/gtest.h>

class PlaybackAssist : public TPlaybackControlTest {
public:
  void SetUp() override {
    // Has to be set before the base SetUp; the control is then created by Start, or by a test
    // itself, once the player options are known.
    fDelayControl = true;
    TPlaybackControlTest::SetUp();
  }
  void Start(const TPlayerControlOptions& iOptions, int iItems) {
    fPlayers.Options = iOptions;
    CreateControl();
    // Without the history clean-up, played items stay in the list, so StateOf can still find them
    // and indexes do not shift.
    fControl->SetOptions(fControl->GetOptions() - TPlaybackControlOptions{plcoCleanUpHistory});
    for (int i = 0; i < iItems; ++i) AddMusic(QString::number(i));
    Idle();
  }
  static TPlayerControlOptions Defaults() { return TPlayerControlOptions::FromBits(153833); }
};

TEST_F(PlaybackAssist, EmptyPlayersLoadTheFirstItemsInOrder) {
  Start(Defaults(), 8);
  EXPECT_EQ(PlayerItem(0), "0");
  EXPECT_EQ(PlayerItem(1), "1");
  EXPECT_TRUE(Player(0).GetIsNext());
  EXPECT_FALSE(Player(1).GetIsNext());
}

TEST_F(PlaybackAssist, ASingleAutoLoadPlayerWaitsForTheOthers) {
  Start(Defaults() + TPlayerControlOptions{poAutoLoadSingle}, 8);
  EXPECT_EQ(PlayerItem(0), "0");
  EXPECT_EQ(PlayerItem(1), "");
}

TEST_F(PlaybackAssist, APlayerAtItsEndIsClosedAndTheNextItemLoaded) {
  Start(Defaults(), 4);
  fControl->AssistNext();
  EXPECT_EQ(PlayerState(0), psPlaying);
  EXPECT_EQ(StateOf("0"), pisPlaying);
  // Item "1" already sits in the second player, so the freed player takes "2".
  Player(0).ReachEnd();
  EXPECT_EQ(StateOf("0"), pisPlayed);
  EXPECT_EQ(PlayerItem(0), "2");
}

TEST_F(PlaybackAssist, APausedPlayerIsReleasedWhenAnotherPlays) {
  Start(Defaults(), 4);
  Player(0).Start();
  Player(0).Pause();
  EXPECT_EQ(PlayerState(0), psPaused);
  // A pause gives the item back as normal; it counts as played once the other player starts.
  EXPECT_EQ(StateOf("0"), pisNormal);
  Player(1).Start();
  EXPECT_EQ(StateOf("0"), pisPlayed);
  EXPECT_EQ(PlayerItem(0), "2");
}

TEST_F(PlaybackAssist, ALinkSlaveIsNeverAutoLoadedAndStartsAtItsMastersStartNext) {
  fPlayers.Options = Defaults();
  CreateControl();
  fControl->SetOptions(fControl->GetOptions() - TPlaybackControlOptions{plcoCleanUpHistory});
  // Linking "0" makes "1" its slave, so the second player passes over "1" and loads "2".
  AddMusic("0")->SetOptions(TPlaylistItemOptions{pioLinked});
  AddMusic("1");
  AddMusic("2");
  EXPECT_EQ(PlayerItem(0), "0");
  EXPECT_EQ(PlayerItem(1), "2");
  Player(0).Start();
  // The slave takes over the same player: "0" ends as played and "1" starts in its place.
  Player(0).PassStartNext();
  EXPECT_EQ(PlayerItem(0), "1");
  EXPECT_EQ(PlayerState(0), psPlaying);
  EXPECT_EQ(StateOf("0"), pisPlayed);
  EXPECT_EQ(StateOf("1"), pisPlaying);
}

TEST_F(PlaybackAssist, SwapPlayersMovesIdleItemsOnly) {
  Start(Defaults() - TPlayerControlOptions{poAutoLoad}, 5);
  Player(0).DoOpen(fControl->GetItem(3), fControl->GetMetadata(3), false);
  fControl->SwapPlayers(0, 1);
  EXPECT_EQ(PlayerItem(0), "");
  EXPECT_EQ(PlayerItem(1), "3");
  // A player index beyond the last is ignored, while a negative one throws.
  fControl->SwapPlayers(0, 5);
  EXPECT_EQ(PlayerItem(1), "3");
  EXPECT_THROW(fControl->SwapPlayers(-1, 0), Exception);
  Player(1).Start();
  fControl->SwapPlayers(0, 1);
  EXPECT_EQ(PlayerItem(1), "3");
}

TEST_F(PlaybackAssist, CloseMovesToTheHistoryAsThePlayerOptionsSay) {
  // With these options an item that ran to its end becomes played on closing, and one closed while
  // merely loaded becomes skipped.
  Start(Defaults() - TPlayerControlOptions{poAutoUnloadEOF, poAutoStopOnEOF, poAutoLoad} +
            TPlayerControlOptions{poHistoryOnCloseLoaded},
        3);
  Player(0).DoOpen(fControl->GetItem(0), fControl->GetMetadata(0), false);
  Player(1).DoOpen(fControl->GetItem(1), fControl->GetMetadata(1), false);
  Player(0).Start();
  Player(0).ReachEnd();
  Player(0).Close();
  EXPECT_EQ(StateOf("0"), pisPlayed);
  Player(1).Close();
  EXPECT_EQ(StateOf("1"), pisSkipped);
}

TEST_F(PlaybackAssist, StartOnDemandLoadsAndStartsAnEmptyPlayer) {
  Start(Defaults() - TPlayerControlOptions{poAutoLoad} + TPlayerControlOptions{poAutoLoadOnDemand}, 3);
  EXPECT_EQ(PlayerItem(0), "");
  Player(0).Start();
  EXPECT_EQ(PlayerItem(0), "0");
  EXPECT_EQ(PlayerState(0), psPlaying);
}

TEST_F(PlaybackAssist, OpeningAForeignItemInsertsACopyAtTheNextIndex) {
  Start(Defaults() - TPlayerControlOptions{poAutoLoad}, 3);
  // "X" is not in the list. Nothing has been played, so the next index is 0 and the copy lands in
  // front of "0".
  Player(1).Open(Music("X"), nullptr, nullptr);
  EXPECT_EQ(Items(), QStringList({"X", "0", "1", "2"}));
  EXPECT_EQ(PlayerItem(1), "X");
  // This item is in the list already, so no copy is made; it leaves the second player for the
  // first.
  Player(0).Open(fControl->GetItem(0), nullptr, nullptr);
  EXPECT_EQ(PlayerItem(0), "X");
  EXPECT_EQ(PlayerItem(1), "");
}

TEST_F(PlaybackAssist, PlayerCommandsAreIgnoredInAutomationExceptPFL) {
  Start(Defaults(), 3);
  fControl->SetAutomation(true);
  Player(1).DoOpen(fControl->GetItem(2), fControl->GetMetadata(2), false);
  Player(1).Start();
  EXPECT_NE(PlayerState(1), psPlaying);
  Player(1).SetPFL(true);
  EXPECT_FALSE(Player(1).GetPFL());
}
