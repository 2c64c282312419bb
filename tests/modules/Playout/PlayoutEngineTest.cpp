#include "TPlayoutEngineTest.h"

#include "support/AudioFixtures.h"

#include "modules/Playout/IPlaybackControlItemMetadata.h"
#include "modules/Playout/IPlaylistPlayerControl.h"
#include "modules/Playout/ISourceControl.h"
#include "Playlist/IContainerPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Logging/ILogEntryList.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Logging/LoggerMessages.h"
#include "Classes/Objects/TReadGuard.h"
#include "Actions/TEventListItem.h"
#include "Playlist/IEventList.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylistItemMetadata.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Instance/InstanceConfigKeys.h"
#include "Classes/Objects/TBaseMessage.h"
#include "Classes/Objects/TUpdateGuard.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <ostream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace {

// One 10 ms step of the test's rendering: a start that reacts to a marker lands on the step after it.
constexpr std::int64_t kStepFrames = TPlayoutEngineTest::kRate / 100;

}  // namespace

class PlayoutEngine : public TPlayoutEngineTest {
public:
  // The first output frame from iFrom on whose index differs from what the items that already
  // play give (each started at its frame and playing the index file from its frame 0).
  std::int64_t NextStart(std::int64_t iFrom, const std::vector<std::pair<std::int64_t, std::int64_t>>& iPlaying) {
    for (std::int64_t t = iFrom; t < RenderedFrames(); ++t) {
      std::int64_t expected = -1, sum = 0;
      for (const auto& [start, length] : iPlaying)
        if (t >= start && t < start + length) sum += t - start + 1;
      if (sum > 0) expected = sum - 1;
      if (OutputFrame(t) != expected) return t;
    }
    return -1;
  }
  // The seconds from iBegin at which the system log's "Start: %s" lines say each item started, in
  // the order they were logged.
  std::vector<double> LoggedStarts(TDateTime iBegin) {
    Idle();
    std::vector<double> starts;
    const Ref<ILogEntryList> entries = fPlayout->GetLogger()->GetEntries();
    TReadGuard guard(*entries);
    for (int i = 0; i < entries->GetCount(); ++i)
      if (entries->GetItem(i)->GetMessage().startsWith(QStringLiteral("Start: ")))
        starts.push_back((entries->GetItem(i)->GetTime() - iBegin) * kSecsPerDay);
    return starts;
  }
  QString StateText(int iControl, const QString& iTitle) {
    TPlaybackControl& control = Control(iControl);
    for (int i = 0; i < control.GetCount(); ++i)
      if (control.GetItem(i)->GetTitle() == iTitle)
        return TEnum<TPlaylistItemState>::ToKey(control.GetMetadata(i)->GetState());
    return QStringLiteral("gone");
  }
};

// How a playlist plays three items of 5 s with their Start Next at 4 s.
struct TSegueCase {
  const char* Name;
  bool SinglePlayer;
  int PrebufferCount;
  // Whether each item starts on the frame of the Start Next before it.
  bool Exact;
};

void PrintTo(const TSegueCase& iCase, std::ostream* oStream) {
  *oStream << iCase.Name;
}

class PlayoutEngineSegue : public PlayoutEngine, public ::testing::WithParamInterface<TSegueCase> {
protected:
  // The playout with the case's automation players and prebuffering.
  void StartSeguePlayout() {
    const TSegueCase& segue = GetParam();
    StartPlayout([&](IConfiguration& iConfig) {
      iConfig.WriteOnOff(kInstanceCategory, QStringLiteral("Playlist0"),
                         QStringLiteral("AutomationSinglePlayer"), segue.SinglePlayer);
      iConfig.WriteInteger(kInstanceCategory, QStringLiteral("Playlist0"), QStringLiteral("PrebufferCount"),
                           segue.PrebufferCount);
    });
  }
};

// The next item's start is scheduled on the mixer's frame where the running item reaches its
// Start Next (the next item prebuffered in the one automation player, or loaded in another
// player), so the items start at 0, 4 and 8 s to the frame. Without a prebuffered source in the
// one automation player the next item is built at the Start Next and starts within a render step.
TEST_P(PlayoutEngineSegue, ThreeItemsStartAtTheirStartNext) {
  const TSegueCase& segue = GetParam();
  StartSeguePlayout();
  TPlaybackControl& control = Control();
  control.SetAutomation(true);
  for (const char* title : {"A", "B", "C"}) control.Add(IndexItem(title, 5, 4));
  control.AutomationPlay();
  Play(13500);

  const std::int64_t length = 5 * kRate;
  std::int64_t b = 4 * kRate, c = 8 * kRate;
  if (!segue.Exact) {
    b = NextStart(0, {{0, length}});
    c = NextStart(b, {{0, length}, {b, length}});
    EXPECT_GT(b, 4 * kRate);
    EXPECT_LE(b, 4 * kRate + kStepFrames);
    EXPECT_GT(c - b, 4 * kRate);
    EXPECT_LE(c - b, 4 * kRate + kStepFrames);
  }
  EXPECT_EQ(FirstMismatch({{0, length}, {b, length}, {c, length}}), -1);
  // A and B were played and cleaned up; C ran to its end and the playlist ran empty.
  EXPECT_EQ(control.GetCount(), 0);
  EXPECT_EQ(LogLines().filter("Playlist 1 ran empty.").size(), 1);
}

// Items without a Start Next follow where the running one ends: at its Cue Out, where it stops on
// that frame, or at the end of its audio; a gapless album plays without a silent frame. The system
// log's start times and the player's position are what is heard, also when the pass takes the
// start over after its audio began.
TEST_P(PlayoutEngineSegue, ItemsWithoutStartNextFollowAtTheirCueOutOrEnd) {
  const TSegueCase& segue = GetParam();
  StartSeguePlayout();
  TPlaybackControl& control = Control();
  control.SetAutomation(true);
  const Ref<IPlaylistItem> a = IndexItem("A", 3);
  a->SetCuePosition(ptCueOut, 2.25);
  control.Add(a);
  control.Add(IndexItem("B", 1.5));
  control.Add(IndexItem("C", 1));
  const TDateTime begin = fPlayout->FakeNow();
  control.AutomationPlay();
  Play(3000);
  // Without a start scheduled ahead, A plays on past its Cue Out until the pass stops it and starts
  // B, within a render step.
  const std::int64_t cueOut = std::llround(2.25 * kRate);
  const std::int64_t b = segue.Exact ? cueOut : NextStart(0, {{0, 3 * kRate}});
  const Ref<IPlaylistPlayerControl> playing = control.GetPlayer(segue.SinglePlayer ? 0 : 1);
  EXPECT_EQ(std::llround(playing->GetPosition() * kRate), 3 * kRate - b);
  Play(2000);

  std::int64_t c = b + std::llround(1.5 * kRate);
  if (!segue.Exact) {
    EXPECT_GT(b, cueOut);
    EXPECT_LE(b, cueOut + kStepFrames);
    c = NextStart(b, {{b, std::llround(1.5 * kRate)}});
    EXPECT_GT(c - b, std::llround(1.5 * kRate));
    EXPECT_LE(c - b, std::llround(1.5 * kRate) + kStepFrames);
  }
  EXPECT_EQ(FirstMismatch({{0, b}, {b, std::llround(1.5 * kRate)}, {c, kRate}}), -1);
  const std::vector<double> starts = LoggedStarts(begin);
  ASSERT_EQ(starts.size(), 3u);
  EXPECT_NEAR(starts[0], 0, 1e-6);
  EXPECT_NEAR(starts[1], double(b) / kRate, 1e-6);
  EXPECT_NEAR(starts[2], double(c) / kRate, 1e-6);
  EXPECT_EQ(control.GetCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Players, PlayoutEngineSegue,
                         ::testing::Values(TSegueCase{"OnePlayerPrebuffered", true, 5, true},
                                           TSegueCase{"TwoPlayers", false, 5, true},
                                           TSegueCase{"OnePlayerWithoutPrebuffering", true, 0, false}),
                         [](const ::testing::TestParamInfo<TSegueCase>& iInfo) {
                           return std::string(iInfo.param.Name);
                         });

// A container (two items one after the other in its own mixer inside the device's) is followed on
// the frame where its mix ends.
TEST_F(PlayoutEngine, AContainerIsFollowedOnTheFrameItsMixEnds) {
  StartPlayout();
  TPlaybackControl& control = Control();
  control.SetAutomation(true);
  const Ref<IContainerPlaylistItem> container =
      InterfaceCast<IContainerPlaylistItem>(CreateContainerPlaylistItem(Ref<IInstanceData>(fPlayout)));
  container->GetPlaylist()->Add(IndexItem("X", 1.5));
  container->GetPlaylist()->Add(IndexItem("Y", 1));
  control.Add(container);
  control.Add(IndexItem("B", 1));
  control.AutomationPlay();
  Play(4000);
  EXPECT_EQ(FirstMismatch({{0, std::llround(1.5 * kRate)},
                           {std::llround(1.5 * kRate), kRate},
                           {std::llround(2.5 * kRate), kRate}}),
            -1);
  EXPECT_EQ(control.GetCount(), 0);
}

// An infinite silence has no time line to schedule the next start on: it plays in automation
// without an error until the next item is forced, which then starts.
TEST_F(PlayoutEngine, AnInfiniteSilencePlaysUntilTheNextItemIsForced) {
  StartPlayout();
  TPlaybackControl& control = Control();
  control.SetAutomation(true);
  control.Add(CreatePlaylistItem(Ref<IInstanceData>(fPlayout), QStringLiteral("InfiniteSilence")));
  control.Add(IndexItem("B", 1));
  control.AutomationPlay();
  Play(500);
  EXPECT_EQ(control.GetMetadata(0)->GetState(), pisPlaying);
  control.AutomationForceNext();
  Play(500);
  EXPECT_EQ(StateText(0, "B"), "Playing");
  EXPECT_EQ(LogLines().filter(QStringLiteral("Error:")), QStringList()) << LogLines().join('\n').toStdString();
}

class PlayoutEngineFixedStart : public PlayoutEngine, public ::testing::WithParamInterface<bool> {};

// A hard fixed-time item that the running item leaves waiting less than half a second starts on
// the frame of its time, or at once when the next start is forced meanwhile; nothing holds the
// playlist's lock while it waits.
TEST_P(PlayoutEngineFixedStart, DueWithinHalfASecondStartsOnItsFrame) {
  const bool forced = GetParam();
  StartPlayout();
  TPlaybackControl& control = Control();
  control.SetOptions(control.GetOptions() - TPlaybackControlOptions{plcoCleanUpHistory});
  control.SetAutomation(true);
  control.Add(IndexItem("A", 9.7));
  const Ref<IPlaylistItem> fixed = IndexItem("F", 5);
  fixed->SetTiming(timHard);
  fixed->SetFixTime(EncodeTime(12, 0, 0, 0));
  control.Add(fixed);
  control.AutomationPlay();
  // A ends at 11:59:59.700; F waits for 12:00:00.
  Play(9750);
  EXPECT_EQ(StateText(0, "A"), "Played");
  EXPECT_EQ(StateText(0, "F"), "Normal");
  EXPECT_TRUE(std::async(std::launch::async, [&control] {
                return control.GetNextIndex();
              }).wait_for(std::chrono::seconds(5)) == std::future_status::ready);
  if (forced) control.AutomationForceNext();
  Play(500);
  EXPECT_EQ(StateText(0, "F"), "Playing");
  const std::int64_t start = forced ? kRate * 975 / 100 : 10 * kRate;
  EXPECT_EQ(FirstMismatch({{0, std::llround(9.7 * kRate)}, {start, 5 * kRate}}), -1);
}

INSTANTIATE_TEST_SUITE_P(Hard, PlayoutEngineFixedStart, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& iInfo) {
                           return std::string(iInfo.param ? "Forced" : "OnTime");
                         });

TEST_F(PlayoutEngine, AHardFixedTimeSkipsAndJumpsAtItsTime) {
  StartPlayout();
  TPlaybackControl& control = Control();
  control.SetOptions(control.GetOptions() - TPlaybackControlOptions{plcoCleanUpHistory});
  control.Add(IndexItem("A", 20));
  control.Add(IndexItem("B", 5));
  const Ref<IPlaylistItem> fixed = IndexItem("F", 5);
  fixed->SetTiming(timHard);
  fixed->SetFixTime(EncodeTime(12, 0, 0, 0));
  control.Add(fixed);
  control.SetAutomation(true);
  control.AutomationPlay();
  Play(9000);
  EXPECT_EQ(StateText(0, "A"), "Playing") << LogLines().join('\n').toStdString();
  EXPECT_EQ(StateText(0, "F"), "Normal");
  Play(2000);
  EXPECT_EQ(StateText(0, "B"), "Skipped");
  EXPECT_EQ(StateText(0, "F"), "Playing");
  // F starts at 12:00:00, ten seconds after A's start call, within the update thread's cycle
  // (the call falls into a render step, so its frame is known to a step).
  const std::int64_t a = NextStart(0, {});
  const std::int64_t f = NextStart(a, {{a, 20 * kRate}});
  std::cout << "fixed start error: " << f - 10 * kRate << " frames\n";
  EXPECT_GE(f, 10 * kRate - kStepFrames);
  EXPECT_LE(f, 10 * kRate + kRate / 5);
}

// A view or a command holds the playlist's lock when a hard fixed time comes due: the update
// check waits for the lock (its routine 100 ms try would skip the jump), and past its bound it says
// so once and the next check jumps. The lock's waits run on the test clock, and the bound is far
// longer than any other worker's wait, so the test sees the check waiting.
class PlayoutEngineFixedTimeLock : public PlayoutEngine, public ::testing::WithParamInterface<bool> {
public:
  int LateReports() {
    int count = 0;
    for (const TRecordedMessage& message : fLog->Messages())
      if (message.MessageType == kLoggerSystemLogMessage &&
          message.Data[1].toString().contains(QStringLiteral("stayed locked")))
        ++count;
    return count;
  }
};

TEST_P(PlayoutEngineFixedTimeLock, ADueFixedTimeWaitsForALockedPlaylist) {
  const bool heldPastBound = GetParam();
  constexpr std::uint32_t kBound = 600000;
  StartPlayout();
  TPlaybackControl& control = Control();
  control.SetOptions(control.GetOptions() - TPlaybackControlOptions{plcoCleanUpHistory});
  control.SetFixedTimeLockWait(kBound);
  control.Add(IndexItem("A", 20));
  control.Add(IndexItem("B", 5));
  const Ref<IPlaylistItem> fixed = IndexItem("F", 5);
  fixed->SetTiming(timHard);
  fixed->SetFixTime(EncodeTime(12, 0, 0, 0));
  control.Add(fixed);
  control.SetAutomation(true);
  control.AutomationPlay();
  Play(9000);
  ASSERT_EQ(StateText(0, "A"), "Playing");

  auto view = std::make_unique<TUpdateGuard>(control);
  fClock.Advance(2000);
  const std::int64_t start = fClock.Ticks();
  // The update thread wakes, tries the lock for 100 ms, then waits for it at length.
  bool waiting = false;
  for (int step = 0; step < 20 && !waiting; ++step) {
    fClock.Advance(100);
    waiting = fClock.AwaitWaiterBetween(start + kBound, fClock.Ticks() + kBound, 3000);
  }
  ASSERT_TRUE(waiting) << "the check did not wait for the lock";
  if (heldPastBound) {
    fClock.Advance(kBound);
    for (int polls = 0; polls < 6000 && LateReports() == 0; ++polls)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(LateReports(), 1);
    EXPECT_EQ(StateText(0, "B"), "Normal");
  }
  view.reset();
  Play(500);
  EXPECT_EQ(StateText(0, "B"), "Skipped");
  EXPECT_EQ(StateText(0, "F"), "Playing");
  EXPECT_EQ(LateReports(), heldPastBound ? 1 : 0) << LogLines().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Lock, PlayoutEngineFixedTimeLock, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& iInfo) {
                           return std::string(iInfo.param ? "HeldPastTheBound" : "ReleasedInTime");
                         });

TEST_F(PlayoutEngine, ASoftFixedTimeWaitsForTheRunningItem) {
  StartPlayout();
  TPlaybackControl& control = Control();
  control.SetOptions(control.GetOptions() - TPlaybackControlOptions{plcoCleanUpHistory});
  control.Add(IndexItem("A", 15));
  control.Add(IndexItem("B", 5));
  const Ref<IPlaylistItem> fixed = IndexItem("F", 5);
  fixed->SetTiming(timSoft);
  fixed->SetFixTime(EncodeTime(12, 0, 0, 0));
  control.Add(fixed);
  control.SetAutomation(true);
  control.AutomationPlay();
  Play(12000);
  EXPECT_EQ(StateText(0, "A"), "Playing");
  Play(4000);
  EXPECT_EQ(StateText(0, "A"), "Played");
  EXPECT_EQ(StateText(0, "B"), "Skipped");
  EXPECT_EQ(StateText(0, "F"), "Playing");
  const std::int64_t a = NextStart(0, {});
  const std::int64_t f = NextStart(a, {{a, 15 * kRate}});
  // A's time counts from the start call, its audio from the step after it.
  EXPECT_GE(f, a + 15 * kRate - kStepFrames);
  EXPECT_LE(f, a + 15 * kRate + kRate / 5);
}

TEST_F(PlayoutEngine, TwoPlaylistsKeepTheirDefaultPlaylists) {
  const auto twoPlaylists = [](IConfiguration& iConfig) {
    iConfig.WriteInteger(kInstanceCategory, QStringLiteral("General"), QStringLiteral("PlaylistCount"), 2);
    for (const char* section : {"Playlist0", "Playlist1"})
      iConfig.WriteOnOff(kInstanceCategory, QString::fromLatin1(section), QStringLiteral("CleanUpHistory"), false);
  };
  StartPlayout(twoPlaylists);
  ASSERT_EQ(fPlayout->GetPlaybackControlCount(), 2);
  for (int i = 0; i < 2; ++i) {
    TPlaybackControl& control = Control(i);
    control.Add(IndexItem(QStringLiteral("first of %1").arg(i), 2));
    control.Add(IndexItem(QStringLiteral("second of %1").arg(i), 2));
  }
  // Auto-loaded players let go of an item only once loaded.
  Play(100);
  Control(1).SetItemState(Control(1).GetItem(0), pisSkipped);
  Idle();
  for (int i = 0; i < 2; ++i) Control(i).ContentSaveDefault();
  EXPECT_TRUE(QFile::exists(TempPath("config/default0.trp")));
  EXPECT_TRUE(QFile::exists(TempPath("config/default1.trp")));
  fLog.reset();
  fPlayout->Finalize();
  fPlayout = {};

  StartPlayout(twoPlaylists);
  for (int i = 0; i < 2; ++i) Control(i).ContentLoadDefault();
  Idle();
  EXPECT_EQ(Control(0).GetCount(), 2);
  EXPECT_EQ(StateText(0, "first of 0"), "Normal");
  EXPECT_EQ(StateText(1, "first of 1"), "Skipped");
  EXPECT_EQ(StateText(1, "second of 1"), "Normal");
  EXPECT_THROW(fPlayout->GetPlaybackControl(2), Exception);
}

TEST_F(PlayoutEngine, NoPlaylistsWithACountOfZero) {
  StartPlayout([](IConfiguration& iConfig) {
    iConfig.WriteInteger(kInstanceCategory, QStringLiteral("General"), QStringLiteral("PlaylistCount"), 0);
  });
  EXPECT_EQ(fPlayout->GetPlaybackControlCount(), 0);
  EXPECT_FALSE(fPlayout->GetCartwallControl());
}

// An event list file that does not load stays as it was for the user to repair: saving the list
// (empty after the failed load) over it is refused and said so.
TEST_F(PlayoutEngine, AnUnreadableEventListIsNotSavedOver) {
  const QByteArray damaged = "<EventList><Event><Hour>7</Hour><Description>News</Description></Event><Ev";
  WriteTempFile("config/events.tre", damaged);
  StartPlayout();
  EXPECT_EQ(LogLines().filter("Error loading event list: ").size(), 1) << LogLines().join('\n').toStdString();
  fPlayout->SaveEventList();
  Idle();
  EXPECT_EQ(LogLines().filter("could not be loaded and is kept as it was").size(), 1)
      << LogLines().join('\n').toStdString();
  QFile kept(TempPath("config/events.tre"));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), damaged);
}

TEST_F(PlayoutEngine, TheLastStartedPlayerIsFirstOnAir) {
  StartPlayout();
  TPlaybackControl& control = Control();
  control.Add(IndexItem("A", 5));
  control.Add(IndexItem("B", 5));
  Play(100);
  const Ref<IPlaylistPlayerControl> first = control.GetPlayer(0);
  const Ref<IPlaylistPlayerControl> second = control.GetPlayer(1);
  first->Start();
  Play(100);
  second->Start();
  Play(100);
  std::vector<Ref<IInterface>> onAir = fPlayout->GetActivePlayers();
  ASSERT_EQ(onAir.size(), 2u);
  EXPECT_EQ(onAir[0], Ref<IInterface>(second));
  EXPECT_EQ(onAir[1], Ref<IInterface>(first));
  second->Pause();
  Play(100);
  onAir = fPlayout->GetActivePlayers();
  ASSERT_EQ(onAir.size(), 1u);
  EXPECT_EQ(onAir[0], Ref<IInterface>(first));
}

// A player that ends while the playout is finalized reports its stop after the playlists were let
// go: a stop of a playlist that is not there is no error; a message from a player that is not a
// playlist player is.
TEST_F(PlayoutEngine, AStopOfAPlaylistThatIsGoneIsNoError) {
  StartPlayout();
  const auto post = [&](const QString& iType, int iPlayerType, int iPlaylist) {
    fPlayout->GetMessageDispatcher()->PostMessage(
        fPlayout->GetMessageHandle(),
        MakeRef<TBaseMessage>(iType, QVariantList{iPlayerType, iPlaylist, 0, 0.5}, 0));
    Idle();
  };
  post(kPlayerControlStop, int(ptOrdinaryPlayer), 7);
  EXPECT_EQ(LogLines().filter(QStringLiteral("Range check error")).size(), 0);
  post(kPlayerControlStart, int(ptOrdinaryPlayer) + 1, 0);
  EXPECT_EQ(LogLines().filter(QStringLiteral("Invalid sender")).size(), 1);
}

TEST_F(PlayoutEngine, AStopWithinTheGracePeriodRewinds) {
  StartPlayout([](IConfiguration& iConfig) {
    iConfig.WriteInteger(kInstanceCategory, QStringLiteral("Playlist0"), QStringLiteral("GracePeriod"), 5);
  });
  TPlaybackControl& control = Control();
  control.Add(IndexItem("A", 10));
  Play(100);
  const Ref<IPlaylistPlayerControl> player = control.GetPlayer(0);
  player->Start();
  Play(3000);
  player->Stop();
  Play(100);
  EXPECT_EQ(player->GetState(), psLoaded);
  EXPECT_EQ(player->GetPosition(), 0);
  EXPECT_EQ(StateText(0, "A"), "Normal");
  player->Start();
  Play(6000);
  player->Stop();
  Play(100);
  EXPECT_EQ(StateText(0, "A"), "gone");
}

// A command text acts in order: the player's START follows the playlist's ADDFILE, and finds the
// item that the control's pass began to open (without a prebuffered source the open runs on a
// build thread). The START was lost every time when players took their commands straight from the
// remote controller, before the playlist had added the item.
TEST_F(PlayoutEngine, ACommandTextThatAddsAnItemAndStartsThePlayerPlaysIt) {
  StartPlayout([](IConfiguration& iConfig) {
    iConfig.WriteInteger(kInstanceCategory, QStringLiteral("Playlist0"), QStringLiteral("PrebufferCount"), 0);
  });
  TPlaybackControl& control = Control();
  const QString file = IndexItem("A", 2)->AsFile()->GetFilename();
  for (int attempt = 0; attempt < 3; ++attempt) {
    SCOPED_TRACE(attempt);
    fPlayout->GetRemoteController()->ExecuteCommand(
        QStringLiteral("PLAYLIST 1 ADDFILE %1; PLAYER 1-1 START").arg(file));
    Play(100);
    const Ref<IPlaylistPlayerControl> player = control.GetPlayer(0);
    EXPECT_EQ(player->GetState(), psPlaying);
    EXPECT_EQ(StateText(0, player->GetItem() ? player->GetItem()->GetTitle() : QString()), "Playing");
    player->Stop();
    Play(100);
  }
}

// Prebuffering ahead tries as many entries as it keeps: an entry whose file cannot be opened holds
// its place, so a list of missing files is not tried to its end (each try made three timing passes
// of the whole list under its lock).
TEST_F(PlayoutEngine, EntriesThatCannotBePrebufferedHoldTheirPlaceAhead) {
  struct TCase {
    int PrebufferCount;
    int Missing;
  };
  const TCase cases[] = {{2, 10}, {5, 3}, {1, 6}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.PrebufferCount << " ahead, " << c.Missing << " missing");
    StartPlayout([&](IConfiguration& iConfig) {
      iConfig.WriteInteger(kInstanceCategory, QStringLiteral("Playlist0"), QStringLiteral("PrebufferCount"),
                           c.PrebufferCount);
    });
    TPlaybackControl& control = Control();
    control.SetAutomation(false);
    for (int i = 0; i < c.Missing; ++i) {
      const Ref<IPlaylistItem> item = IndexItem(QStringLiteral("missing %1").arg(i), 2);
      item->AsFile()->SetFilename(TempPath(QStringLiteral("gone/%1.wav").arg(i)));
      control.Add(item);
    }
    control.PrebufferNow();
    Idle();
    // Entries a player holds are not prebuffered.
    int tried = 0, ahead = 0;
    for (int i = 0; i < control.GetCount(); ++i) {
      if (control.GetMetadata(i)->GetStatusFlags().Contains(pisfPrebufferError)) ++tried;
      if (control.GetPlayerOfItem(control.GetItem(i)) < 0) ++ahead;
    }
    EXPECT_EQ(tried, std::min(c.PrebufferCount, ahead));
    TearDown();
    SetUp();
  }
}

// The prebuffer thread builds by itself, without a step of the test, what an update pass leaves to
// build: the entries it keeps ahead of the players when they come into the list, and the next one
// once one of them has gone (a pass that leaves nothing to build does not wake it).
TEST_F(PlayoutEngine, ThePrebufferThreadBuildsWhatAPassLeavesToBuild) {
  constexpr int kAhead = 2;
  StartPlayout([](IConfiguration& iConfig) {
    iConfig.WriteInteger(kInstanceCategory, QStringLiteral("Playlist0"), QStringLiteral("PrebufferCount"), kAhead);
  });
  TPlaybackControl& control = Control();
  control.SetAutomation(false);
  // The titles of the entries built ahead, and of those the prebuffering keeps ahead of the players.
  const auto built = [&control] {
    TReadGuard guard(control);
    QStringList titles, wanted;
    for (int i = 0; i < control.GetCount(); ++i) {
      if (InterfaceCast<IPlaybackControlItemMetadata>(control.GetMetadata(i))->GetSourceControl())
        titles.append(control.GetItem(i)->GetTitle());
      if (control.GetPlayerOfItem(control.GetItem(i)) < 0 && wanted.size() < kAhead)
        wanted.append(control.GetItem(i)->GetTitle());
    }
    return std::make_pair(titles, wanted);
  };
  // A state to wait for, not a time: the deadline only keeps a fault from hanging the run.
  const auto waitUntilBuilt = [&built] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    auto state = built();
    while (state.first != state.second && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      state = built();
    }
    return state;
  };
  for (const char* title : {"A", "B", "C", "D", "E", "F"}) control.Add(IndexItem(QString::fromLatin1(title), 2));
  auto [titles, wanted] = waitUntilBuilt();
  EXPECT_EQ(titles, wanted);
  ASSERT_EQ(wanted.size(), kAhead);
  for (int i = 0; i < control.GetCount(); ++i)
    if (control.GetItem(i)->GetTitle() == wanted.front()) {
      control.Delete(i);
      break;
    }
  const auto after = waitUntilBuilt();
  EXPECT_EQ(after.first, after.second);
  ASSERT_EQ(after.second.size(), kAhead);
  EXPECT_EQ(after.second.front(), wanted.back());
}

// How an item that cannot be opened comes into the playlist.
struct TUnplayableCase {
  const char* Name;
  // Makes the file (or leaves it out) and answers its path.
  std::function<QString(const QString& iFolder)> Make;
  // The file goes between the add and the automation's start.
  bool Vanishes;
};

void PrintTo(const TUnplayableCase& iCase, std::ostream* oStream) {
  *oStream << iCase.Name;
}

class PlayoutEngineUnplayable : public PlayoutEngine, public ::testing::WithParamInterface<TUnplayableCase> {};

// An item added and started at once is "Skipped" with its warning, whenever its open fails: before
// automation came on, or after it (a load begun in assist mode that fails during the automation's
// pass, which marked it "Played" without a word). Nothing of it airs, and automation goes on to the
// next item.
TEST_P(PlayoutEngineUnplayable, AnItemThatCannotOpenIsSkippedWithItsWarning) {
  const TUnplayableCase& unplayable = GetParam();
  StartPlayout([&](IConfiguration& iConfig) {
    // Nothing opens the file before it goes.
    if (unplayable.Vanishes)
      iConfig.WriteInteger(kInstanceCategory, QStringLiteral("Playlist0"), QStringLiteral("PrebufferCount"), 0);
  });
  TPlaybackControl& control = Control();
  control.SetOptions(control.GetOptions() - TPlaybackControlOptions{plcoCleanUpHistory});
  const QString path = unplayable.Make(TempPath());
  const QString next = IndexItem("Next", 1)->AsFile()->GetFilename();
  if (unplayable.Vanishes) {
    fPlayout->GetRemoteController()->ExecuteCommand(
        QStringLiteral("PLAYLIST 1 ADDFILE %1; PLAYLIST 1 ADDFILE %2").arg(path, next));
    Idle();
    ASSERT_TRUE(QFile::remove(path));
    fPlayout->GetRemoteController()->ExecuteCommand(QStringLiteral("AUTOMATION 1 ON; AUTOMATION 1 PLAY"));
  } else {
    fPlayout->GetRemoteController()->ExecuteCommand(
        QStringLiteral("PLAYLIST 1 ADDFILE %1; PLAYLIST 1 ADDFILE %2; AUTOMATION 1 ON; AUTOMATION 1 PLAY")
            .arg(path, next));
  }
  Play(300);
  ASSERT_EQ(control.GetCount(), 2);
  EXPECT_EQ(TEnum<TPlaylistItemState>::ToKey(control.GetMetadata(0)->GetState()), "Skipped");
  EXPECT_EQ(TEnum<TPlaylistItemState>::ToKey(control.GetMetadata(1)->GetState()), "Playing");
  const QStringList lines = LogLines();
  EXPECT_EQ(lines.filter(QStringLiteral("Warning:Skipping erroneous item \"")).size(), 1)
      << lines.join('\n').toStdString();
  EXPECT_EQ(lines.filter(QStringLiteral("Start: ")).size(), 1) << lines.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Files, PlayoutEngineUnplayable,
    ::testing::Values(
        TUnplayableCase{"Missing", [](const QString& iFolder) { return iFolder + QStringLiteral("/missing.wav"); },
                        false},
        // A file the process may not read, not even as root (who reads past file modes).
        TUnplayableCase{"Unreadable",
                        [](const QString& iFolder) {
                          const QString path = iFolder + QStringLiteral("/unreadable.wav");
                          EXPECT_TRUE(QFile::link(QStringLiteral("/proc/sys/vm/drop_caches"), path));
                          return path;
                        },
                        false},
        TUnplayableCase{"Directory",
                        [](const QString& iFolder) {
                          const QString path = iFolder + QStringLiteral("/folder.wav");
                          EXPECT_TRUE(QDir().mkpath(path));
                          return path;
                        },
                        false},
        TUnplayableCase{"Empty",
                        [](const QString& iFolder) {
                          const QString path = iFolder + QStringLiteral("/empty.wav");
                          QFile file(path);
                          EXPECT_TRUE(file.open(QIODevice::WriteOnly));
                          return path;
                        },
                        false},
        TUnplayableCase{"VanishesBeforeTheStart",
                        [](const QString& iFolder) {
                          const QString path = iFolder + QStringLiteral("/vanishing.wav");
                          EXPECT_TRUE(QFile::copy(IndexWavPath(int(TPlayoutEngineTest::kRate), 2), path));
                          return path;
                        },
                        true}),
    [](const ::testing::TestParamInfo<TUnplayableCase>& iInfo) { return std::string(iInfo.param.Name); });

TEST_F(PlayoutEngine, EventsRunOnlyInTheirModeAndComeFromTheStandardFile) {
  StartPlayout();
  const Ref<TEventListItem> event = MakeRef<TEventListItem>(Ref<IInstanceData>(fPlayout));
  event->SetDescription(QStringLiteral("assist event"));
  event->SetPlaylist(0);
  event->SetRunInAssist(true);
  event->SetRunInAutomation(false);
  event->SetRunOnAir(true);
  event->SetRunOffAir(true);
  fPlayout->GetEventList()->Add(event);
  const auto announce = [&] {
    fPlayout->GetMessageDispatcher()->PostMessage(
        fPlayout->GetMessageHandle(),
        MakeRef<TBaseMessage>(kEventListEventMessage, QVariantList{QVariant::fromValue<qint64>(event->GetObjectID()), false},
                              0));
    Idle();
    return LogLines().filter("Executing event assist event").size();
  };
  Control().SetAutomation(true);
  EXPECT_EQ(announce(), 0);
  Control().SetAutomation(false);
  EXPECT_EQ(announce(), 1);

  fPlayout->GetEventList()->SaveToFile(TempPath("standard0.tre"));
  fLog.reset();
  fPlayout->Finalize();
  fPlayout = {};
  StartPlayout();
  ASSERT_EQ(fPlayout->GetEventList()->GetCount(), 1);
  EXPECT_EQ(fPlayout->GetEventList()->GetItem(0)->GetDescription(), "assist event");
  fPlayout->SaveEventList();
  EXPECT_TRUE(QFile::exists(TempPath("config/events.tre")));
}
