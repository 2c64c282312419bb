/*
 * Runs a TDHDRemote against a console peer over local TCP and checks both directions: the commands
 * it posts for incoming packets, and the packets it sends for calls, program messages, connects
 * and stops. Start makes a fresh remote, configures and activates it and takes its connection;
 * then CommandsOf feeds packets in and SentBy collects what goes out. Both close a step with a
 * known last item, the sentinel's command or the marker packet, so that even "nothing was sent"
 * has a definite end. The peer stays for the whole test, while Start may replace the remote
 * several times.
 */
#include "TDHDConsolePeer.h"
#include "TRemoteCommandLog.h"

#include "Classes/Instance/TInstanceTest.h"

#include "modules/DHD/TDHDRemote.h"

#include "Classes/Base/Exception.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Objects/IUpdateObject.h"
#include "Classes/Objects/TUpdateGuard.h"
#include "Classes/Objects/TBaseMessage.h"

#include <functional>

#include <gtest/gtest.h>

// A DHD remote of an instance without playout, connected over TCP to the test's console peer. The
// command stored for logic 4000 turning on marks the end of what a case posts.
class DHDRemoteIntegration : public TInstanceTest {
protected:
  // Cases must keep this logic free for CommandsOf, or move the sentinel to another logic as the
  // RM3200D case does.
  static constexpr int kSentinelLogic = 4000;

  void SetUp() override { CreateInstance(); }
  // The log was built on a reference to the remote, so it goes first; the remote was made for the
  // instance, so it goes before the base class tears down.
  void TearDown() override {
    fCommands.reset();
    fRemote = {};
    TInstanceTest::TearDown();
  }

  // A new remote (the one before goes), set up by iConfigure, running and connected; the packets it
  // sent after the connect, of which iInitCount are expected.
  QStringList Start(const std::function<void(TDHDRemote&)>& iConfigure, int iInitCount = 0) {
    // Same order as in TearDown: the log refers to the old remote. Each remote gets its own log,
    // so the commands of an earlier case never count in a later one.
    fCommands.reset();
    fRemote = {};
    fRemote = MakeRef<TDHDRemote>(fInstance);
    fCommands = std::make_unique<TRemoteCommandLog>(fInstance, *fRemote);
    fRemote->SetHostname(QStringLiteral("127.0.0.1"));
    fRemote->SetTCPPort(fPeer.Port());
    // Stored before iConfigure runs, so that a case can replace it.
    fRemote->SetLogicCommand(kSentinelLogic, true, QStringLiteral("SENTINEL"));
    if (iConfigure) iConfigure(*fRemote);
    // Activated only after the configuration, since what the remote sends after the connect
    // depends on it.
    fRemote->SetActive(true);
    EXPECT_TRUE(fPeer.Accept());
    return fPeer.Packets(iInitCount);
  }
  // What the remote sends while iAct runs and its messages are handled.
  QStringList SentBy(const std::function<void()>& iAct) {
    // An empty iAct is allowed: SentBy({}) checks that nothing more has been sent since the last
    // read.
    if (iAct) iAct();
    // Packets sent while messages are handled must be on the link before the marker, otherwise
    // they would turn up in the next call's result.
    EXPECT_TRUE(WaitUntilMessagesIdle());
    // The marker goes out as a ready-made packet and not through SetLogic, whose packet ID depends
    // on the console type; so the peer finds the same marker with an RM3200D too.
    const TDHDPacket marker = TDHDConsolePeer::Logic(TDHDConsolePeer::kMarkerLogic, true);
    fRemote->SendPacket(marker.ID, marker.Data);
    return fPeer.PacketsUntilMarker();
  }
  // The commands the packets post, up to the sentinel's.
  QStringList CommandsOf(const std::vector<TDHDPacket>& iPackets) {
    // The log grows over the whole life of the remote, so the result is cut from here on.
    const int before = int(fCommands->Commands(0).size());
    for (const TDHDPacket& packet : iPackets) EXPECT_TRUE(fPeer.SendPacket(packet));
    EXPECT_TRUE(fPeer.SendPacket(TDHDConsolePeer::Logic(kSentinelLogic, true)));
    QStringList commands;
    // Asks for one more command at each pass and ends at the sentinel, or when fewer came than
    // were asked for. With an empty log and two commands expected, the sentinel is the third. The
    // 19 passes leave room for 18 commands before it. As count is at least 1, an empty list ends
    // the loop before last() is called on it.
    for (int count = before + 1; count < before + 20; ++count) {
      commands = fCommands->Commands(count);
      if (commands.size() < count || commands.last() == QLatin1String("SENTINEL")) break;
    }
    // value() gives an empty string for index -1, so an empty log fails the check instead of
    // reading out of range.
    EXPECT_EQ(commands.value(commands.size() - 1), "SENTINEL");
    return commands.mid(before, commands.size() - before - 1);
  }
  // Addresses the message to the remote alone and returns before it is handled; callers wait for
  // idle messages, directly or through SentBy, before they check its effect.
  void Post(const QString& iType, const QVariantList& iData) {
    fInstance->GetMessageDispatcher()->PostMessage(fRemote->GetMessageHandle(),
                                                   MakeRef<TBaseMessage>(iType, iData, 0));
  }

  // One peer serves all remotes of a test: each Start connects to the same port and is accepted
  // anew.
  TDHDConsolePeer fPeer;
  Ref<TDHDRemote> fRemote;
  std::unique_ptr<TRemoteCommandLog> fCommands;
};

namespace {

// Starts from the default configuration, so a case names only what it changes. The defaults
// matter: a player turned off posts PAUSE/STOP with them and STOP once the options are emptied.
TDHDPlayerConfig PlayerWith(const std::function<void(TDHDPlayerConfig&)>& iChange) {
  TDHDPlayerConfig config;
  iChange(config);
  return config;
}

// For packets that the peer's Logic() cannot build, such as level reports or other IDs. The data
// is written as on the wire: "00 0A 01" is logic 10 (0x000A) turned on.
TDHDPacket Packet(std::uint32_t iID, const char* iHex) {
  return {iID, QByteArray::fromHex(QByteArray(iHex).replace(' ', ""))};
}

}  // namespace

TEST_F(DHDRemoteIntegration, ConsoleLogicsPostTheirCommandsInOrder) {
  using TDHD = TDHDConsolePeer;
  struct TCase {
    const char* Name;
    std::function<void(TDHDRemote&)> Configure;
    std::vector<TDHDPacket> Packets;
    QStringList Commands;
  };
  // Logic 10 serves two purposes, the start of player 1-1 and a stored command, which shows that
  // the player's command is posted first. The stored command is for turning on only, so turning
  // logic 10 off posts just the player's.
  const auto startLogic10 = [](TDHDRemote& iRemote) {
    iRemote.SetPlayerConfig(0, 0, PlayerWith([](TDHDPlayerConfig& c) {
                              c.StartLogic = 10;
                              c.PFLLogic = 11;
                            }));
    iRemote.SetLogicCommand(10, true, QStringLiteral("SYSTEMLOG ten"));
  };
  // Player A listens to channel 5 and player B to fader 3. A channel's address is 0x1000 plus its
  // number, a fader's is its number less one, so level reports for 0x1005 and 0x0002 match and
  // 0x1006 posts nothing. Levels come in hundredths: 0xFC18 is -1000, and it gives volume -10 just
  // as 0xFC17 (-1001) does.
  const auto vtPlayerA7 = [](TDHDRemote& iRemote) {
    iRemote.SetVTConfig(vtcPlayerA, {7, 5, 0});
    iRemote.SetVTConfig(vtcPlayerB, {8, 0, 3});
    iRemote.SetLogicCommand(7, true, QStringLiteral("X"));
  };
  const std::vector<TCase> cases = {
      {"player start, then the logic's command",
       startLogic10,
       {TDHD::Logic(10, true)},
       {"PLAYER 1-1 START", "SYSTEMLOG ten"}},
      {"player off with PAUSE/STOP, PFL",
       startLogic10,
       {TDHD::Logic(10, false), TDHD::Logic(11, true), TDHD::Logic(11, false)},
       {"PLAYER 1-1 PAUSE/STOP", "PLAYER 1-1 PFL ON", "PLAYER 1-1 PFL OFF"}},
      {"player off without PAUSE/STOP",
       [](TDHDRemote& iRemote) {
         iRemote.SetPlayerConfig(0, 1, PlayerWith([](TDHDPlayerConfig& c) {
                                   c.StartLogic = 12;
                                   // Empties the default options, so that turning the logic off
                                   // posts a plain STOP.
                                   c.Options = {};
                                 }));
       },
       {TDHD::Logic(12, false)},
       {"PLAYER 1-2 STOP"}},
      {"voice tracking not started: only the logic's command", vtPlayerA7, {TDHD::Logic(7, true)}, {"X"}},
      {"address 0 posts nothing",
       [](TDHDRemote& iRemote) {
         // Logic 0 stands for "none" in the configuration. Neither a command stored for it nor a
         // cart player left at 0 may react when the console reports it.
         iRemote.SetLogicCommand(0, true, QStringLiteral("X"));
         iRemote.SetCartPlayerConfig(1, {0, ltTally, {}});
       },
       {TDHD::Logic(0, true)},
       {}},
      {"inverted on-air state, automation",
       [](TDHDRemote& iRemote) {
         iRemote.SetGlobalStateConfig(gsOnAir, {30, {gsoInvert}});
         iRemote.SetGlobalStateConfig(gsAutomation1, {31, {}});
         // Shares logic 31 with the automation. Only the automation's command is expected, so the
         // PFL state must not post one of its own.
         iRemote.SetGlobalStateConfig(gsPFL, {31, {}});
       },
       {TDHD::Logic(30, false), TDHD::Logic(30, true), TDHD::Logic(31, true)},
       {"ON AIR", "OFF AIR", "AUTOMATION 1 ON"}},
      // The sentinel's own packet has the firmware ID, which the RM3200D ignores: logic 11 stands in.
      {"RM3200D logic IDs",
       [](TDHDRemote& iRemote) {
         iRemote.SetConsoleType(ctRM3200D);
         // Three packets with different IDs report logic 10 on, and X is expected once: just one
         // of them may count.
         iRemote.SetLogicCommand(10, true, QStringLiteral("X"));
         iRemote.SetLogicCommand(kSentinelLogic, true, {});
         iRemote.SetLogicCommand(11, true, QStringLiteral("SENTINEL"));
       },
       {Packet(0x110E0000, "00 0A 01"), Packet(0x50E, "00 0A 01"), Packet(0x70E, "00 0A 01 00"),
        Packet(0x10E, "00 0B 01")},
       {"X"}},
      {"a player on voice tracking's logic is prefixed",
       [](TDHDRemote& iRemote) {
         iRemote.SetVTConfig(vtcPlayerA, {7, 0, 0});
         iRemote.SetPlayerConfig(0, 0, PlayerWith([](TDHDPlayerConfig& c) { c.StartLogic = 7; }));
       },
       {TDHD::Logic(7, true)},
       {"NOVT PLAYER 1-1 START"}},
      {"level reports of a channel and a fader",
       vtPlayerA7,
       {Packet(0x11030000, "10 05 FC 18"), Packet(0x11030000, "00 02 FC 17"),
        Packet(0x11030000, "10 06 FC 18")},
       {"VT PLAYER A VOLUME -10", "VT PLAYER B VOLUME -10"}},
      {"cartwall and cart players",
       [](TDHDRemote& iRemote) {
         // Logic 40 is the on-air key and 43 the PFL key. Releasing one posts a conditional
         // command, such as OFF AIR IF PFL, so it cannot end a mode that the other key has set
         // since.
         iRemote.SetCartwallConfig({40, 43, 0, 1});
         // A tally logic follows the key: on starts the cart and off stops it. The pulse logic of
         // cart 3 below acts on the press alone, and its release posts nothing.
         iRemote.SetCartPlayerConfig(2, {41, ltTally, {}});
         iRemote.SetCartPlayerConfig(3, {42, ltPulse, {}});
       },
       {TDHD::Logic(40, true), TDHD::Logic(43, true), TDHD::Logic(41, true), TDHD::Logic(41, false),
        TDHD::Logic(42, true), TDHD::Logic(42, false), TDHD::Logic(43, false), TDHD::Logic(40, false)},
       {"CARTWALL MODE ON AIR", "CARTWALL MODE PFL IF OFF AIR", "CARTWALL 2 START", "CARTWALL 2 STOP",
        "CARTWALL 3 CLICK", "CARTWALL MODE OFF AIR IF PFL", "CARTWALL MODE OFF AIR IF ON AIR"}},
  };
  for (const TCase& c : cases) {
    // The result is dropped: some cases do send packets after the connect, but here only the
    // commands are compared.
    Start(c.Configure);
    EXPECT_EQ(CommandsOf(c.Packets), c.Commands) << c.Name;
  }
}

TEST_F(DHDRemoteIntegration, VoiceTrackingLogicsActWhileItRuns) {
  Start([](TDHDRemote& iRemote) {
    iRemote.SetVTConfig(vtcPlayerA, {7, 0, 0});
    iRemote.SetVTConfig(vtcPlayerB, {8, 0, 0});
    iRemote.SetVTConfig(vtcMic, {9, 0, 0});
  });
  Post(QStringLiteral("VT_START"), {});
  // The remote must have handled the message before the first logic arrives, otherwise it would
  // still treat voice tracking as stopped.
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(CommandsOf({TDHDConsolePeer::Logic(7, true), TDHDConsolePeer::Logic(8, false),
                        TDHDConsolePeer::Logic(9, true)}),
            QStringList({"VT PLAYER A START", "VT PLAYER B STOP", "VT RECORD START"}));
  Post(QStringLiteral("VT_STOP"), {});
  ASSERT_TRUE(WaitUntilMessagesIdle());
  // With voice tracking stopped and no command stored for logic 7, the same packet posts nothing.
  EXPECT_EQ(CommandsOf({TDHDConsolePeer::Logic(7, true)}), QStringList());
}

// Received blocks are cut at 16 bytes whatever the reads give; a block with more than 8 data bytes
// is logged and dropped, and the link reads on.
TEST_F(DHDRemoteIntegration, BlocksAreCutFromTheStreamAndBadOnesDropped) {
  Start([](TDHDRemote& iRemote) {
    iRemote.SetLogicCommand(10, true, QStringLiteral("TEN"));
    iRemote.SetLogicCommand(11, true, QStringLiteral("ELEVEN"));
  });
  const QByteArray two =
      DHDTCPBlock(TDHDConsolePeer::Logic(10, true)) + DHDTCPBlock(TDHDConsolePeer::Logic(11, true));
  // 20 bytes are the first block and 4 bytes of the second. The first must be handled at once,
  // without waiting for the rest.
  ASSERT_TRUE(fPeer.Send(two.left(20)));
  EXPECT_EQ(fCommands->Commands(1), QStringList({"TEN"}));
  // The remaining 12 bytes complete the second block; the block after them has 9 as its length
  // byte, one more than the 8 data bytes allowed.
  ASSERT_TRUE(fPeer.Send(two.mid(20) + QByteArray::fromHex("0900110e0000000a0100000000000000")));
  EXPECT_EQ(fCommands->Commands(2), QStringList({"TEN", "ELEVEN"}));
  EXPECT_EQ(CommandsOf({TDHDConsolePeer::Logic(10, true)}), QStringList({"TEN"}));
  EXPECT_EQ(LogLines().filter("DHD Error: Invalid packet length: 9, Data: 09 00 11 0E 00 00 00 0A 01").size(),
            1)
      << LogLines().join('\n').toStdString();
}

// A console that floods the link with bad blocks: the run is logged once, the good block after it
// is handled at once, and the next run of bad blocks is logged again.
TEST_F(DHDRemoteIntegration, AFloodOfBadBlocksIsLoggedOnceAndTheLinkReadsOn) {
  Start([](TDHDRemote& iRemote) { iRemote.SetLogicCommand(10, true, QStringLiteral("TEN")); });
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    // 1 << 20 bytes are exactly 65536 blocks of 16. The size has to stay a multiple of 16, or the
    // good block that follows would be cut in the wrong place.
    ASSERT_TRUE(fPeer.Send(QByteArray(1 << 20, '\xff')));
    EXPECT_EQ(CommandsOf({TDHDConsolePeer::Logic(10, true)}), QStringList({"TEN"}));
    // The count covers both runs: one line after the first, two after the second, because the good
    // block between them ended the first run.
    EXPECT_EQ(LogLines().filter("DHD Error: Invalid packet length: 255").size(), run);
  }
}

TEST_F(DHDRemoteIntegration, OperationsSendTheirPacketsAndRefuseWhatCannotGo) {
  Start({});
  // The second argument is the number of data bytes: with 0 none of the eight values goes out, and
  // the 12 of the next call is limited to 8.
  EXPECT_EQ(SentBy([&] { fRemote->SendPacketRaw(0x11160000, 0, 1, 2, 3, 4, 5, 6, 7, 8); }),
            QStringList({"11160000:"}));
  EXPECT_EQ(SentBy([&] { fRemote->SendPacketRaw(0x11160000, 12, 1, 2, 3, 4, 5, 6, 7, 8); }),
            QStringList({"11160000:0102030405060708"}));
  // Unlike the raw call, which shortens, SendPacket refuses 9 bytes altogether: nothing goes out
  // and the refusal is logged.
  EXPECT_EQ(SentBy([&] { fRemote->SendPacket(0x11160000, QByteArray(9, 'x')); }), QStringList());
  EXPECT_EQ(LogLines().filter("DHD: Cannot send packet: Data is too long.").size(), 1);
  // Numbers go out with the high byte first and levels in two's complement: -1000 is 65536 - 1000
  // = 64536, or fc18.
  EXPECT_EQ(SentBy([&] {
              fRemote->SetFaderOn(4108, true);
              fRemote->SetPFL(4108, true, true);
              fRemote->SetMonitorChannel(2, 0x1001, 0x1002);
              fRemote->SetFaderLevel(3, -1000);
              fRemote->SetOutputRouting(0x01020304, 7);
              fRemote->RequestChannelInputNumber(3);
              fRemote->SetAllPFLOff();
            }),
            QStringList({"FaderOn 4108 on", "PFL 4108 on", "11000000:100102001002", "11030000:0003fc18",
                         "1f50000:0102030400000007", "110d0000:0003", "11160000:"}));
  // Four pieces of four characters on firmware 6 and later.
  EXPECT_EQ(SentBy([&] { fRemote->SetChannelDisplay(12, QStringLiteral("ABCDEFGHIJ")); }),
            QStringList({"11140000:000c000041424344", "11140000:000c010045464748",
                         "11140000:000c0200494a2020", "11140000:000c030020202020"}));

  // Firmware 5 gets the first piece only, so "ABCD" is all that is shown of the ten characters.
  Start([](TDHDRemote& iRemote) { iRemote.SetConsoleType(ctFirmware5); });
  EXPECT_EQ(SentBy([&] { fRemote->SetChannelDisplay(12, QStringLiteral("ABCDEFGHIJ")); }),
            QStringList({"11140000:000c000041424344"}));

  Start([](TDHDRemote& iRemote) { iRemote.SetConsoleType(ctRM3200D); });
  EXPECT_EQ(SentBy([&] {
              for (const std::function<void()>& request : std::vector<std::function<void()>>{
                       [&] { fRemote->RequestLogic(5); }, [&] { fRemote->RequestFaderOn(5); },
                       [&] { fRemote->RequestFaderLevel(5); }, [&] { fRemote->SetOutputRouting(1, 2); }}) {
                // Each request is caught on its own, so that one exception does not keep the
                // others from being tried, nor the two supported calls after the loop from being
                // sent.
                try {
                  request();
                  ADD_FAILURE() << "an unsupported request went out";
                } catch (const Exception& error) {
                  EXPECT_EQ(error.Message(), "Unsupported command");
                }
              }
              fRemote->SetLogic(5, true);
              // The RM3200D display packet has no piece number: the four characters follow the
              // channel directly.
              fRemote->SetChannelDisplay(12, QStringLiteral("ABCDEFGHIJ"));
            }),
            QStringList({"10e:000501", "114:000c41424344"}));
}

TEST_F(DHDRemoteIntegration, SendingWithoutALinkIsLogged) {
  // Made here and never activated, so it has no link in either mode. Sending then only logs; it
  // does not throw.
  const Ref<TDHDRemote> remote = MakeRef<TDHDRemote>(fInstance);
  remote->SetLogic(5, true);
  // The remote starts in TCP mode, so the first SetLogic logs the TCP message and the second the
  // serial one.
  remote->SetCommunicationMode(cmSerial);
  remote->SetLogic(5, true);
  EXPECT_EQ(LogLines().filter("DHD: Cannot send packet: TCP connection is not open.").size(), 1);
  EXPECT_EQ(LogLines().filter("DHD: Cannot send packet: Serial port is not open.").size(), 1);
}

TEST_F(DHDRemoteIntegration, TheConsoleIsBroughtUpToDateAfterEachConnect) {
  struct TCase {
    const char* Name;
    std::function<void(TDHDRemote&)> Configure;
    QStringList Packets;
  };
  // A project with two faders. For each the remote asks for the channel, the on state, the PFL
  // logic (101 and 103) and the level: eight requests, and with the level mode nine packets.
  const QString project = FixturePath(QStringLiteral("dhd/version7.xp5"));
  const std::vector<TCase> cases = {
      {"on air",
       [](TDHDRemote& iRemote) {
         iRemote.SetGlobalStateConfig(gsOnAir, {30, {}});
       },
       {"Logic 30 off"}},
      {"inverted",
       [](TDHDRemote& iRemote) {
         iRemote.SetGlobalStateConfig(gsOnAir, {30, {gsoInvert}});
       },
       {"Logic 30 on"}},
      {"console is master",
       [](TDHDRemote& iRemote) {
         // Where the console is master, the remote asks for the logic instead of setting it;
         // inverting makes no difference to the request.
         iRemote.SetGlobalStateConfig(gsOnAir, {30, {gsoConsoleIsMaster, gsoInvert}});
       },
       {"RequestLogic 30"}},
      // The RM3200D cannot be asked: the request is left out and the synchronisation goes on.
      {"console is master on an RM3200D",
       [&](TDHDRemote& iRemote) {
         iRemote.SetConsoleType(ctRM3200D);
         iRemote.SetXP5File(project);
         iRemote.SetGlobalStateConfig(gsOnAir, {30, {gsoConsoleIsMaster}});
         // Comes after the request that is left out: its packet, logic 31 (0x1f) off, proves that
         // the synchronisation went on. The project's faders are not asked for on this console
         // either.
         iRemote.SetGlobalStateConfig(gsPFL, {31, {}});
       },
       {"10e:001f00"}},
      {"project faders",
       [&](TDHDRemote& iRemote) { iRemote.SetXP5File(project); },
       {"110d0000:0000", "11020000:0000", "RequestLogic 101", "11030000:0000", "110d0000:0001",
        "11020000:0001", "RequestLogic 103", "11030000:0001", "LevelMode 1"}},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(Start(c.Configure, int(c.Packets.size())), c.Packets) << c.Name;
    // Nothing may follow the expected packets, which a count of the first ones alone would not
    // show.
    EXPECT_EQ(SentBy({}), QStringList()) << c.Name;
  }
}

TEST_F(DHDRemoteIntegration, GlobalStatesAndVoiceTrackingFollowTheProgram) {
  // Gives Start a configuration for one console type, so that the same states can be run on two
  // firmwares.
  const auto configure = [](TDHDConsoleType iType) {
    return [iType](TDHDRemote& iRemote) {
      iRemote.SetConsoleType(iType);
      iRemote.SetGlobalStateConfig(gsOnAir, {30, {}});
      // Inverted: the lamp is on after the connect and goes off when the external PFL comes on.
      iRemote.SetGlobalStateConfig(gsExtPFL, {34, {gsoInvert}});
      iRemote.SetGlobalStateConfig(gsAutomation1, {31, {}});
      iRemote.SetGlobalStateConfig(gsVTActive, {33, {}});
      // The voice tracking players have no logics here, just a channel and a fader. Their volumes
      // come from level reports, which is why VT_START changes the level mode.
      iRemote.SetVTConfig(vtcPlayerA, {0, 5, 0});
      iRemote.SetVTConfig(vtcPlayerB, {0, 0, 2});
    };
  };
  ASSERT_EQ(Start(configure(ctFirmware72), 4),
            QStringList({"Logic 30 off", "Logic 34 on", "Logic 31 off", "Logic 33 off"}));
  struct TCase {
    QString Message;
    QVariantList Data;
    QStringList Packets;
  };
  // All messages go to the same remote, so the order counts: each starts from the state the one
  // before left. The automation messages carry the playlist's index from 0, so 0 concerns
  // automation 1 and index 1 sends nothing.
  const std::vector<TCase> cases = {
      {"INSTANCE_ONAIRCHANGE", {true}, {"Logic 30 on"}},
      // The PFL state has no logic: it never sends.
      {"INSTANCE_PFLON", {}, {}},
      {"INSTANCE_EXTPFLON", {}, {"Logic 34 off"}},
      {"PLAYBACKCONTROL_AUTOMATIONON", {1}, {}},
      {"PLAYBACKCONTROL_AUTOMATIONON", {0}, {"Logic 31 on"}},
      {"PLAYBACKCONTROL_AUTOMATIONOFF", {0}, {"Logic 31 off"}},
      {"VT_START", {}, {"Logic 33 on", "LevelMode 2", "LevelMode 1"}},
      {"VT_STOP", {}, {"Logic 33 off", "LevelMode 0"}},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(SentBy([&] { Post(c.Message, c.Data); }), c.Packets) << c.Message.toStdString();

  // Firmware 6 has no level reports.
  ASSERT_EQ(Start(configure(ctFirmware6), 4).size(), 4);
  EXPECT_EQ(SentBy([&] { Post(QStringLiteral("VT_START"), {}); }), QStringList({"Logic 33 on"}));
}

TEST_F(DHDRemoteIntegration, StoppingSwitchesTheLampsOffAndCloses) {
  ASSERT_EQ(Start(
                [](TDHDRemote& iRemote) {
                  iRemote.SetPlayerConfig(0, 0, PlayerWith([](TDHDPlayerConfig& c) {
                                            c.FaderChannel = 12;
                                            c.StateLogic = {0, 20, 21};
                                            // With the label option, stopping also resets the
                                            // channel's display: the packet with the channel and
                                            // no text.
                                            c.Options.Include(dpoChannelLabel);
                                          }));
                  // The 0 in the middle is a state without a lamp, so only 50 and 52 are switched
                  // off.
                  iRemote.SetCartPlayerConfig(1, {0, ltPulse, {50, 0, 52}});
                  // Stopping turns the lamp off outright: inversion, which had it on after the
                  // connect, is not applied.
                  iRemote.SetGlobalStateConfig(gsOnAir, {30, {gsoInvert}});
                  // This logic belongs to the console, so the remote asks for it after the connect
                  // and leaves it alone when it stops.
                  iRemote.SetGlobalStateConfig(gsAutomation1, {32, {gsoConsoleIsMaster}});
                },
                2),
            QStringList({"Logic 30 on", "RequestLogic 32"}));
  fRemote->SetActive(false);
  EXPECT_EQ(fPeer.Packets(6), QStringList({"Logic 50 off", "Logic 52 off", "Logic 20 off", "Logic 21 off",
                                           "11140000:000c", "Logic 30 off"}));
  // Checked after the six packets were read: they must go out before the connection is closed.
  EXPECT_TRUE(fPeer.ClosedByRemote());
}

// The console's reports update the faders of the console project (not on the RM3200D, which has
// none of these reports).
TEST_F(DHDRemoteIntegration, TheProjectFadersFollowTheConsole) {
  const QString project = FixturePath(QStringLiteral("dhd/version7.xp5"));
  ASSERT_EQ(Start([&](TDHDRemote& iRemote) { iRemote.SetXP5File(project); }, 9).size(), 9);
  // Reports for fader address 1: channel 12, on, PFL through logic 103 (0x67) and level -1000. The
  // last one is for address 9, which the project does not have, and must change nothing. No
  // command is expected; the sentinel shows that the reports were handled before the getters are
  // read.
  EXPECT_EQ(CommandsOf({Packet(0x110D0000, "00 01 00 0C"), Packet(0x11020000, "00 01 01"),
                        Packet(0x110E0000, "00 67 01"), Packet(0x11030000, "00 01 FC 18"),
                        Packet(0x11030000, "00 09 FC 18")}),
            QStringList());
  EXPECT_EQ(fRemote->GetFaderChannel(1), 12);
  EXPECT_TRUE(fRemote->GetFaderOn(1));
  EXPECT_TRUE(fRemote->GetFaderPFL(1));
  EXPECT_FALSE(fRemote->GetFaderPFL(0));
  EXPECT_EQ(fRemote->GetFaderLevel(1), -1000);
  // Fader 0 got no report and keeps its initial values: level -32767, off and without PFL.
  EXPECT_EQ(fRemote->GetFaderLevel(0), -32767);
  EXPECT_FALSE(fRemote->GetFaderOn(0));
}

// A remote freed while its list is locked (as a list frees its items) ends its link at once: the
// link's threads never wait for the remote's lock, whose wait ran on the test clock.
TEST_F(DHDRemoteIntegration, ARemoteFreedUnderItsListsLockEndsItsLink) {
  Start({});
  const Ref<IRemoteController> list = fInstance->GetRemoteController();
  // The list stops what it takes in; the remote runs again, on a new connection.
  list->Add(Ref<IInterface>(fRemote));
  // Accepts only if the remote had to be started again; a remote still running makes no new
  // connection to wait for.
  if (!fRemote->GetActive()) {
    fRemote->SetActive(true);
    ASSERT_TRUE(fPeer.Accept());
  }
  // The log refers to the remote and must not outlive it.
  fCommands.reset();
  {
    // Keeps the list locked to the end of the block, so both the incoming packets and the release
    // fall under the lock.
    TUpdateGuard guard(*Supports<IUpdateObject>(list));
    // Gives the link's threads something to work on while the lock is held. No commands are stored
    // for logics 100 to 119.
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(fPeer.SendPacket(TDHDConsolePeer::Logic(100 + i, true)));
    // The test's own reference goes first, so that it is the list's Clear() which frees the
    // remote.
    fRemote = {};
    list->Clear();
  }
  EXPECT_TRUE(fPeer.ClosedByRemote());
}
