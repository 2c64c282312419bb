/*
 * Drives a playlist player through opening, starting, pausing, fading, pre-listening and closing,
 * and checks its state, its messages and the captured sound. Commands such as start or stop do not
 * act on the player directly: they reach an owner callback, which records them and, unless a test
 * switches that off, carries them out through the player's Do operations. Background builds pass
 * through an override that can hold them back, so a test can stay in the loading state as long as
 * it needs. Playback moves on by Play(), given in milliseconds, and reports sent through the queue
 * need a wait before they are checked.
 */
#include "TPlayoutTest.h"

#include "modules/Playout/TOrdinaryPlayerControl.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylistItem.h"
#include "Classes/Devices/IAudioDeviceConfig.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Objects/TMessageActivity.h"
#include "platform/audio/devices/TAudioOutput.h"
#include "support/AudioFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

// A playlist player whose asynchronous builds the test may hold back and run when it wants.
class TPlayoutTestPlayer : public TOrdinaryPlayerControl {
public:
  using TOrdinaryPlayerControl::TOrdinaryPlayerControl;

  // Looked at when a build is asked for. RunHeldBuilds() sets it back to false, so a test that
  // wants to hold the next build must set it again.
  bool fHoldBuilds = false;
  // Slots are emptied but not removed, so an index stays valid for the life of the player.
  std::vector<std::function<void()>> fHeldBuilds;
  QStringList fBuildThreadNames;

  // The slot is emptied before the build runs, so a second call for the same index does nothing.
  // The build runs from a local variable, which stays intact even if the vector grows meanwhile.
  // It runs on the calling thread, not on a thread of its own.
  void RunHeldBuild(std::size_t iIndex) {
    if (const std::function<void()> build = std::exchange(fHeldBuilds[iIndex], nullptr)) build();
  }
  void RunHeldBuilds() {
    // The size is read anew in each round, so a build that gets held while another one runs is
    // still carried out.
    for (std::size_t i = 0; i < fHeldBuilds.size(); ++i) RunHeldBuild(i);
    fHoldBuilds = false;
  }

protected:
  void RunBuild(std::function<void()> iBuild, const QString& iThreadName) override {
    // Names are noted for held builds as well as for those passed on.
    fBuildThreadNames.append(iThreadName);
    if (fHoldBuilds) {
      // A held build is no work in flight until the test lets it run.
      TMessageActivity::End();
      // Begin() takes back the End() above before the build starts, so the activity count is the
      // same as for a build run at once. The lambda keeps its own copy of iBuild, because it
      // outlives this call.
      fHeldBuilds.push_back([iBuild] {
        TMessageActivity::Begin();
        iBuild();
      });
    } else
      TOrdinaryPlayerControl::RunBuild(std::move(iBuild), iThreadName);
  }
};

namespace {

// The names stand in the order of the enum up to psStopped; a higher value gets a common text
// instead of an index past the table.
const char* PlayerStateName(TPlayerState iState) {
  static const char* const kNames[] = {"Empty", "Loading", "Loaded", "Playing", "Fading",
                                       "EOF",   "Error",   "Paused", "Stopped"};
  return iState <= psStopped ? kNames[iState] : "display state";
}

// The expected tables of the tests below are looked up by position in this array, so a change of
// its order has to be made in them too.
constexpr TPlayerState kPlayerStates[] = {psEmpty, psLoading, psLoaded, psPlaying, psFading,
                                          psEOF,   psError,   psPaused, psStopped};

}  // namespace

class PlayerControl : public TPlayoutTest {
protected:
  void SetUp() override {
    TPlayoutTest::SetUp();
    // Sends default playback to the no-audio device before a test makes its first player, so no
    // sound hardware is needed.
    fInstance->GetDeviceConfig()->SetSingleAssignment(adtPlayback, QStringLiteral("Default"),
                                                      kNoAudioDeviceID);
  }
  // The order matters. Held builds run first and their reports are waited for while the players
  // still exist; then the players are freed, and the base fixture goes last because the players
  // use its instance and recorder.
  void TearDown() override {
    for (TPlayoutTestPlayer* player : fPlayers) player->RunHeldBuilds();
    EXPECT_TRUE(WaitUntilMessagesIdle());
    for (TPlayoutTestPlayer* player : fPlayers) player->Free();
    fPlayers.clear();
    TPlayoutTest::TearDown();
  }

  // A player of playlist 0 whose owner carries out every command at once.
  TPlayoutTestPlayer& NewPlayer(int iIndex = 0, int iPlaylist = 0) {
    // The Ref ends with this statement and only the plain pointer is kept, so the player relies on
    // TearDown for its Free().
    TPlayoutTestPlayer* player =
        MakeRef<TPlayoutTestPlayer>(Ref<IInstanceData>(fInstance), iPlaylist, iIndex, Ref<IMutex>()).Get();
    fPlayers.push_back(player);
    player->AddObserver(fRecorder->Handle());
    // Records first and acts second, so fCommands also holds commands that have no effect in the
    // current state. fOwnerActs is read at each command and may be switched after the player was
    // made.
    player->SetOnPlayerCommand([this, player](IPlayerControl*, TPlayerCommand iCommand) {
      fCommands.push_back(iCommand);
      if (fOwnerActs) CarryOut(*player, iCommand);
    });
    return *player;
  }

  // Start, stop, pause and fade toggles have no case here, since the player turns them into plain
  // commands before it asks its owner.
  static void CarryOut(TPlayerControl& iPlayer, TPlayerCommand iCommand) {
    switch (iCommand) {
      case pcStart:
        iPlayer.DoStart();
        break;
      case pcPause:
        iPlayer.DoPause();
        break;
      case pcStop:
        iPlayer.DoStop();
        break;
      case pcFadeOut:
        iPlayer.DoFadeOut();
        break;
      case pcPFLOn:
        iPlayer.DoSetPFL(true);
        break;
      case pcPFLOff:
        iPlayer.DoSetPFL(false);
        break;
      case pcReset:
        iPlayer.DoReset();
        break;
      case pcClose:
        iPlayer.DoClose();
        break;
      default:
        break;
    }
  }

  // A regular item whose file name alone is replaced, so the open fails at the file and not at
  // some other property.
  Ref<IPlaylistItem> MissingItem() {
    const Ref<IPlaylistItem> item = FileItem(1);
    item->AsFile()->SetFilename(TempPath() + QStringLiteral("/missing.wav"));
    return item;
  }

  // Brings a player with a 3 s item into a state through the owner's operations.
  void Reach(TPlayoutTestPlayer& iPlayer, TPlayerState iState) {
    const Ref<IPlaylistItem> item = FileItem(3);
    // A fade of 2 s is long enough for the player still to be in psFading when a test looks at it
    // shortly after.
    item->SetFadeDuration(2);
    switch (iState) {
      case psEmpty:
        break;
      case psLoading:
        iPlayer.fHoldBuilds = true;
        // With true as the last argument the build goes through RunBuild(), is held there, and the
        // player stays in psLoading; with false, as below, the item is open on return.
        iPlayer.DoOpen(item, nullptr, true);
        break;
      case psError:
        iPlayer.DoOpen(MissingItem(), nullptr, false);
        break;
      default:
        iPlayer.DoOpen(item, nullptr, false);
        if (iState == psLoaded) break;
        // The remaining states share this path: 100 ms of playing, then one operation that leads
        // to the state wanted.
        iPlayer.DoStart();
        Play(100);
        if (iState == psFading) iPlayer.DoFadeOut();
        if (iState == psPaused) iPlayer.DoPause();
        if (iState == psStopped) iPlayer.DoStop();
        if (iState == psEOF) {
          // Jumps close to the end of the 3 s item: 2.9 s and 200 ms more pass the 3 s mark, which
          // gives psEOF.
          iPlayer.GetOnAirSourceControl()->SetPosition(2.9);
          Play(200);
        }
        break;
    }
    ASSERT_EQ(iPlayer.GetState(), iState);
  }

  std::vector<TPlayoutTestPlayer*> fPlayers;
  std::vector<TPlayerCommand> fCommands;
  bool fOwnerActs = true;
};

// The owner's operations in every state a player takes.
TEST_F(PlayerControl, EveryOperationInEveryState) {
  struct TOperation {
    const char* Name;
    std::function<void(TPlayoutTestPlayer&, const Ref<IPlaylistItem>&)> Run;
    // By the state before: empty, loading, loaded, playing, fading, EOF, error, paused, stopped.
    TPlayerState After[9];
  };
  // Where an operation does not apply, the entry repeats the state before. In the DoPause row,
  // entry 4 (fading) is psPaused, while entry 2 (loaded) stays psLoaded. DoStart leaves a stopped
  // player stopped; DoReset has to bring it back to psLoaded first.
  const TOperation operations[] = {
      {"DoOpen",
       [](TPlayoutTestPlayer& p, const Ref<IPlaylistItem>& i) { p.DoOpen(i, nullptr, false); },
       {psLoaded, psLoading, psLoaded, psPlaying, psFading, psEOF, psLoaded, psPaused, psStopped}},
      {"DoStart",
       [](TPlayoutTestPlayer& p, const Ref<IPlaylistItem>&) { p.DoStart(); },
       {psEmpty, psLoading, psPlaying, psPlaying, psFading, psEOF, psError, psPlaying, psStopped}},
      {"DoPause",
       [](TPlayoutTestPlayer& p, const Ref<IPlaylistItem>&) { p.DoPause(); },
       {psEmpty, psLoading, psLoaded, psPaused, psPaused, psEOF, psError, psPaused, psStopped}},
      {"DoStop",
       [](TPlayoutTestPlayer& p, const Ref<IPlaylistItem>&) { p.DoStop(); },
       {psEmpty, psLoading, psLoaded, psStopped, psStopped, psStopped, psError, psStopped, psStopped}},
      {"DoReset",
       [](TPlayoutTestPlayer& p, const Ref<IPlaylistItem>&) { p.DoReset(); },
       {psEmpty, psLoading, psLoaded, psPlaying, psFading, psLoaded, psError, psLoaded, psLoaded}},
      {"DoFadeOut",
       [](TPlayoutTestPlayer& p, const Ref<IPlaylistItem>&) { p.DoFadeOut(); },
       {psEmpty, psLoading, psLoaded, psFading, psFading, psEOF, psError, psPaused, psStopped}},
      {"DoClose",
       [](TPlayoutTestPlayer& p, const Ref<IPlaylistItem>&) { p.DoClose(); },
       {psEmpty, psEmpty, psEmpty, psEmpty, psEmpty, psEmpty, psEmpty, psEmpty, psEmpty}},
  };
  // One player goes through all 63 combinations, 7 operations in 9 states, so each round must
  // leave it empty for the next.
  TPlayoutTestPlayer& player = NewPlayer();
  for (const TOperation& operation : operations) {
    for (std::size_t before = 0; before < std::size(kPlayerStates); ++before) {
      SCOPED_TRACE(std::string(operation.Name) + " in " + PlayerStateName(kPlayerStates[before]));
      Reach(player, kPlayerStates[before]);
      operation.Run(player, FileItem(2));
      // Names are compared instead of enum values, so a failure tells the states in words.
      EXPECT_STREQ(PlayerStateName(player.GetState()), PlayerStateName(operation.After[before]));
      const bool plays = player.GetState() == psPlaying || player.GetState() == psFading;
      // An empty player may have no source; that counts as not playing.
      EXPECT_EQ(player.GetOnAirSourceControl() && player.GetOnAirSourceControl()->IsPlaying(), plays);
      // A build held back reports now; the player has left psLoading or still waits for it.
      player.RunHeldBuilds();
      player.DoClose();
      Play(20);
      // An assertion, because Reach() in the next round builds on an empty player.
      ASSERT_EQ(player.GetState(), psEmpty);
    }
  }
}

// The toggles become plain commands by the state: S start, P pause, T stop, F fade out.
TEST_F(PlayerControl, TogglesAreFoldedByTheState) {
  struct TCase {
    TPlayerCommand Command;
    const char* ByState;  // empty, loading, loaded, playing, fading, EOF, error, paused, stopped
  };
  // The letter at a state's position is the command the owner must get. For pcStartPause,
  // "SSSPSPSSS" has P at position 3, so a playing player is paused, but S at position 4, so a
  // fading one is started. pcStart is no toggle and passes unchanged in all nine states.
  const TCase cases[] = {{pcStartPause, "SSSPSPSSS"},     {pcPauseStop, "TTTPTTTTT"},
                         {pcStartPauseStop, "STSPTTTST"}, {pcStartStop, "SSSTSTTTS"},
                         {pcStartFadeOut, "SSSFSFFFS"},   {pcStart, "SSSSSSSSS"}};
  const auto plain = [](char iLetter) {
    switch (iLetter) {
      case 'S':
        return pcStart;
      case 'P':
        return pcPause;
      case 'T':
        return pcStop;
      default:
        return pcFadeOut;
    }
  };
  TPlayoutTestPlayer& player = NewPlayer();
  // With the owner idle no command is carried out, so the player keeps its state while the six
  // commands are tried one after another. Reach() still works, as it calls the Do operations
  // itself.
  fOwnerActs = false;
  for (std::size_t state = 0; state < std::size(kPlayerStates); ++state) {
    Reach(player, kPlayerStates[state]);
    for (const TCase& c : cases) {
      fCommands.clear();
      player.ExecutePlayerCommand(c.Command);
      EXPECT_EQ(fCommands, std::vector<TPlayerCommand>{plain(c.ByState[state])})
          << GetPlayerCommandName(c.Command).toStdString() << " in " << PlayerStateName(kPlayerStates[state]);
    }
    fCommands.clear();
    player.ExecutePlayerCommand(pcPFLOnOff);
    // The pre-listening is never really switched on here, so the toggle asks for "on" in each
    // state.
    EXPECT_EQ(fCommands, std::vector<TPlayerCommand>{pcPFLOn});
    player.RunHeldBuilds();
    player.DoClose();
    Play(20);
  }
}

TEST_F(PlayerControl, VolumeCommandsInDecibels) {
  struct TCase {
    // The level set before the command; it decides the result of signed percentages and of
    // commands that are to be ignored.
    const char* Command;
    float Before;
    float After;
  };
  // Percentages are linear gain, turned into decibels by 20 * log10: 50% gives -6.0206. A signed
  // percentage is added to the present gain: +10% at -6.0206 dB goes from 50% to 60%, or -4.4370
  // dB, and -150% ends at the bottom, -999. A fraction picks a point between two bounds:
  // 1/2/dB/-40/-20 gives -30, and 1/2/%/0/50 gives 25%, or -12.0412 dB. A zero divisor, another
  // player's number and a word that is no number leave the volume alone.
  const TCase cases[] = {
      {"PLAYER 1-1 VOLUME 0%", 0, -999},
      {"PLAYER 1-1 VOLUME 50%", 0, -6.0206f},
      {"PLAYER 1-1 VOLUME -10%", 0, -0.9151f},
      {"PLAYER 1-1 VOLUME -150%", 0, -999},
      {"PLAYER 1-1 VOLUME +10%", -6.0206f, -4.4370f},
      {"PLAYER 1-1 VOLUME -6.5", 0, -6.5f},
      {"PLAYER 1-1 VOLUME 3", -6, 3},
      {"PLAYER 1-1 VOLUME 1/2", 0, -20},
      {"PLAYER 1-1 VOLUME 3/4/dB", 0, -15},
      {"PLAYER 1-1 VOLUME 1/2/dB/-40/-20", 0, -30},
      {"PLAYER 1-1 VOLUME 1/2/%/0/50", 0, -12.0412f},
      {"PLAYER 1-1 VOLUME 1/4/%", 0, -12.0412f},
      {"PLAYER 1-1 VOLUME 3/0", -3, -3},
      {"PLAYER 1-1 VOLUME 3/0/dB", -3, -3},
      {"PLAYER 1-2 VOLUME 0%", -3, -3},
      {"PLAYER 1-1 VOLUME loud", -3, -3},
  };
  TPlayoutTestPlayer& player = NewPlayer();
  // The item has to be open for the player to have the source whose volume is compared below.
  player.DoOpen(FileItem(1), nullptr, false);
  for (const TCase& c : cases) {
    player.SetVolume(c.Before);
    player.ExecuteCommand(QString::fromLatin1(c.Command));
    EXPECT_NEAR(player.GetVolume(), c.After, 0.001) << c.Command;
    // The volume kept by the player and the one at its source must not drift apart.
    EXPECT_NEAR(player.GetOnAirSourceControl()->GetVolume(), c.After, 0.001) << c.Command;
  }
  // Through the remote controller, as every text command arrives.
  player.SetVolume(0);
  fInstance->GetRemoteController()->ExecuteCommand(QStringLiteral("PLAYER 1-1 VOLUME 50%"));
  // The command may still be on its way through the queue when the call returns, so the volume is
  // read after the wait.
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_NEAR(player.GetVolume(), -6.0206, 0.001);
}

TEST_F(PlayerControl, OptionCommandsSwitchTheRuntimeOptions) {
  TPlayoutTestPlayer& player = NewPlayer();
  // The first ON/OFF below is expected to switch the option on, which holds only if it starts
  // switched off.
  ASSERT_FALSE(player.GetOptions().Contains(poLoopAudio));
  const TPlayerControlOptions before = player.GetOptions();
  player.ExecuteCommand(QStringLiteral("PLAYER 1-1 OPTION LoopAudio ON/OFF"));
  EXPECT_EQ(player.GetOptions(), before + TPlayerControlOptions{poLoopAudio});
  // Option names are matched without regard to case, so this second toggle undoes the first.
  player.ExecuteCommand(QStringLiteral("PLAYER 1-1 OPTION loopaudio ON/OFF"));
  EXPECT_EQ(player.GetOptions(), before);
  player.ExecuteCommand(QStringLiteral("PLAYER 1-1 OPTION Logging OFF"));
  EXPECT_EQ(player.GetOptions(), before - TPlayerControlOptions{poLogging});
  player.ExecuteCommand(QStringLiteral("PLAYER 1-1 OPTION Logging ON"));
  player.ExecuteCommand(QStringLiteral("PLAYER 1-1 OPTION NoSuchOption ON"));
  // Both commands are covered at once: ON puts Logging back, and the unknown option name changes
  // nothing.
  EXPECT_EQ(player.GetOptions(), before);
}

TEST_F(PlayerControl, CommandWordsGoThroughTheOwner) {
  TPlayoutTestPlayer& player = NewPlayer();
  fOwnerActs = false;
  for (const char* text : {"PLAYER 1-1 START", "PLAYER 1-1 START/STOP", "PLAYER 1-1 PFL ON/OFF",
                           "PLAYER 1-1 CLOSE", "PLAYER 1-2 START", "PLAYER 1-1 STARTX", "PLAYER 11-1 START"})
    player.ExecuteCommand(QString::fromLatin1(text));
  // Seven texts give four commands. START/STOP becomes pcStart because the player is empty. The
  // text for player 1-2, the longer word STARTX and the address 11-1 are dropped, so both address
  // and word have to match as a whole.
  EXPECT_EQ(fCommands, (std::vector<TPlayerCommand>{pcStart, pcStart, pcPFLOn, pcClose}));
}

// A loaded player on the no-audio output is heard within one block of the output after its START.
TEST_F(PlayerControl, StartIsHeardWithinOneMixerBlock) {
  TPlayoutTestPlayer& player = NewPlayer();
  player.DoOpen(FileItem(3), nullptr, false);
  ASSERT_EQ(player.GetState(), psLoaded);
  Play(50);
  const std::int64_t start = fCapture.FrameCount();
  // A loaded player must be silent until its start; -1 means that no sound was found in the whole
  // capture so far.
  EXPECT_EQ(FirstSoundFrom(0), -1);
  player.ExecuteCommand(QStringLiteral("PLAYER 1-1 START"));
  EXPECT_EQ(player.GetState(), psPlaying);
  Play(20);
  const std::int64_t heard = FirstSoundFrom(start);
  // Has to stop the test here: the -1 of a silent capture would pass the upper limit checked next.
  ASSERT_GE(heard, start);
  EXPECT_LE(heard - start, TAudioOutputSettings{}.PeriodFrames);
  // The first frame heard is the item's frame 0, so the start cuts nothing off.
  EXPECT_EQ(IndexFrame(fCapture.Left(heard)), 0);
  // The player announces the start with its identification data and the item.
  for (const TRecordedMessage& message : fRecorder->Messages())
    if (message.MessageType == kPlayerControlStart) {
      // The numbers in the message count from 0, whereas the command text calls the same player
      // 1-1.
      EXPECT_EQ(message.Data.mid(0, 3), (QVariantList{int(ptOrdinaryPlayer), 0, 0}));
      EXPECT_TRUE(message.Data.value(3).value<Ref<IBasePlaylistItem>>() == player.GetItem());
    }
}

TEST_F(PlayerControl, AnItemBuiltInTheBackgroundIsLoadedOnTheBuildReport) {
  TPlayoutTestPlayer& player = NewPlayer();
  player.DoOpen(FileItem(2), nullptr, true);
  EXPECT_EQ(player.GetState(), psLoading);
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(player.GetState(), psLoaded);
  EXPECT_DOUBLE_EQ(player.GetOnAirSourceControl()->GetDuration(), 2);
  ASSERT_EQ(player.fBuildThreadNames.size(), 1);
  EXPECT_TRUE(player.fBuildThreadNames[0].startsWith(QStringLiteral("PlayerControl BuildThread ")));
  // The name ends with the file being built: 2 s at 44100 frames a second are 88200 frames.
  EXPECT_TRUE(player.fBuildThreadNames[0].endsWith(QStringLiteral("index-44100-88200.wav")))
      << player.fBuildThreadNames[0].toStdString();

  player.DoClose();
  player.DoOpen(MissingItem(), nullptr, true);
  ASSERT_TRUE(WaitUntilMessagesIdle());
  // A failure in the background is not thrown at the caller of DoOpen(); it shows in the state and
  // the error message once the report has arrived.
  EXPECT_EQ(player.GetState(), psError);
  EXPECT_FALSE(player.GetErrorMessage().isEmpty());
  // An open from psError is allowed.
  player.DoOpen(FileItem(1), nullptr, false);
  EXPECT_EQ(player.GetState(), psLoaded);
}

// A start asked for while the item opens (a command text that adds an item and starts the player
// at once) is asked of the owner again once the item is open; a later stop drops it, and an open
// that fails says why nothing started.
TEST_F(PlayerControl, AStartWhileTheItemOpensStartsItOnceItIsOpen) {
  // Commands is what the test gives, Asked what the owner receives. For a lone start the owner
  // gets pcStart at once, which does nothing in psLoading, and again when the item is open, hence
  // twice. Switching PFL on and off in between does not cancel the pending start, so its
  // repetition comes last; pcStop cancels it and the player ends in psLoaded.
  struct TCase {
    const char* Name;
    bool Missing;
    std::vector<TPlayerCommand> Commands;
    TPlayerState After;
    std::vector<TPlayerCommand> Asked;
  } const cases[] = {
      {"start", false, {pcStart}, psPlaying, {pcStart, pcStart}},
      {"start toggle", false, {pcStartStop}, psPlaying, {pcStart, pcStart}},
      {"start, then stop", false, {pcStart, pcStop}, psLoaded, {pcStart, pcStop}},
      {"start, then PFL on and off",
       false,
       {pcStart, pcPFLOn, pcPFLOff},
       psPlaying,
       {pcStart, pcPFLOn, pcPFLOff, pcStart}},
      {"start of an item that fails to open", true, {pcStart}, psError, {pcStart}},
  };
  TPlayoutTestPlayer& player = NewPlayer();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Set in every round, because RunHeldBuilds() switched it off in the one before.
    player.fHoldBuilds = true;
    player.DoOpen(c.Missing ? MissingItem() : FileItem(2), nullptr, true);
    ASSERT_EQ(player.GetState(), psLoading);
    fCommands.clear();
    for (const TPlayerCommand command : c.Commands) player.ExecutePlayerCommand(command);
    // The owner has carried the commands out by now, yet none of them may end the loading.
    EXPECT_EQ(player.GetState(), psLoading);
    player.RunHeldBuilds();
    ASSERT_TRUE(WaitUntilMessagesIdle());
    EXPECT_STREQ(PlayerStateName(player.GetState()), PlayerStateName(c.After));
    EXPECT_EQ(fCommands, c.Asked);
    if (c.Missing) {
      // The pending start ends in one warning in the log and not in a second pcStart.
      EXPECT_EQ(LogLines().filter(QStringLiteral("Warning:Cannot start player \"A\": ")).size(), 1)
          << LogLines().join('\n').toStdString();
    }
    player.DoClose();
    Play(20);
  }
}

// The report of a build that was asked for before the player was closed must not attach that
// build's item to the next open.
TEST_F(PlayerControl, AStaleBuildReportIsDropped) {
  TPlayoutTestPlayer& player = NewPlayer();
  player.fHoldBuilds = true;
  const Ref<IPlaylistItem> first = FileItem(2);
  const Ref<IPlaylistItem> second = FileItem(3);
  player.DoOpen(first, nullptr, true);
  player.DoClose();
  EXPECT_EQ(player.GetState(), psEmpty);
  player.DoOpen(second, nullptr, true);
  // Two builds are waiting now: index 0 for the closed open of the first item, index 1 for the
  // second item.
  ASSERT_EQ(player.fHeldBuilds.size(), 2);
  // The outdated build reports while the player is loading again, the moment at which its item
  // could be taken for the awaited one.
  player.RunHeldBuild(0);
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(player.GetState(), psLoading);
  player.RunHeldBuild(1);
  ASSERT_TRUE(WaitUntilMessagesIdle());
  ASSERT_EQ(player.GetState(), psLoaded);
  EXPECT_TRUE(player.GetItem() == second);
  // Player and source are checked separately, as either could have kept the first item.
  EXPECT_TRUE(player.GetOnAirSourceControl()->GetItem() == second);
  const std::int64_t start = fCapture.FrameCount();
  EXPECT_TRUE(player.DoStart());
  Play(100);
  EXPECT_GE(FirstSoundFrom(start), start);
  // The duration tells the items apart: the first lasts 2 s, the second 3 s.
  EXPECT_DOUBLE_EQ(player.GetOnAirSourceControl()->GetDuration(), 3);
}

TEST_F(PlayerControl, PFLCountsPairUpAcrossPlayers) {
  TPlayoutTestPlayer& first = NewPlayer(0);
  TPlayoutTestPlayer& second = NewPlayer(1);
  first.DoOpen(FileItem(3), nullptr, false);
  second.DoOpen(FileItem(3), nullptr, false);
  const Ref<IRemoteController> remote = fInstance->GetRemoteController();
  const auto expectCounts = [&](int iCount) {
    // The instance and the remote controller both give a count, and they have to agree after each
    // step.
    EXPECT_EQ(fInstance->GetPFLCount(), iCount);
    EXPECT_EQ(remote->GetPFLCount(), iCount);
  };
  first.SetPFL(true);
  second.SetPFL(true);
  expectCounts(2);
  // Switching on twice counts once, and of the two calls for "off" below only the first lowers the
  // count, from 2 to 1.
  first.SetPFL(true);
  expectCounts(2);
  first.SetPFL(false);
  first.SetPFL(false);
  expectCounts(1);
  // Closing a player gives back the PFL it still had on, which takes the count from 1 to 0.
  second.DoClose();
  expectCounts(0);
  // An empty player has nothing to switch off and refuses to switch on, so the count neither falls
  // below 0 nor rises.
  second.SetPFL(false);
  second.DoSetPFL(true);
  expectCounts(0);
  EXPECT_FALSE(second.GetPFL());
  // Without poIndependentPFL a playing player does not pre-listen.
  first.DoStart();
  first.SetPFL(true);
  EXPECT_FALSE(first.GetPFL());
  expectCounts(0);
  const std::vector<QString> events = Recorded();
  // Only real changes are announced: one "on" for each player, and one "off" from first's
  // SetPFL(false) and one from closing second. Repeated and refused calls add none.
  EXPECT_EQ(std::count(events.begin(), events.end(), kPlayerControlPFLOn), 2);
  EXPECT_EQ(std::count(events.begin(), events.end(), kPlayerControlPFLOff), 2);
}

TEST_F(PlayerControl, PFLOnAPlayingPlayerPlaysItsEndWithIndependentPFL) {
  fInstance->SetEndMonDuration(1);
  TPlayoutTestPlayer& player = NewPlayer();
  // poIndependentPFL is what allows pre-listening during playback; the on-air state must stay
  // psPlaying meanwhile.
  player.SetOptions(player.GetOptions() + TPlayerControlOptions{poIndependentPFL, poAutoStopPFL});
  player.DoOpen(FileItem(3), nullptr, false);
  player.DoStart();
  Play(100);
  player.SetPFL(true);
  EXPECT_TRUE(player.GetPFL());
  EXPECT_EQ(player.GetState(), psPlaying);
  Play(10);
  // PFL starts 1 s before the end of the 3 s item, at 2 s, and has moved on by the 10 ms just
  // played, to 2.01 s.
  EXPECT_NEAR(player.GetPFLSourceControl()->GetPosition(), 2.01, 0.005);
  EXPECT_EQ(fInstance->GetPFLCount(), 1);
  // With poAutoStopPFL the end of the PFL switches it off.
  Play(1200);
  // 10 ms and 1200 ms together exceed the 1 s that the PFL had to play.
  EXPECT_FALSE(player.GetPFL());
  EXPECT_EQ(fInstance->GetPFLCount(), 0);
}

TEST_F(PlayerControl, TheEndOfTheItemIsReportedWithThePlayedSeconds) {
  TPlayoutTestPlayer& player = NewPlayer();
  player.SetEOFWarning(1);
  player.DoOpen(FileItem(2), nullptr, false);
  // The source takes its new marker list on its queue; a list that changes while the mixer passes
  // the marker loses it (see the engine's cue syncs), so the test lets it settle first.
  ASSERT_TRUE(WaitUntilMessagesIdle());
  player.DoStart();
  Play(1100);
  // The warning is due 1 s before the end of the 2 s item, at 1000 ms, and 1100 ms have been
  // played. The item itself still runs, so the player is active.
  EXPECT_TRUE(player.IsAfterEOFWarning());
  EXPECT_TRUE(player.IsActive());
  // 1100 ms and 910 ms pass the end at 2000 ms; the further 100 ms leave time for the end to take
  // effect in the player.
  Play(910);
  Play(100);
  EXPECT_EQ(player.GetState(), psEOF);
  EXPECT_FALSE(player.IsActive());
  const std::vector<QString> events = Recorded();
  EXPECT_EQ(std::count(events.begin(), events.end(), kPlayerControlEOFWarning), 1);
  for (const TRecordedMessage& message : fRecorder->Messages())
    if (message.MessageType == kPlayerControlStop) {
      // In the stop message field 3 holds the seconds played, whereas the start message has the
      // item there.
      EXPECT_NEAR(message.Data.value(3).toDouble(), 2.0, 0.05);
    }
}

TEST_F(PlayerControl, AChangeOfTheLoadedItemIsAnnounced) {
  // Counts in the recorder's present content, so each Clear() below starts the count from zero.
  const auto itemChanges = [this] {
    const std::vector<QString> events = Recorded();
    return std::count(events.begin(), events.end(), kPlayerControlItemChange);
  };
  TPlayoutTestPlayer& player = NewPlayer();
  const Ref<IPlaylistItem> item = FileItem(1);
  player.DoOpen(item, nullptr, false);
  // Messages from the open have to arrive before the recorder is cleared, or they could be counted
  // as caused by the new title.
  ASSERT_TRUE(WaitUntilMessagesIdle());
  fRecorder->Clear();
  item->SetTitle(QStringLiteral("Renamed"));
  // Checked without a wait, so the announcement has to come within SetTitle() itself.
  EXPECT_EQ(itemChanges(), 1);
  // A closed player no longer follows its former item.
  player.DoClose();
  ASSERT_TRUE(WaitUntilMessagesIdle());
  fRecorder->Clear();
  // The test's own Ref keeps the item alive after the close, so it can still change without its
  // former player.
  item->SetTitle(QStringLiteral("Again"));
  EXPECT_EQ(itemChanges(), 0);
}
