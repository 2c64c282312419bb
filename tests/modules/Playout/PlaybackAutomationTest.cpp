/*
 * Exercises the playback control, mostly in automation: starts, segues, skips, fixed times, link
 * flags, history clean-up, hook containers and the list of next items. Test players stand in for
 * audio, so PassStartNext, ReachEnd and FinishLoading produce the events that would come from
 * playing, and the control reacts by changing players and item states. Results are read from the
 * list, the players and the log. Changes wrapped in a TUpdateGuard are handled together when it
 * ends, and Idle lets queued work run before a check.
 */
#include "TPlaybackControlTest.h"

#include "Playlist/IContainerLikePlaylistItem.h"
#include "Playlist/IHookContainerPlaylistItems.h"
#include "Playlist/IPlaylistItemKinds.h"
#include "Playlist/IRecycleBinPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Base/ERangeError.h"
#include "Classes/Objects/TUpdateGuard.h"

#include <QRegularExpression>

#include <chrono>
#include <functional>
#include <future>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Used as a mask: the tests intersect an item's flags with it, so unrelated flags do not disturb
// the comparison.
const TPlaylistItemStatusFlags kLinkFlags{pisfInLinkChain, pisfLinkSlave, pisfLinkSlavePadded};

}  // namespace

class PlaybackControl : public TPlaybackControlTest {};

TEST_F(PlaybackControl, ANewControlHasTheDefaultSettings) {
  fControl = {};
  Configure(QStringLiteral("PrebufferCount"), QString());
  CreateControl();
  EXPECT_EQ(fControl->GetOptions(), TPlaybackControlOptions::FromBits(3215));
  EXPECT_EQ(fControl->GetPlayerCount(), 2);
  EXPECT_EQ(fControl->GetMaxHistoryCount(), 0);
  EXPECT_FALSE(fControl->GetAutomation());
  EXPECT_EQ(fControl->GetIndex(), 0);
  EXPECT_EQ(fControl->GetPlayer(1)->GetDeviceConfigID(), "Player0_1");
  EXPECT_THROW(fControl->GetPlayer(2), Exception);
}

TEST_F(PlaybackControl, PlayerCountGrowsAndShrinks) {
  fControl->SetPlayerCount(3);
  EXPECT_EQ(fControl->GetPlayerCount(), 3);
  EXPECT_EQ(fControl->GetPlayer(2)->GetIndex(), 2);
  fControl->SetPlayerCount(1);
  EXPECT_EQ(fControl->GetPlayerCount(), 1);
  // A script's count beyond what a playlist holds would build players without end.
  for (const int count : {17, 100000}) {
    // An excessive count is refused as a whole: the single player stays as it was, and 16 is
    // accepted further down as the highest count.
    EXPECT_THROW(fControl->SetPlayerCount(count), ERangeError) << count;
    EXPECT_EQ(fControl->GetPlayerCount(), 1) << count;
  }
  fControl->SetPlayerCount(16);
  EXPECT_EQ(fControl->GetPlayerCount(), 16);
}

// A hand-edited count beyond what the configuration utility offers (1 to 10) is bound, and the
// log says so: 100000 players kept the start from ever ending, 0 left the playlist silent.
TEST_F(PlaybackControl, AConfiguredPlayerCountOutOfRangeIsBound) {
  struct TCase {
    const char* Configured;
    int Players;
    const char* Warning;
  } const cases[] = {
      {"100000", 16, "The number of players 100000 of playlist 1 is out of range; 16 are used"},
      {"0", 1, "The number of players 0 of playlist 1 is out of range; 1 are used"},
      {"-3", 1, "The number of players -3 of playlist 1 is out of range; 1 are used"},
      {"10", 10, nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Configured);
    // The configured count is taken up when a control is created, so each case drops the old
    // control and its test players first.
    fControl = {};
    fPlayers.Players.clear();
    Configure(QStringLiteral("PlayerCount"), QString::fromLatin1(c.Configured));
    // The log grows from case to case; remembering its size lets mid() below pick out the warnings
    // of this case alone.
    const qsizetype warningsBefore = LogLines().filter("is out of range").size();
    CreateControl();
    EXPECT_EQ(fControl->GetPlayerCount(), c.Players);
    const QStringList warnings = LogLines().filter("is out of range").mid(warningsBefore);
    EXPECT_EQ(warnings.size(), c.Warning ? 1 : 0) << warnings.join('\n').toStdString();
    if (c.Warning && !warnings.isEmpty()) {
      EXPECT_TRUE(warnings.front().contains(c.Warning)) << warnings.front().toStdString();
    }
  }
}

// Automation starts items only in players used in automation: without one, nothing plays, and
// the log says why.
TEST_F(PlaybackControl, AutomationWithoutAutomationPlayersSaysWhyNothingPlays) {
  for (int p = 0; p < fControl->GetPlayerCount(); ++p)
    fControl->GetPlayer(p)->SetOptions(fControl->GetPlayer(p)->GetOptions() -
                                       TPlayerControlOptions{poUseInAutomation});
  AddMusic("A");
  fControl->SetAutomation(true);
  fControl->AutomationPlay();
  EXPECT_EQ(PlayerItem(0), "");
  EXPECT_EQ(LogLines().filter("Playlist 1 has no player that is used in automation; nothing plays.").size(),
            1)
      << LogLines().join('\n').toStdString();
}

TEST_F(PlaybackControl, NextIndexFollowsThePlayers) {
  fControl = {};
  fPlayers.Options.Exclude(poAutoLoad);
  CreateControl();
  fControl->SetOptions(fControl->GetOptions() - TPlaybackControlOptions{plcoCleanUpHistory});
  for (const char* title : {"0", "1", "2", "3", "4", "5", "6"}) AddMusic(title);
  {
    // Both states change under one guard, so the control does not react between them.
    TUpdateGuard guard(*fControl);
    fControl->GetMetadata(0)->SetState(pisPlayed);
    fControl->GetMetadata(1)->SetState(pisPlayed);
  }
  // Items 0 and 1 are played and no player holds anything, so the next one is the first unplayed
  // item, 2.
  EXPECT_EQ(fControl->GetNextIndex(), 2);
  Player(0).DoOpen(fControl->GetItem(2), fControl->GetMetadata(2), false);
  Player(0).DoStart();
  Player(1).DoOpen(fControl->GetItem(3), fControl->GetMetadata(3), false);
  Idle();
  EXPECT_TRUE(Player(1).GetIsNext());
  // Item 2 plays and item 3 is loaded in the other player, so the loaded one is next.
  EXPECT_EQ(fControl->GetNextIndex(), 3);
  Player(1).DoClose();
  Player(0).DoClose();
  Player(0).DoOpen(fControl->GetItem(4), fControl->GetMetadata(4), false);
  Player(1).DoOpen(fControl->GetItem(6), fControl->GetMetadata(6), false);
  Player(1).DoStart();
  Idle();
  // Item 4 is loaded while item 6 plays. The loaded item decides, although it stands before the
  // playing one in the list.
  EXPECT_EQ(fControl->GetNextIndex(), 4);
}

TEST_F(PlaybackControl, AutomationSeguesAtStartNextInOnePlayer) {
  AddMusic("A");
  AddMusic("B");
  AddMusic("C");
  fControl->SetAutomation(true);
  fControl->AutomationPlay();
  EXPECT_EQ(PlayerItem(0), "A");
  EXPECT_EQ(PlayerState(0), psPlaying);
  EXPECT_EQ(StateOf("A"), pisPlaying);
  EXPECT_TRUE(FlagsOf("A").Contains(pisfWasStarted));
  EXPECT_EQ(PlayerItem(1), "");

  // In single-player automation the next item takes over the same player, so A has to end before B
  // can start in it.
  Player(0).PassStartNext();
  EXPECT_EQ(PlayerItem(0), "B");
  // A was played and cleaned up into the recycle bin.
  EXPECT_EQ(Items(), QStringList({"B:Playing", "C"}));
  Player(0).PassStartNext();
  // The first pass starts C; this one finds nothing to follow, and C keeps playing.
  Player(0).PassStartNext();
  EXPECT_EQ(Items(), QStringList({"C:Playing"}));
}

TEST_F(PlaybackControl, AutomationWithTwoPlayersPreloadsTheNextItem) {
  // Without the single-player option, automation may use the second player to load ahead.
  fControl->SetOptions(fControl->GetOptions() - TPlaybackControlOptions{plcoAutomationSinglePlayer});
  AddMusic("A");
  AddMusic("B");
  AddMusic("C");
  fControl->SetAutomation(true);
  fControl->AutomationPlay();
  EXPECT_EQ(PlayerItem(0), "A");
  EXPECT_EQ(PlayerItem(1), "B");
  EXPECT_EQ(PlayerState(1), psLoaded);
  EXPECT_TRUE(Player(1).GetIsNext());

  Player(0).PassStartNext();
  // Passing the start-next point overlaps the two items: A remains playing beside B until it
  // reaches its end.
  EXPECT_EQ(Items(), QStringList({"A:Playing", "B:Playing", "C"}));
  EXPECT_EQ(PlayerState(1), psPlaying);
  EXPECT_EQ(StateOf("B"), pisPlaying);
  EXPECT_EQ(StateOf("A"), pisPlaying);
  Player(0).ReachEnd();
  EXPECT_EQ(Items(), QStringList({"B:Playing", "C"}));
  // A's end frees the first player, which then loads C ahead.
  EXPECT_EQ(PlayerItem(0), "C");
}

TEST_F(PlaybackControl, ALoadingPlayerHoldsTheStart) {
  fControl->SetOptions(fControl->GetOptions() - TPlaybackControlOptions{plcoAutomationSinglePlayer});
  // Set before the items are added, because adding "B" already begins its load in this player.
  Player(1).HoldLoads(true);
  AddMusic("A");
  AddMusic("B");
  EXPECT_EQ(PlayerState(1), psLoading);
  fControl->SetAutomation(true);
  fControl->AutomationPlay();
  Idle();
  // A is ready in the first player, but the start waits until the other player has finished
  // loading.
  EXPECT_NE(PlayerState(0), psPlaying);
  Player(1).FinishLoading();
  Idle();
  EXPECT_EQ(PlayerState(0), psPlaying);
  EXPECT_EQ(PlayerItem(0), "A");
}

TEST_F(PlaybackControl, AutomationSkipsConsumesAndBreaks) {
  AddMusic("A");
  const Ref<IPlaylistItem> skipped = AddMusic("Skipped");
  skipped->SetOptions(TPlaylistItemOptions{pioSkipInAutomation});
  const Ref<IPlaylistItem> command = CreateCommandPlaylistItem(Ref<IInstanceData>(fInstance));
  command->SetTitle("Command");
  // Running this command writes its text to the system log, which shows below that the item was
  // really executed and not merely marked as played.
  Supports<ICommandPlaylistItem>(command)->SetCommand("SYSTEMLOG from the playlist");
  fControl->Add(command);
  AddMusic("B");
  const Ref<IPlaylistItem> stop = CreateBreakPlaylistItem(Ref<IInstanceData>(fInstance));
  stop->SetTitle("Break");
  fControl->Add(stop);
  AddMusic("C");
  fControl->SetOptions(fControl->GetOptions() - TPlaybackControlOptions{plcoCleanUpHistory});
  fControl->SetAutomation(true);
  fControl->AutomationPlay();
  // One start-next point carries automation past the skipped item and through the command to B,
  // since neither of them occupies a player.
  Player(0).PassStartNext();
  EXPECT_EQ(Items(), QStringList({"A:Played", "Skipped:Skipped", "Command:Played", "B:Playing", "Break", "C"}));
  EXPECT_TRUE(LogLines().contains("Info:from the playlist"));
  Player(0).PassStartNext();
  EXPECT_EQ(StateOf("Break"), pisPlayed);
  // The break ends playing but leaves automation switched on, so C stays normal until
  // AutomationPlay is called again.
  EXPECT_FALSE(fControl->GetAutomationPlaying());
  EXPECT_EQ(StateOf("C"), pisNormal);
  fControl->AutomationPlay();
  EXPECT_EQ(StateOf("C"), pisPlaying);
}

TEST_F(PlaybackControl, RunningEmptyIsReportedOnce) {
  AddMusic("A");
  fControl->SetAutomation(true);
  fControl->AutomationPlay();
  Player(0).PassStartNext();
  Player(0).ReachEnd();
  Idle();
  EXPECT_EQ(LogLines().filter("Playlist 1 ran empty.").size(), 1);
  // Running empty has not stopped automation playing: an item added afterwards starts without
  // another AutomationPlay.
  AddMusic("B");
  EXPECT_EQ(StateOf("B"), pisPlaying);
}

TEST_F(PlaybackControl, AnItemThatFailsIsSkippedWithAWarning) {
  // A title containing "ERROR" makes the test player's open fail with "cannot open".
  AddMusic("ERROR one");
  AddMusic("B");
  fControl->SetAutomation(true);
  fControl->AutomationPlay();
  EXPECT_EQ(PlayerItem(0), "B");
  EXPECT_TRUE(LogLines().contains("Warning:Skipping erroneous item \"Silence (ERROR one)\": cannot open"))
      << LogLines().join('\n').toStdString();
}

// A load begun in assist mode that fails after automation came on: the automation's pass finds the
// player in error. The item never aired: "Skipped" with the warning, as when the open failed
// before (it was marked "Played" without a word).
TEST_F(PlaybackControl, AnAssistLoadThatFailsUnderAutomationIsSkippedWithAWarning) {
  fControl->SetOptions(fControl->GetOptions() - TPlaybackControlOptions{plcoCleanUpHistory});
  // Holding both loads keeps the failure back until automation is on; an immediate failure would
  // happen in assist mode.
  Player(0).HoldLoads(true);
  Player(1).HoldLoads(true);
  AddMusic("ERROR one");
  AddMusic("B");
  ASSERT_EQ(PlayerState(0), psLoading);
  fControl->SetAutomation(true);
  fControl->AutomationPlay();
  Player(0).FinishLoading();
  Player(1).FinishLoading();
  Idle();
  EXPECT_EQ(StateOf("ERROR one"), pisSkipped);
  // The wildcards allow for text around the title in the item's display name, and the count of one
  // rules out a repeated warning.
  const QRegularExpression warning("^Warning:Skipping erroneous item \".*ERROR one.*\": cannot open$");
  EXPECT_EQ(LogLines().filter(warning).size(), 1) << LogLines().join('\n').toStdString();
  EXPECT_EQ(StateOf("B"), pisPlaying);
}

TEST_F(PlaybackControl, LinkFlagsFollowLinkedAndPaddedItems) {
  const Ref<IPlaylistItem> first = AddMusic("0");
  AddMusic("1");
  first->SetOptions(TPlaylistItemOptions{pioLinked});
  fControl->SetAutomation(true);
  EXPECT_EQ(FlagsOf("1") * kLinkFlags, (TPlaylistItemStatusFlags{pisfInLinkChain, pisfLinkSlave}));
  // Padding moves the slave role: item "0" itself becomes the padded slave, while "1" stays in the
  // chain without being a slave.
  first->SetPadding(2);
  fControl->Invalidate();
  EXPECT_EQ(FlagsOf("0") * kLinkFlags, (TPlaylistItemStatusFlags{pisfLinkSlave, pisfLinkSlavePadded}));
  EXPECT_EQ(FlagsOf("1") * kLinkFlags, TPlaylistItemStatusFlags{pisfInLinkChain});
}

// The flags are kept up to date from what changed since the last pass: every kind of change that
// moves them, made after the flags were set once, in assist mode and in automation.
TEST_F(PlaybackControl, LinkFlagsFollowEveryChangeOfTheirInputs) {
  const TPlaylistItemStatusFlags chained{pisfInLinkChain, pisfLinkSlave};
  const TPlaylistItemStatusFlags padded{pisfLinkSlave, pisfLinkSlavePadded};
  struct TCase {
    const char* Change;
    std::function<void(TPlaybackControl&)> Apply;
    std::vector<TPlaylistItemStatusFlags> Wanted;  // of "0" to "3", in that order
  };
  const auto item = [](TPlaybackControl& iControl, int iIndex) { return iControl.GetItem(iIndex); };
  const std::vector<TCase> cases = {
      {"master unlinked", [&](TPlaybackControl& c) { item(c, 0)->SetOptions({}); }, {{}, {}, {}, {}}},
      {"master played", [&](TPlaybackControl& c) { c.GetMetadata(0)->SetState(pisPlayed); }, {{}, {}, {}, {}}},
      {"master padded", [&](TPlaybackControl& c) { item(c, 0)->SetPadding(2); },
       {padded, {pisfInLinkChain}, {}, {}}},
      {"chain carried on", [&](TPlaybackControl& c) { item(c, 1)->SetOptions(TPlaylistItemOptions{pioLinked}); },
       {{}, chained, chained, {}}},
      {"master moved", [&](TPlaybackControl& c) { c.Move(0, 2); }, {{}, {}, {}, chained}},
      {"master removed", [&](TPlaybackControl& c) { c.Delete(0); }, {{}, {}, {}, {}}},
      {"slave played, chain goes past it",
       [&](TPlaybackControl& c) {
         // Item "1" is linked on to "2" and then skipped, so the chain from "0" reaches past it:
         // "2" becomes the slave and "1" loses its flags.
         item(c, 1)->SetOptions(TPlaylistItemOptions{pioLinked});
         c.GetMetadata(1)->SetState(pisSkipped);
       },
       {{}, {}, chained, {}}},
  };
  for (const bool automation : {false, true}) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(c.Change) + (automation ? " (automation)" : " (assist)"));
      fControl->SetOptions(fControl->GetOptions() - TPlaybackControlOptions{plcoCleanUpHistory});
      fControl->SetAutomation(automation);
      // Clearing gives each case the same four items in the same order, with "0" linked to "1".
      fControl->Clear();
      AddMusic("0")->SetOptions(TPlaylistItemOptions{pioLinked});
      for (const char* title : {"1", "2", "3"}) AddMusic(title);
      // The flags must have been set once before the change, or the case would not test an update
      // of existing flags.
      ASSERT_EQ(FlagsOf("1") * kLinkFlags, chained);
      // Example: moving item 0 to index 2 gives the order 1, 2, 0, 3, so "3" now follows the
      // linked item and is the one chained.
      c.Apply(*fControl);
      fControl->Invalidate();
      for (int i = 0; i < 4; ++i) {
        const QString title = QString::number(i);
        // Flags are looked up by title, so a moved item is still found; the removed one has no
        // flags to compare.
        if (IndexOf(title) < 0) continue;
        EXPECT_EQ(FlagsOf(title) * kLinkFlags, c.Wanted[std::size_t(i)]) << i;
      }
    }
  }
}

TEST_F(PlaybackControl, HistoryCleanUpKeepsTheLimitAndTheTop) {
  fControl->SetMaxHistoryCount(2);
  for (const char* title : {"0", "1", "2", "3", "4", "5"}) AddMusic(title);
  {
    TUpdateGuard guard(*fControl);
    // Five items become played in one step. With a limit of 2 the oldest three go, leaving "3",
    // "4" and the unplayed "5".
    for (int i = 0; i < 5; ++i) fControl->GetMetadata(i)->SetState(pisPlayed);
  }
  EXPECT_EQ(Items(), QStringList({"3:Played", "4:Played", "5"}));
  fControl->SetMaxHistoryCount(0);
  // The lower limit is applied in the next pass, which this call asks for.
  fControl->Invalidate();
  EXPECT_EQ(Items(), QStringList({"5"}));
  AddMusic("6");
  // Clean-up takes played items from the top of the list. The unplayed "5" stands above "6", so
  // "6" stays despite a limit of 0.
  fControl->SetItemState(fControl->GetItem(1), pisPlayed);
  EXPECT_EQ(Items(), QStringList({"5", "6:Played"}));
}

TEST_F(PlaybackControl, RepeatModeMovesPlayedItemsToTheEnd) {
  fControl->SetOptions(fControl->GetOptions() + TPlaybackControlOptions{plcoRepeatMode});
  AddMusic("A");
  AddMusic("B");
  // The played item returns at the end of the list with its state reset, so the list shows plain
  // "A" and not "A:Played".
  fControl->SetItemState(fControl->GetItem(0), pisPlayed);
  EXPECT_EQ(Items(), QStringList({"B", "A"}));
}

TEST_F(PlaybackControl, SwitchingAutomationWithoutPermissionChangesNothing) {
  fControl->SetOptions(fControl->GetOptions() - TPlaybackControlOptions{plcoAllowAutomation});
  fControl->SetAutomation(true);
  EXPECT_FALSE(fControl->GetAutomation());
}

TEST_F(PlaybackControl, AutomationStopFadesAndNextFadesToTheNextItem) {
  fControl->SetOptions(fControl->GetOptions() - TPlaybackControlOptions{plcoAutomationSinglePlayer});
  AddMusic("A");
  AddMusic("B");
  AddMusic("C");
  fControl->SetAutomation(true);
  fControl->AutomationPlay();
  // Fades A out in the first player while B starts in the second; the stop below then fades B.
  fControl->AutomationNext();
  Idle();
  EXPECT_EQ(PlayerState(0), psFading);
  EXPECT_EQ(StateOf("B"), pisPlaying);
  fControl->AutomationStop();
  Idle();
  EXPECT_EQ(PlayerState(1), psFading);
  EXPECT_FALSE(fControl->GetAutomationPlaying());
}

TEST_F(PlaybackControl, SoftJumpSkipsAndTheTargetFollowsAtStartNext) {
  fControl->SetOptions(fControl->GetOptions() - TPlaybackControlOptions{plcoCleanUpHistory});
  for (const char* title : {"0", "1", "2", "3", "4", "5"}) AddMusic(title);
  fControl->SetAutomation(true);
  fControl->AutomationPlay();
  // The playing item is left alone. Items 1 to 3 are marked skipped at once, and item 4 waits for
  // the start-next point of item 0.
  fControl->AutomationJumpSoft(fControl->GetItem(4));
  EXPECT_EQ(Items(), QStringList({"0:Playing", "1:Skipped", "2:Skipped", "3:Skipped", "4", "5"}));
  Player(0).PassStartNext();
  EXPECT_EQ(StateOf("4"), pisPlaying);
  fControl->SetAutomation(false);
  // An item that is not in the list is ignored while automation is off, but throws when it is on.
  EXPECT_NO_THROW(fControl->AutomationJump(Music("not in the list")));
  fControl->SetAutomation(true);
  EXPECT_THROW(fControl->AutomationJump(Music("not in the list")), Exception);
}

// A fixed item due in less than half a second starts on time without the control's lock held
// meanwhile (the wait runs on the delay line); one due later gets an infinite silence before it.
TEST_F(PlaybackControl, FixedStartWaitsAreScheduledOrFilledWithSilence) {
  const Ref<IPlaylistItem> soon = Music("soon");
  soon->SetTiming(timHard);
  // The test clock stands at 12:00:00.000, so this is due in 300 ms and falls under the
  // half-second rule.
  soon->SetFixTime(EncodeTime(12, 0, 0, 300));
  fControl->Add(soon);
  fControl->SetAutomation(true);
  // The passes that schedule the start return at once (on the test clock a wait would never end):
  // one of a caller and one of the update thread's checks (every tenth check runs a pass).
  const auto returns = [](std::function<void()> iPass) {
    return std::async(std::launch::async, std::move(iPass)).wait_for(std::chrono::seconds(60)) ==
           std::future_status::ready;
  };
  EXPECT_TRUE(returns([this] { fControl->AutomationPlay(); }));
  EXPECT_TRUE(returns([this] {
    for (int check = 0; check < 10; ++check) fControl->CheckNow();
  }));
  EXPECT_EQ(StateOf("soon"), pisNormal);
  // The flag marks the start as scheduled while the item's own state is still normal.
  EXPECT_TRUE(FlagsOf("soon").Contains(pisfFixedStartWait));
  // Another thread gets the lock while the start waits.
  EXPECT_TRUE(returns([this] { fControl->GetNextIndex(); }));
  // One millisecond short of the due time nothing may start; the next step of 1 ms reaches 300 and
  // starts the item.
  fClock.Advance(299);
  EXPECT_EQ(StateOf("soon"), pisNormal);
  fClock.Advance(1);
  EXPECT_EQ(StateOf("soon"), pisPlaying);

  const Ref<IPlaylistItem> later = Music("later");
  later->SetTiming(timHard);
  later->SetFixTime(EncodeTime(12, 0, 30, 0));
  fControl->Add(later);
  {
    // Both before the control reacts: otherwise the end could reach the silence it inserted.
    TUpdateGuard guard(*fControl);
    Player(0).PassStartNext();
    Player(0).ReachEnd();
  }
  Idle();
  // The played "soon" has been cleaned up, which leaves the inserted silence at index 0 and
  // "later" behind it.
  ASSERT_EQ(fControl->GetCount(), 2);
  EXPECT_EQ(fControl->GetItem(0)->GetItemType(), pitSilence);
  EXPECT_EQ(fControl->GetMetadata(0)->GetState(), pisPlaying);
  // One silence in all: a second one would have left the first played or skipped in the bin.
  const Ref<IRecycleBinPlaylist> recycleBin = RecycleBinOf(Ref<IInstanceData>(fInstance));
  ASSERT_TRUE(recycleBin);
  QStringList binned;
  for (int i = 0; i < recycleBin->GetCount(); ++i) binned.append(recycleBin->GetItem(i)->GetTitle());
  EXPECT_EQ(binned.join(", ").toStdString(), "soon");
  // The log gives the fixed time first and the current time second: 29.7 seconds apart, so silence
  // fills the gap.
  EXPECT_TRUE(LogLines().filter("Debug:Infinite wait: 12:00:30.000 vs. 12:00:00.300").size() == 1)
      << LogLines().join('\n').toStdString();
}

// Without automation the update thread sleeps until woken (an idle station costs no wake-ups);
// switching automation on wakes it, so a hard fixed time is kept with no one else checking.
TEST_F(PlaybackControl, SwitchingAutomationOnWakesTheChecksThatKeepAFixedTime) {
  // Keeps the played and skipped items in the list, so the final comparison can show what happened
  // to A and B.
  fControl->SetOptions(fControl->GetOptions() - TPlaybackControlOptions{plcoCleanUpHistory});
  // At 60 seconds A is still playing when F falls due, so F can start only by cutting A off.
  AddMusic("A", 60);
  AddMusic("B");
  const Ref<IPlaylistItem> fixed = Music("F");
  fixed->SetTiming(timHard);
  fixed->SetFixTime(EncodeTime(12, 0, 10, 0));
  fControl->Add(fixed);
  Idle();
  fControl->SetAutomation(true);
  fControl->AutomationPlay();
  ASSERT_EQ(StateOf("A"), pisPlaying);
  // The clock moves on until the update thread has jumped; the bound only ends a failing test.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (StateOf("F") != pisPlaying && std::chrono::steady_clock::now() < giveUp) {
    // Each round moves the test clock by 100 ms, and the yield gives the update thread real time
    // to notice. The clock may run past the fixed time before it does.
    fClock.Advance(100);
    std::this_thread::yield();
  }
  // A was cut off while playing and counts as played, whereas B did not start at all and is
  // skipped.
  EXPECT_EQ(Items().join(", ").toStdString(), "A:Played, B:Skipped, F:Playing");
}

// Each automatic hook container that is still to play hooks the music items that follow it (or a
// marker placed before the next automatic hook container), as many as its count.
TEST_F(PlaybackControl, AutoHookContainersTakeTheMusicThatFollows) {
  // Without the clean-up the positions stay put: H1 0, A 1, jingle 2, H2 3, B 4, M 5, C 6, D 7, E
  // 8. The state changes below use these indexes.
  fControl->SetOptions(fControl->GetOptions() - TPlaybackControlOptions{plcoCleanUpHistory});
  const auto add = [this](const Ref<IPlaylistItem>& iItem, const QString& iTitle, TPlaylistItemType iType) {
    iItem->SetTitle(iTitle);
    iItem->SetItemType(iType);
    fControl->Add(iItem);
    return iItem;
  };
  const Ref<IInstanceData> instance(fInstance);
  const auto container = [&](const QString& iTitle) {
    return InterfaceCast<IAutoHookContainerPlaylistItem>(
        add(CreatePlaylistItem(instance, QStringLiteral("AutoHookContainer")), iTitle, pitUnknown));
  };
  const auto music = [&](const QString& iTitle, TPlaylistItemType iType = pitMusic) {
    return add(Music(iTitle), iTitle, iType);
  };
  const auto hooked = [this](const Ref<IAutoHookContainerPlaylistItem>& iContainer) {
    // The containers are filled when the control handles its queued work, so the content is read
    // after that.
    Idle();
    QStringList titles;
    const Ref<IPlaylist> content = iContainer->GetPlaylist();
    for (int i = 0; i < content->GetCount(); ++i) titles.append(content->GetItem(i)->GetTitle());
    return titles;
  };
  const Ref<IAutoHookContainerPlaylistItem> first = container(QStringLiteral("H1"));
  first->SetCount(2);
  music(QStringLiteral("A"));
  music(QStringLiteral("jingle"), pitJingle);
  const Ref<IAutoHookContainerPlaylistItem> second = container(QStringLiteral("H2"));
  music(QStringLiteral("B"));
  add(CreatePlaylistItem(instance, QStringLiteral("AutoHookContainerMarker")), QStringLiteral("M"), pitDummy);
  music(QStringLiteral("C"));
  music(QStringLiteral("D"));
  music(QStringLiteral("E"));
  // H1 wants two titles: it takes A, passes over the jingle and the second container, and takes B.
  // H2 begins at the marker M instead of directly after itself, so B is not among its titles.
  EXPECT_EQ(hooked(first), QStringList({"A", "B"}));
  EXPECT_EQ(hooked(second), QStringList({"C", "D", "E"}));
  // Items played are passed over; a container that plays keeps its hooks.
  fControl->SetItemState(fControl->GetItem(1), pisPlayed);
  // With A played, H1 fills its two places from what is left: B and then C, which H2 also hooks.
  EXPECT_EQ(hooked(first), QStringList({"B", "C"}));
  fControl->SetItemState(fControl->GetItem(0), pisPlaying);
  // B would now drop out of H1, but H1 is playing and keeps its hooks.
  fControl->SetItemState(fControl->GetItem(4), pisPlayed);
  EXPECT_EQ(hooked(first), QStringList({"B", "C"}));
  EXPECT_EQ(hooked(second), QStringList({"C", "D", "E"}));
}

// A pass that finds the same next items leaves the list as it is, yet the same items at new times
// are taken over: the first item grown by five seconds moves the expected starts of those after it.
TEST_F(PlaybackControl, NextItemsFollowNewTimesOfTheSameItems) {
  // Set before CreateControl, so that the new control starts with a limit that has room for the
  // three items.
  Configure(QStringLiteral("NextLoggingLimit"), QStringLiteral("3"), QStringLiteral("Options"));
  CreateControl();
  const Ref<IPlaylistItem> first = AddMusic(QStringLiteral("A"), 10);
  AddMusic(QStringLiteral("B"), 20);
  AddMusic(QStringLiteral("C"), 30);
  Idle();
  const auto starts = [&] {
    const Ref<IPlaylist> next = fControl->GetNextItems();
    std::vector<std::pair<QString, TDateTime>> result;
    for (int i = 0; i < next->GetCount(); ++i)
      result.emplace_back(next->GetItem(i)->GetTitle(), next->GetMetadata(i)->GetStartTime(sttExpected));
    return result;
  };
  const auto before = starts();
  ASSERT_EQ(before.size(), 3u);
  // Forces a pass with nothing changed; titles and times must come out identical.
  fControl->CheckNow();
  Idle();
  EXPECT_EQ(starts(), before);
  first->SetDuration(15);
  Idle();
  const auto after = starts();
  ASSERT_EQ(after.size(), 3u);
  for (std::size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].first, before[i].first);
    // A grows from 10 to 15 seconds. Its own start stays where it was, and the starts of B and C
    // move by 5 seconds.
    EXPECT_NEAR(after[i].second, before[i].second + (i == 0 ? 0 : 5 * kOneSecond), kOneMillisecond) << "entry " << i;
  }
}

// The next items are the coming ones with their expected starts, a container followed by its own
// items (timed from its start), up to the limit ("NextLoggingLimit"; a negative one gives one).
TEST_F(PlaybackControl, NextItemsFollowContainersIntoTheirItems) {
  struct TCase {
    int Limit;
    QStringList Titles;
  };
  // A limit of 3 ends at the container, 4 cuts into its content, and 6 reaches the item behind it.
  for (const TCase& c : {TCase{3, {"A", "B", "C"}}, TCase{4, {"A", "B", "C", "C1"}},
                         TCase{6, {"A", "B", "C", "C1", "C2", "D"}}, TCase{-1, {"A"}}}) {
    fControl = {};
    Configure(QStringLiteral("NextLoggingLimit"), QString::number(c.Limit), QStringLiteral("Options"));
    CreateControl();
    fControl->SetOptions(fControl->GetOptions() - TPlaybackControlOptions{plcoCleanUpHistory});
    AddMusic(QStringLiteral("played"));
    AddMusic(QStringLiteral("A"), 10);
    AddMusic(QStringLiteral("B"), 20);
    const Ref<IPlaylistItem> container = CreateContainerPlaylistItem(Ref<IInstanceData>(fInstance));
    container->SetTitle(QStringLiteral("C"));
    const Ref<IPlaylist> content = InterfaceCast<IContainerLikePlaylistItem>(container)->GetPlaylist();
    content->Add(Music(QStringLiteral("C1"), 4));
    content->Add(Music(QStringLiteral("C2"), 6));
    fControl->Add(container);
    AddMusic(QStringLiteral("D"));
    // The item at index 0 is over, so the next items begin with list index 1; the indexes used for
    // the expected times follow from that.
    fControl->SetItemState(fControl->GetItem(0), pisPlayed);
    Idle();
    const Ref<IPlaylist> next = fControl->GetNextItems();
    QStringList titles;
    for (int i = 0; i < next->GetCount(); ++i) titles.append(next->GetItem(i)->GetTitle());
    EXPECT_EQ(titles, c.Titles) << "limit " << c.Limit;
    const TDateTime containerStart = fControl->GetMetadata(3)->GetStartTime(sttCalculated);
    // The container and its first item share one start. C1 lasts 4 seconds, so C2 is expected 4
    // seconds later, and D uses its own calculated start in the outer list.
    const TDateTime expected[] = {fControl->GetMetadata(1)->GetStartTime(sttCalculated),
                                  fControl->GetMetadata(2)->GetStartTime(sttCalculated),
                                  containerStart,
                                  containerStart,
                                  containerStart + 4 * kOneSecond,
                                  fControl->GetMetadata(4)->GetStartTime(sttCalculated)};
    // Runs over the entries actually returned, so a small limit compares just the beginning of the
    // six expected times.
    for (int i = 0; i < next->GetCount(); ++i)
      EXPECT_NEAR(next->GetMetadata(i)->GetStartTime(sttExpected), expected[i], kOneMillisecond)
          << c.Limit << ", entry " << i;
  }
}
