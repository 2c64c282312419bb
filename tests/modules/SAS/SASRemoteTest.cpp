#include "TSASRemoteTest.h"

#include "modules/Playout/IPlayerControl.h"
#include "modules/SAS/SASProtocol.h"

#include "Playlist/ICartwallControl.h"
#include "Classes/Base/ERangeError.h"
#include "Classes/Base/Exception.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Objects/IMessageDispatcher.h"
#include "Classes/Objects/TBaseMessage.h"

#include <gtest/gtest.h>

// Player 1-1 "PLAY1" with both options, player 1-2 "VTA" (also voice tracking's player A) without,
// player 2-2 "PLAY2" with automatic PFL; the cartwall "CART" with all four options.
class SASRemote : public TSASRemoteTest {
protected:
  void SetUp() override {
    TSASRemoteTest::SetUp();
    fRemote->SetPlayerSourceName(0, 0, "PLAY1");
    fRemote->SetPlayerOptions(0, 0, TSASPlayerOptions{spoPFL, spoUsePause});
    fRemote->SetPlayerSourceName(0, 1, "VTA");
    fRemote->SetPlayerOptions(0, 1, {});
    fRemote->SetPlayerSourceName(1, 1, "PLAY2");
    fRemote->SetPlayerOptions(1, 1, TSASPlayerOptions{spoPFL});
    fRemote->SetVTPlayerASource("VTA");
    fRemote->SetVTPlayerBSource("VTB");
    fRemote->SetVTMicSource("MIC");
    fRemote->SetCartwallOptions(TSASCartwallOptions::AllValues());
    const Ref<IConfigValues> config = fRemote->GetConfig();
    config->WriteString("CartwallSource", "CART");
    fRemote->SetConfig(config);
    fRemote->SetActive(true);
    for (const auto& [source, fader] : std::vector<std::pair<QString, int>>{
             {"PLAY1", 7}, {"PLAY2", 8}, {"CART", 9}, {"VTA", 10}, {"VTB", 11}, {"MIC", 12}})
      Select(source, fader);
    TakeEffects();
  }
};

namespace {

struct TStep {
  const char* Name;
  int Command;
  const char* Data;
  bool VoiceTracking;
  QStringList Effects;
};

void RunSteps(const std::vector<TStep>& iSteps, const std::function<void(const TStep&)>& iReceive) {
  for (const TStep& step : iSteps) {
    SCOPED_TRACE(step.Name);
    iReceive(step);
  }
}

}  // namespace

// Fader status reports in order; each step's effects: the player commands, the commands run.
TEST_F(SASRemote, FaderStatusReportsFollowTheFirstRuleThatMatches) {
  const std::vector<TStep> steps = {
      {"player's fader opens", SAS_FADERSTATUS, "07 02", false, {"PLAYER 1-1 Start"}},
      {"repeated status", SAS_FADERSTATUS, "07 02", false, {}},
      {"closes with PAUSE/STOP", SAS_FADERSTATUS, "07 00", false, {"PLAYER 1-1 PauseStop"}},
      {"no status is ignored", SAS_FADERSTATUS, "07 FF", false, {}},
      {"opens again", SAS_FADERSTATUS, "07 02", false, {"PLAYER 1-1 Start"}},
      {"fader 0", SAS_FADERSTATUS, "00 02", false, {}},
      {"later playlist's player", SAS_FADERSTATUS, "08 02", false, {"PLAYER 2-2 Start"}},
      {"closes with STOP", SAS_FADERSTATUS, "08 01", false, {"PLAYER 2-2 Stop"}},
      {"cartwall closed", SAS_FADERSTATUS, "09 00", false, {"EXECUTE CARTWALL MODE OFF AIR IF ON AIR"}},
      {"cartwall closed again", SAS_FADERSTATUS, "09 00", false, {"EXECUTE CARTWALL MODE OFF AIR IF ON AIR"}},
      {"cartwall open", SAS_FADERSTATUS, "09 02", false, {"EXECUTE CARTWALL MODE ON AIR"}},
      {"cartwall open again", SAS_FADERSTATUS, "09 02", false, {"EXECUTE CARTWALL MODE ON AIR"}},
      {"VT source without voice tracking", SAS_FADERSTATUS, "0A 02", false, {"PLAYER 1-2 Start"}},
      {"VT player A with voice tracking", SAS_FADERSTATUS, "0A 00", true, {"EXECUTE VT PLAYER A STOP"}},
      {"VT player A opens", SAS_FADERSTATUS, "0A 02", true, {"EXECUTE VT PLAYER A START"}},
      {"VT player B", SAS_FADERSTATUS, "0B 02", true, {"EXECUTE VT PLAYER B START"}},
      {"VT microphone", SAS_FADERSTATUS, "0C 02", true, {"EXECUTE VT RECORD START"}},
      {"VT microphone closes", SAS_FADERSTATUS, "0C 03", true, {"EXECUTE VT RECORD STOP"}},
      {"fader without a source", SAS_FADERSTATUS, "20 02", false, {}},
      {"too short", SAS_FADERSTATUS, "07", false, {}},
  };
  RunSteps(steps, [&](const TStep& iStep) {
    fRemote->VoiceTracking = iStep.VoiceTracking;
    Receive(iStep.Command, BytesFromHex(iStep.Data));
    EXPECT_EQ(TakeEffects(), iStep.Effects);
  });
  EXPECT_EQ(fRemote->GetFaderStatus("PLAY1"), 2);
  EXPECT_EQ(TakeAnnouncements("SAS_FADERSTATUS"), QStringList{});
  Receive(SAS_FADERSTATUS, BytesFromHex("08 00"));
  EXPECT_EQ(TakeAnnouncements("SAS_FADERSTATUS"), QStringList{"SAS_FADERSTATUS PLAY2 0"});
}

// The console's PFL keys: the cartwall's fader switches its mode, a player's its PFL where the
// player has the option; every report is announced with the fader's source.
TEST_F(SASRemote, ConsolePFLKeysSwitchTheCartwallAndPlayersWithTheOption) {
  const std::vector<TStep> steps = {
      {"player with the option", SAS_SET_PRELISTEN1_ON, "07", false, {"PLAYER 1-1 PFLOn"}},
      {"player without the option", SAS_SET_PRELISTEN1_ON, "0A", false, {}},
      {"player with the option, off", SAS_SET_PRELISTEN1_OFF, "08", false, {"PLAYER 2-2 PFLOff"}},
      {"cartwall on", SAS_SET_PRELISTEN1_ON, "09", false, {"EXECUTE CARTWALL MODE PFL IF OFF AIR"}},
      {"cartwall off", SAS_SET_PRELISTEN1_OFF, "09", false, {"EXECUTE CARTWALL MODE OFF AIR IF PFL"}},
      {"fader without a source", SAS_SET_PRELISTEN1_ON, "30", false, {}},
  };
  const QStringList announced = {"SAS_PRELISTEN1_ON PLAY1",  "SAS_PRELISTEN1_ON VTA",
                                 "SAS_PRELISTEN1_OFF PLAY2", "SAS_PRELISTEN1_ON CART",
                                 "SAS_PRELISTEN1_OFF CART",  "SAS_PRELISTEN1_ON "};
  int index = 0;
  RunSteps(steps, [&](const TStep& iStep) {
    Receive(iStep.Command, BytesFromHex(iStep.Data));
    EXPECT_EQ(TakeEffects(), iStep.Effects);
    const QString type = iStep.Command == SAS_SET_PRELISTEN1_ON ? "SAS_PRELISTEN1_ON" : "SAS_PRELISTEN1_OFF";
    EXPECT_EQ(TakeAnnouncements(type), QStringList{announced[index++]});
  });
}

// The system's side: a player's PFL reaches the console where the player has the option; the
// cartwall's mode changes switch its fader, channel and PFL in order.
TEST_F(SASRemote, PlayerPFLAndCartwallModesReachTheConsole) {
  struct TCase {
    const char* Name;
    std::function<void()> Announce;
    QStringList Frames;
  };
  auto& players = *fPlayout->Controls[0];
  auto& cartwall = *fPlayout->Cartwall;
  const auto mode = [&](TCartwallOnAirMode iOld, TCartwallOnAirMode iNew) {
    return [&cartwall, iOld, iNew] {
      cartwall.Announce(kCartwallControlOnAirModeChange, {int(iOld), int(iNew)});
    };
  };
  const std::vector<TCase> cases = {
      {"PFL on",
       [&] {
         players.Player(0).Announce(kPlayerControlPFLOn, {0, 0, 0});
       },
       {"22 07"}},
      {"PFL off",
       [&] {
         players.Player(0).Announce(kPlayerControlPFLOff, {0, 0, 0});
       },
       {"23 07"}},
      {"PFL player",
       [&] {
         players.Player(0).Announce(kPlayerControlPFLOn, {1, 0, 0});
       },
       {}},
      {"no option",
       [&] {
         players.Player(1).Announce(kPlayerControlPFLOn, {0, 0, 1});
       },
       {}},
      {"on air to PFL", mode(oamOnAir, oamPFL), {"14 09 A6 00 00", "32770 09 00", "22 09"}},
      {"PFL to off air", mode(oamPFL, oamOffAir), {"23 09"}},
      {"off air to on air", mode(oamOffAir, oamOnAir), {"14 09 00 00 00", "32770 09 01"}},
      {"voice tracking to off air", mode(oamVT, oamOffAir), {}},
  };
  for (const TCase& testCase : cases) {
    SCOPED_TRACE(testCase.Name);
    testCase.Announce();
    EXPECT_TRUE(WaitUntilMessagesIdle());
    EXPECT_EQ(fRemote->TakeWrittenItems(), testCase.Frames);
  }
}

// Operations on sources: an unconfirmed source has no fader and cannot be addressed; the fade time
// goes out as a 16-bit count, high byte first; GPI numbers count from 1.
TEST_F(SASRemote, SourceOperationsAddressTheFaderTheConsoleAssigned) {
  EXPECT_EQ(fRemote->GetFader("PLAY1"), 7);
  EXPECT_EQ(fRemote->GetFader("play1"), 0);
  EXPECT_EQ(fRemote->GetFader("NEVER"), 0);
  try {
    fRemote->SetFaderLevel("NEVER", -10, 25);
    ADD_FAILURE() << "no error";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "SAS: Unknown source: \"NEVER\"");
  }
  EXPECT_TRUE(fRemote->TakeWritten().isEmpty());

  struct TCase {
    const char* Name;
    std::function<void()> Call;
    QStringList Frames;
  };
  const std::vector<TCase> cases = {
      {"fader level", [&] { fRemote->SetFaderLevel("PLAY1", -10, 300); }, {"14 07 F6 01 2C", "30 07"}},
      {"input gain", [&] { fRemote->SetFaderInputGain("PLAY2", 6); }, {"11 08 06", "43 08"}},
      {"PFL", [&] { fRemote->SetPrelisten1On("CART"); }, {"22 09"}},
      {"GPI 1", [&] { fRemote->SetGPI(1, 1); }, {"33 00 01"}},
      {"GPI 0", [&] { fRemote->SetGPI(0, 0); }, {"33 FF 00"}},
      {"fader start", [&] { fRemote->SetFaderStart("VTB", 1); }, {"45 0B 01"}},
      {"fader status", [&] { fRemote->FetchFaderStatus("MIC"); }, {"3 0C"}},
      {"any command",
       [&] { fRemote->SendCommand(SAS_EXT_SET_CHANNEL_ON, BytesFromHex("05 01")); },
       {"32770 05 01"}},
  };
  for (const TCase& testCase : cases) {
    SCOPED_TRACE(testCase.Name);
    testCase.Call();
    EXPECT_EQ(fRemote->TakeWrittenItems(), testCase.Frames);
  }
  // Every frame is announced before it is written.
  EXPECT_TRUE(TakeAnnouncements("SAS_SEND").contains("SAS_SEND 33 00 01"));
  EXPECT_THROW(fRemote->GetPlayerSourceName(2, 0), ERangeError);
  EXPECT_THROW(fRemote->SetGPIOnCommand(65, "X"), ERangeError);
}

// Assignments as the console reports them: a reselected fader carries only its new source, a fader
// 0 is an error in the log, and a deselected fader's source no longer resolves.
TEST_F(SASRemote, AssignmentsFollowTheConsole) {
  Receive(SAS_SOURCE_DESELECTED, BytesFromHex("07"));
  Select("NEW", 7);
  EXPECT_EQ(fRemote->GetFader("PLAY1"), 0);
  EXPECT_EQ(fRemote->GetFader("NEW"), 7);
  // A source that moves leaves its old fader.
  Select("NEW", 13);
  EXPECT_EQ(fRemote->GetFader("NEW"), 13);
  Receive(SAS_FADERSTATUS, BytesFromHex("07 02"));
  EXPECT_TRUE(TakeEffects().isEmpty());
  Receive(SAS_SOURCE_SELECTED, QByteArray("  \tBAD  ") + char(0));
  EXPECT_EQ(fRemote->GetFader("BAD"), 0);
  EXPECT_EQ(LogLines().filter("SAS: Error"), QStringList{"Error:SAS: Error selecting \"BAD\""});
  EXPECT_TRUE(fRemote->TakeWritten().startsWith(char(0x06)));
}

// GPI events run the configured commands; a number beyond 64 is refused before anything happens,
// and the frames behind it are still read.
TEST_F(SASRemote, GPIEventsPostTheirCommands) {
  fRemote->SetGPIOnCommand(1, "PLAYER 1-1 START");
  fRemote->SetGPIOffCommand(1, "PLAYER 1-1 STOP");
  fRemote->SetGPIOnCommand(64, "CARTWALL 1 START");
  const std::vector<TStep> steps = {
      {"GPI 1 on", SAS_GPI_EVENT, "00 01", false, {"POST PLAYER 1-1 START"}},
      {"GPI 1 off", SAS_GPI_EVENT, "00 00", false, {"POST PLAYER 1-1 STOP"}},
      {"GPI 1 other state", SAS_GPI_EVENT, "00 07", false, {"POST PLAYER 1-1 STOP"}},
      {"GPI 64", SAS_GPI_EVENT, "3F 01", false, {"POST CARTWALL 1 START"}},
      {"GPI 2 without a command", SAS_GPI_EVENT, "01 01", false, {}},
  };
  RunSteps(steps, [&](const TStep& iStep) {
    Receive(iStep.Command, BytesFromHex(iStep.Data));
    EXPECT_EQ(TakeEffects(), iStep.Effects);
  });
  fAnnounced->Clear();
  // GPI 65 is skipped; GPI 1 behind it in the same read still runs.
  fRemote->ParseInput(TSASConsole::Frame(SAS_GPI_EVENT, BytesFromHex("40 01")) +
                      TSASConsole::Frame(SAS_GPI_EVENT, BytesFromHex("00 01")));
  EXPECT_EQ(TakeEffects(), QStringList{"POST PLAYER 1-1 START"});
  EXPECT_EQ(TakeAnnouncements("SAS_GPI_ON").size(), 1);
}

// Levels of voice tracking's players steer their volume by the sum of both levels; while voice
// tracking runs, their levels are polled every 100 ms until it stops.
TEST_F(SASRemote, VoiceTrackingLevelsAreFollowedAndPolled) {
  const std::vector<TStep> steps = {
      {"level", SAS_FADER_LEVEL, "0A 05", false, {"EXECUTE VT PLAYER A VOLUME 5"}},
      {"manual level", SAS_FADER_LEVEL_MANUAL, "0A FE", false, {"EXECUTE VT PLAYER A VOLUME 3"}},
      {"same sum", SAS_FADER_LEVEL, "0A 05", false, {}},
      {"player B", SAS_FADER_LEVEL, "0B F6", false, {"EXECUTE VT PLAYER B VOLUME -10"}},
      {"another source", SAS_FADER_LEVEL, "07 03", false, {}},
  };
  RunSteps(steps, [&](const TStep& iStep) {
    Receive(iStep.Command, BytesFromHex(iStep.Data));
    EXPECT_EQ(TakeEffects(), iStep.Effects);
  });
  EXPECT_EQ(fRemote->GetFaderLevel("PLAY1"), 3);
  fRemote->TakeWritten();

  const QStringList poll = {"30 0A", "49 0A", "30 0B", "49 0B"};
  fRemote->VoiceTracking = true;
  fPlayout->GetMessageDispatcher()->PostMessage(fRemote->GetMessageHandle(),
                                                MakeRef<TBaseMessage>("VT_START", 0));
  EXPECT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(fRemote->TakeWrittenItems(), poll);
  for (int i = 0; i < 2; ++i) {
    fClock.Advance(100);
    EXPECT_TRUE(WaitUntilMessagesIdle());
    EXPECT_EQ(fRemote->TakeWrittenItems(), poll);
  }
  fRemote->VoiceTracking = false;
  for (int i = 0; i < 3; ++i) {
    fClock.Advance(100);
    EXPECT_TRUE(WaitUntilMessagesIdle());
    EXPECT_TRUE(fRemote->TakeWritten().isEmpty());
  }
}

// The console learns every known source once, sorted, cut or padded to 8 bytes; of two names that
// differ only in case the first one given stays (the other sources come before the players').
TEST_F(SASRemote, InitialisingResetsTheConsoleAndSelectsEverySourceOnce) {
  fRemote->SetOtherSources({"zeta", "Alpha", "ALPHA", "LongSourceName", "play1"});
  fRemote->InitializeConsole();
  QStringList expected = {"114"};
  for (const char* name : {"Alpha", "CART", "LongSour", "MIC", "play1", "PLAY2", "VTA", "VTB", "zeta"})
    expected.append("7 " + HexBytes(QByteArray(name).leftJustified(8, ' ')));
  EXPECT_EQ(fRemote->TakeWrittenItems(), expected);
  EXPECT_EQ(fRemote->GetFader("PLAY1"), 0);
}

// The settings as stored: every player's source and both options, the other sources from 0, the
// GPI commands that are set, the four sources and the cartwall's options.
TEST_F(SASRemote, SettingsSurviveTheirStoredForm) {
  fRemote->SetOtherSources({"EXTRA1", "EXTRA2"});
  fRemote->SetGPIOffCommand(3, "SYSTEMLOG off");
  const Ref<IConfigValues> config = fRemote->GetConfig();
  const std::vector<std::pair<QString, QString>> expected = {{"Player_0_0_SourceName", "PLAY1"},
                                                             {"Player_0_0_PFL", "on"},
                                                             {"Player_0_0_UsePause", "on"},
                                                             {"Player_0_1_SourceName", "VTA"},
                                                             {"Player_0_1_PFL", "off"},
                                                             {"Player_0_1_UsePause", "off"},
                                                             {"Player_1_0_PFL", "off"},
                                                             {"Player_1_0_UsePause", "off"},
                                                             {"OtherSource0", "EXTRA1"},
                                                             {"OtherSource1", "EXTRA2"},
                                                             {"OtherSource2", "<none>"},
                                                             {"GPI_3_Off", "SYSTEMLOG off"},
                                                             {"GPI_1_On", "<none>"},
                                                             {"CartwallSource", "CART"},
                                                             {"CartwallOptions", "All"}};
  for (const auto& [key, value] : expected)
    EXPECT_EQ(config->ReadString(key, "<none>"), value) << key.toStdString();

  const Ref<TRecordingSASRemote> copy = MakeRef<TRecordingSASRemote>(Ref<IInstanceData>(fPlayout));
  config->DeleteKey("Player_1_0_PFL");
  config->DeleteKey("Player_1_0_UsePause");
  config->WriteString("OtherSource1", "");
  copy->SetConfig(config);
  EXPECT_EQ(copy->GetPlayerSourceName(0, 0), "PLAY1");
  EXPECT_EQ(copy->GetPlayerOptions(0, 1), TSASPlayerOptions{});
  EXPECT_EQ(copy->GetPlayerOptions(1, 0), (TSASPlayerOptions{spoPFL, spoUsePause}));
  EXPECT_EQ(copy->GetOtherSources(), QStringList{"EXTRA1"});
  EXPECT_EQ(copy->GetGPIOffCommand(3), "SYSTEMLOG off");
  EXPECT_EQ(copy->GetCartwallOptions(), TSASCartwallOptions::AllValues());
  EXPECT_EQ(copy->GetVTMicSource(), "MIC");
}
