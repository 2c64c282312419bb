/*
 * Runs an RM2200D remote against a console peer over loopback TCP. Payloads sent by the peer are
 * turned by the remote into commands, which a command log collects; in the other direction the
 * peer decodes what the remote sends. Both directions end with a known item, a sentinel command or
 * a marker payload, so that a test can also prove that nothing else came. The settings test needs
 * no connection and works on remotes of its own.
 */
#include "TRM2200DPeer.h"
#include "TRemoteCommandLog.h"

#include "Classes/Instance/TInstanceTest.h"

#include "modules/DHD/TRM2200DRemote.h"

#include "Classes/Base/ERangeError.h"
#include "Classes/Formats/IConfigValues.h"

#include <functional>

#include <gtest/gtest.h>

// An RM2200D remote of an instance without playout, connected over TCP to the test's console
// peer. The command of button 165 pressed marks the end of what a case posts.
class RM2200DRemoteIntegration : public TInstanceTest {
protected:
  // The highest valid button, which the cases must leave alone for the end of their commands to be
  // recognised.
  static constexpr int kSentinelButton = 165;

  void SetUp() override { CreateInstance(); }
  void TearDown() override {
    // The log was built on the remote, so it goes first, and both go before the instance does.
    fCommands.reset();
    fRemote = {};
    TInstanceTest::TearDown();
  }

  // A new remote (the one before goes), set up by iConfigure, running and connected; what it sent
  // after the connect.
  QStringList Start(const std::function<void(TRM2200DRemote&)>& iConfigure) {
    fCommands.reset();
    fRemote = {};
    fRemote = MakeRef<TRM2200DRemote>(fInstance);
    // Attached before the remote becomes active, so that no command is missed.
    fCommands = std::make_unique<TRemoteCommandLog>(fInstance, *fRemote);
    fRemote->SetHostname(QStringLiteral("127.0.0.1"));
    fRemote->SetTCPPort(fPeer.Port());
    // Set for every remote, because CommandsOf relies on it to find the end.
    fRemote->SetButtonCommand(kSentinelButton, true, QStringLiteral("SENTINEL"));
    if (iConfigure) iConfigure(*fRemote);
    fRemote->SetActive(true);
    EXPECT_TRUE(fPeer.Accept());
    // Takes the one payload the remote sends by itself, so that it cannot show up in a later
    // SentBy.
    return fPeer.Payloads(1);
  }
  // What the remote sends while iAct runs.
  QStringList SentBy(const std::function<void()>& iAct) {
    iAct();
    // The marker follows on the same connection and TCP keeps the order, so whatever precedes it
    // was sent by iAct.
    fRemote->SendPacket(TRM2200DPeer::Marker());
    return fPeer.PayloadsUntilMarker();
  }
  // The commands the payloads (hex) post, up to the sentinel's.
  QStringList CommandsOf(const QList<const char*>& iPayloads) {
    // The log keeps growing while a remote is in use; this count separates earlier commands from
    // the new ones.
    const int before = int(fCommands->Commands(0).size());
    for (const char* payload : iPayloads) EXPECT_TRUE(fPeer.SendPayload(Hex(payload)));
    // 00a5 is button 165 and 01 means pressed, which posts the sentinel.
    EXPECT_TRUE(fPeer.SendPayload(QByteArray::fromHex("4700a501")));
    QStringList commands;
    // The number of commands is not known beforehand, so one more is asked for each time until the
    // sentinel is last or fewer arrive than asked for. At most 19 new commands are read, the
    // sentinel included.
    for (int count = before + 1; count < before + 20; ++count) {
      commands = fCommands->Commands(count);
      if (commands.size() < count || commands.last() == QLatin1String("SENTINEL")) break;
    }
    EXPECT_EQ(commands.value(commands.size() - 1), "SENTINEL");
    // Drops the earlier commands and the sentinel: with 2 before and 5 in all, the 2 from index 2
    // remain.
    return commands.mid(before, commands.size() - before - 1);
  }
  static QByteArray Hex(const char* iHex) { return QByteArray::fromHex(QByteArray(iHex).replace(' ', "")); }

  TRM2200DPeer fPeer;
  Ref<TRM2200DRemote> fRemote;
  std::unique_ptr<TRemoteCommandLog> fCommands;
};

TEST_F(RM2200DRemoteIntegration, FadersAndButtonsPostTheirCommands) {
  struct TCase {
    const char* Name;
    std::function<void(TRM2200DRemote&)> Configure;
    QList<const char*> Payloads;
    QStringList Commands;
  };
  // Player indices count from 0, so (0, 0) is PLAYER 1-1. It has no audio source (-1) and sits on
  // the fixed fader 3.
  const auto fader3 = [](TRM2200DRemote& iRemote) { iRemote.SetPlayerConfig(0, 0, {-1, 3, {dpoPFL, dpoUsePause}}); };
  // A c9 payload carries the fader and a status whose first byte has 40 for start and 10 for PFL;
  // only a change of these posts a command, start or stop before PFL. The last two status bytes
  // (12 34) have no effect. With source 42, the first start on fader 5 posts nothing because cb 05
  // 00 2a assigns the source only afterwards. That assignment does not start the player either, so
  // the first command is the STOP, followed by the START of the next change.
  const std::vector<TCase> cases = {
      {"fader start on a fixed fader, once", fader3, {"c9 03 40 00 00 00", "c9 03 40 00 00 00"}, {"PLAYER 1-1 START"}},
      {"fader off with PAUSE/STOP, PFL on and off",
       fader3,
       {"c9 03 40 00 00 00", "c9 03 10 00 00 00", "c9 03 00 00 00 00"},
       {"PLAYER 1-1 START", "PLAYER 1-1 PAUSE/STOP", "PLAYER 1-1 PFL ON", "PLAYER 1-1 PFL OFF"}},
      {"start and PFL in one word, without PAUSE/STOP",
       [](TRM2200DRemote& iRemote) { iRemote.SetPlayerConfig(0, 1, {-1, 3, {}}); },
       {"c9 03 50 00 00 00", "c9 03 00 00 12 34"},
       {"PLAYER 1-2 START", "PLAYER 1-2 PFL ON", "PLAYER 1-2 STOP", "PLAYER 1-2 PFL OFF"}},
      {"an audio source assigned to fader 5",
       [](TRM2200DRemote& iRemote) { iRemote.SetPlayerConfig(0, 0, {42, 0, {}}); },
       {"c9 05 40 00 00 00", "cb 05 00 2a", "c9 05 00 00 00 00", "c9 05 40 00 00 00"},
       {"PLAYER 1-1 STOP", "PLAYER 1-1 START"}},
      {"a player sharing a voice-tracking fader",
       [](TRM2200DRemote& iRemote) {
         // Player and microphone channel share fader 3, which puts NOVT in front of the player's
         // command.
         iRemote.SetPlayerConfig(0, 0, {-1, 3, {}});
         iRemote.SetVTConfig(vtcMic, {-1, 3});
       },
       {"c9 03 40 00 00 00"},
       {"NOVT PLAYER 1-1 START"}},
      {"the cartwall fader",
       [](TRM2200DRemote& iRemote) { iRemote.SetCartwallConfig({-1, 16}); },
       {"c9 10 50 00 00 00", "c9 10 00 00 00 00"},
       {"CARTWALL MODE ON AIR", "CARTWALL MODE PFL IF OFF AIR", "CARTWALL MODE OFF AIR IF ON AIR",
        "CARTWALL MODE OFF AIR IF PFL"}},
      {"buttons and cart players",
       [](TRM2200DRemote& iRemote) {
         // Button 7 has commands of its own and also serves two cart players; its own command is
         // posted first, then those of the cart players in their order.
         iRemote.SetButtonCommand(7, true, QStringLiteral("ButtonOn7"));
         iRemote.SetButtonCommand(7, false, QStringLiteral("ButtonOff7"));
         // A tally follows the button: START when pressed, STOP when released.
         iRemote.SetCartPlayerConfig(1, {7, ltTally});
         // A pulse posts CLICK when pressed and nothing on release.
         iRemote.SetCartPlayerConfig(2, {7, ltPulse});
       },
       {"47 00 07 01", "47 00 07 00"},
       {"ButtonOn7", "CARTWALL 1 START", "CARTWALL 2 CLICK", "ButtonOff7", "CARTWALL 1 STOP"}},
      {"payloads out of range or of other lengths are only announced",
       [](TRM2200DRemote& iRemote) {
         // Fader 3 and button 7 are configured so that a payload read too leniently would post
         // something. Faders 17 and 0 and button 166 are out of range; the others are too short,
         // too long or empty.
         iRemote.SetPlayerConfig(0, 0, {-1, 3, {}});
         iRemote.SetButtonCommand(7, true, QStringLiteral("X"));
       },
       {"c9 11 40 00 00 00", "c9 00 40 00 00 00", "c9 03 40 00 00", "47 00 a6 01", "47 00 07 01 00", "", "cb 03"},
       {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case gets a new remote and connection, so no fader state carries over.
    EXPECT_EQ(Start(c.Configure), QStringList{"cb 00"});
    EXPECT_EQ(CommandsOf(c.Payloads), c.Commands);
  }
}

TEST_F(RM2200DRemoteIntegration, PayloadsGoOutFramedAndWhatCannotGoIsLogged) {
  Start({});
  // The length 250 and the bytes from 240 up all need escaping, and must arrive decoded.
  QByteArray payload;
  for (int i = 0; i < 250; ++i) payload.append(char(i));
  EXPECT_EQ(SentBy([&] { fRemote->SendPacket(payload); }), QStringList{QString::fromLatin1(payload.toHex(' '))});
  // One byte above the limit of 495. The error is logged instead of thrown, and the marker still
  // gets through, so the connection survives.
  EXPECT_EQ(SentBy([&] { fRemote->SendPacket(QByteArray(496, 'x')); }), QStringList());
  EXPECT_EQ(LogLines().filter("DHD: Cannot send packet: Data is too long.").size(), 1);

  fRemote->SetActive(false);
  // The link has to be down before the next packet, which is meant to fail for that reason.
  ASSERT_TRUE(fPeer.ClosedByRemote());
  fRemote->SendPacket(QByteArrayLiteral("x"));
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(LogLines().filter("DHD: Cannot send packet: TCP connection is not open.").size(), 1);
}

TEST_F(RM2200DRemoteIntegration, SettingsAreStoredUnderTheirKeys) {
  const Ref<TRM2200DRemote> remote = MakeRef<TRM2200DRemote>(fInstance);
  EXPECT_EQ(remote->GetTCPPort(), 2200);
  // The defaults of a new remote: no source, no fader, both options on.
  EXPECT_EQ(remote->GetPlayerConfig(0, 0), (TRM2200DPlayerConfig{-1, 0, {dpoPFL, dpoUsePause}}));
  EXPECT_EQ(remote->GetCartwallConfig(), (TRM2200DCartwallConfig{-1, 0}));
  EXPECT_EQ(remote->GetVTConfig(vtcMic), (TRM2200DVTConfig{-1, 0}));
  remote->SetHostname(QStringLiteral("console"));
  remote->SetPlayerConfig(0, 1, {42, 0, {dpoUsePause}});
  remote->SetCartPlayerConfig(1, {7, ltTally});
  remote->SetVTConfig(vtcPlayerB, {-1, 4});
  remote->SetButtonCommand(7, true, QStringLiteral("PLAYER 1-1 START"));
  // 166 is just above the last button.
  for (const int index : {-1, 166})
    EXPECT_THROW(remote->SetButtonCommand(index, true, QStringLiteral("X")), ERangeError);
  const Ref<IConfigValues> values = remote->GetConfig();
  const QStringList lines = values->AsStrings()->GetText().split(QStringLiteral("\r\n"));
  for (const char* line : {"Hostname=console", "TCPPort=2200", "Player_0_1_AudioID=42", "Player_0_0_AudioID=-1",
                           "CartPlayer_1_StartButton=7", "CartPlayer_1_StartButtonType=Tally",
                           "VT_PlayerB_Fader=4", "ButtonOn7=PLAYER 1-1 START"})
    EXPECT_TRUE(lines.contains(QLatin1String(line))) << line;
  // Buttons without a command leave no key, whereas a player's default source is written as -1.
  EXPECT_TRUE(lines.filter(QStringLiteral("ButtonOff")).isEmpty());

  // Loading the values into a new remote proves that the keys are read as they were written.
  const Ref<TRM2200DRemote> copy = MakeRef<TRM2200DRemote>(fInstance);
  copy->SetConfig(values);
  EXPECT_EQ(copy->GetPlayerConfig(0, 1), (TRM2200DPlayerConfig{42, 0, {dpoUsePause}}));
  EXPECT_EQ(copy->GetCartPlayerConfig(1), (TRM2200DCartPlayerConfig{7, ltTally}));
  EXPECT_EQ(copy->GetVTConfig(vtcPlayerB), (TRM2200DVTConfig{-1, 4}));
  EXPECT_EQ(copy->GetButtonCommand(7, true), "PLAYER 1-1 START");
}
