/*
 * Checks how a DHD remote keeps its settings: one remote is filled through its setters, written
 * out as key=value lines and loaded into a second one, whose getters must return the same values.
 * The other tests cover the index limits of the tables and the fader data taken from the project
 * file that the settings name. The remotes are built directly on the fixture's instance, and no
 * test here activates one, so a console peer is not needed.
 */
#include "Classes/Instance/TInstanceTest.h"

#include "modules/DHD/TDHDRemote.h"

#include "Classes/Base/ERangeError.h"
#include "Classes/Formats/IConfigValues.h"

#include <gtest/gtest.h>

class DHDRemoteSettings : public TInstanceTest {
protected:
  void SetUp() override { CreateInstance(); }
};

// The stored keys of every table, written for every entry the tables hold, and read back.
TEST_F(DHDRemoteSettings, EveryTableIsStoredUnderItsKeysAndReadBack) {
  const Ref<TDHDRemote> remote = MakeRef<TDHDRemote>(fInstance);
  EXPECT_TRUE(TDHDRemote::ClassInfo().SupportsClassID(QStringLiteral("RM4200D")));
  TDHDPlayerConfig player;
  player.StartLogic = 10;
  player.FaderChannel = 12;
  player.StateLogic = {19, 20, 21};
  // Assigning the set replaces the defaults. An untouched player has PFL and UsePause on and
  // ChannelLabel off, as the Player_0_0 lines show, so leaving out PFL here must give
  // "Player_0_1_PFL=off".
  player.Options = {dpoUsePause, dpoChannelLabel};
  remote->SetPlayerConfig(0, 1, player);
  remote->SetCartwallConfig({40, 41, 0, 1});
  // The three state logics are stored in the order idle, ready, active: the 44 in third place
  // becomes CartPlayer_3_ActiveLogic, as 19, 20 and 21 become the idle, ready and active logic of
  // the player above.
  remote->SetCartPlayerConfig(3, {42, ltTally, {0, 43, 44}});
  remote->SetVTConfig(vtcMic, {7, 5, 2});
  remote->SetGlobalStateConfig(gsExtPFL, {34, {gsoInvert}});
  // 4095 is the highest logic the table takes, since 4096 throws in the range test. The false
  // selects the "off" command, hence the key LogicOff4095.
  remote->SetLogicCommand(4095, false, QStringLiteral("OFF AIR"));
  remote->SetConsoleType(ctRM3200D);
  remote->SetCommunicationMode(cmSerial);
  const Ref<IConfigValues> console = CreateConfigValues();
  // The remote stores the console values among its own under the prefix "Console", so Fader1
  // becomes ConsoleFader1, and loading has to strip the prefix again.
  console->WriteString(QStringLiteral("Fader1"), QStringLiteral("kept"));
  remote->SetConsoleConfig(console);

  const Ref<IConfigValues> values = remote->GetConfig();
  // Only a selection of the stored lines, in no binding order. It mixes entries set above with
  // untouched ones, because defaults are written too, for example "Player_0_0_StartLogic=0".
  const QStringList expected = {"ConsoleType=RM3200D",
                                "CommunicationMode=Serial",
                                "SerialPort=COM1",
                                "TCPPort=2008",
                                "XP5DeviceIndex=1",
                                "Player_0_0_StartLogic=0",
                                "Player_0_0_PFL=on",
                                "Player_0_0_UsePause=on",
                                "Player_0_0_ChannelLabel=off",
                                "Player_0_1_StartLogic=10",
                                "Player_0_1_FaderChannel=12",
                                "Player_0_1_PFL=off",
                                "Player_0_1_ChannelLabel=on",
                                "Player_0_1_IdleLogic=19",
                                "Player_0_1_ReadyLogic=20",
                                "Player_0_1_ActiveLogic=21",
                                "CartwallStartLogic=40",
                                "CartwallPFLLogic=41",
                                "CartwallFader=1",
                                "CartPlayer_1_StartLogicType=Pulse",
                                "CartPlayer_3_StartLogic=42",
                                "CartPlayer_3_StartLogicType=Tally",
                                "CartPlayer_3_ActiveLogic=44",
                                "VT_Mic_StartLogic=7",
                                "VT_Mic_FaderChannel=5",
                                "VT_Mic_Fader=2",
                                "State_ExtPFL_Logic=34",
                                "State_ExtPFL_Invert=on",
                                "State_ExtPFL_ConsoleIsMaster=off",
                                "State_VTActive_Logic=0",
                                "LogicOff4095=OFF AIR",
                                "ConsoleFader1=kept"};
  const QStringList lines = values->AsStrings()->GetText().split(QStringLiteral("\r\n"));
  for (const QString& line : expected) EXPECT_TRUE(lines.contains(line)) << line.toStdString();
  // Keys that must not appear: a logic command that was not set, and entries just past the tables,
  // which here hold one playlist with two players and three cart players.
  for (const char* absent : {"LogicOn4095=", "Player_1_0_StartLogic=", "CartPlayer_4_StartLogic="})
    EXPECT_TRUE(lines.filter(QLatin1String(absent)).isEmpty()) << absent;

  // A fresh remote, so that a value can only come from the stored lines and not from the setters
  // above.
  const Ref<TDHDRemote> loaded = MakeRef<TDHDRemote>(fInstance);
  loaded->SetConfig(values);
  EXPECT_EQ(loaded->GetPlayerConfig(0, 1), player);
  // The neighbour of the changed player must still equal a default one, which fails if the two
  // indices in the key are mixed up.
  EXPECT_EQ(loaded->GetPlayerConfig(0, 0), TDHDPlayerConfig());
  EXPECT_EQ(loaded->GetCartwallConfig(), (TDHDCartwallConfig{40, 41, 0, 1}));
  EXPECT_EQ(loaded->GetCartPlayerConfig(3), (TDHDCartPlayerConfig{42, ltTally, {0, 43, 44}}));
  EXPECT_EQ(loaded->GetVTConfig(vtcMic), (TDHDVTConfig{7, 5, 2}));
  EXPECT_EQ(loaded->GetGlobalStateConfig(gsExtPFL), (TDHDGlobalStateConfig{34, {gsoInvert}}));
  EXPECT_EQ(loaded->GetLogicCommand(4095, false), "OFF AIR");
  EXPECT_EQ(loaded->GetConsoleType(), ctRM3200D);
  EXPECT_EQ(loaded->GetCommunicationMode(), cmSerial);
  EXPECT_EQ(loaded->GetConsoleConfig()->ReadString(QStringLiteral("Fader1")), "kept");
}

TEST_F(DHDRemoteSettings, IndicesOutsideTheTablesAreRangeErrors) {
  const Ref<TDHDRemote> remote = MakeRef<TDHDRemote>(fInstance);
  EXPECT_THROW(remote->GetPlayerConfig(1, 0), ERangeError);
  EXPECT_THROW(remote->GetPlayerConfig(0, 2), ERangeError);
  // Cart players count from 1 to 3, so 0 is an error here, while playlists and players count from
  // 0.
  EXPECT_THROW(remote->GetCartPlayerConfig(0), ERangeError);
  EXPECT_THROW(remote->GetCartPlayerConfig(4), ERangeError);
  EXPECT_THROW(remote->SetLogicCommand(4096, true, QStringLiteral("X")), ERangeError);
  // Without a console project there are no faders, and none is out of range.
  EXPECT_EQ(remote->GetFaderCount(), 0);
  EXPECT_FALSE(remote->GetFaderOn(5));
}

// The console project's faders follow the console while it is loaded; a project that cannot be
// read is logged and leaves the remote without fader state.
TEST_F(DHDRemoteSettings, TheConsoleProjectLoadsWithTheSettings) {
  const Ref<TDHDRemote> remote = MakeRef<TDHDRemote>(fInstance);
  const Ref<IConfigValues> values = remote->GetConfig();
  // The values start as a complete set of defaults, including XP5DeviceIndex=1, and only the
  // project file is added.
  values->WriteString(QStringLiteral("XP5File"), FixturePath(QStringLiteral("dhd/version7.xp5")));
  remote->SetConfig(values);
  EXPECT_EQ(remote->GetFaderCount(), 2);
  EXPECT_FALSE(remote->GetFaderOn(1));
  // The level a fader has after loading, before a console has reported one.
  EXPECT_EQ(remote->GetFaderLevel(1), -32767);
  // With two faders loaded, index 2 is the first one outside and throws, unlike in a remote
  // without a project.
  EXPECT_THROW(remote->GetFaderPFL(2), ERangeError);
  EXPECT_EQ(remote->GetFaderChannels()->GetText(), "12=Player 1\r\n13=\r\n");
  EXPECT_EQ(remote->GetFaderChannelLabel(12), "Player 1");
  // An unknown channel gives an empty label, the same answer as for channel 13, which exists but
  // has none.
  EXPECT_EQ(remote->GetFaderChannelLabel(14), "");
  values->WriteString(QStringLiteral("XP5File"), FixturePath(QStringLiteral("dhd/version6.xp5")));
  remote->SetConfig(values);
  // The failed load does not throw out of SetConfig, and the two faders of the earlier project are
  // gone. The project class by itself keeps its old faders on a failure, so the remote has to drop
  // them.
  EXPECT_EQ(remote->GetFaderCount(), 0);
  EXPECT_EQ(LogLines()
                .filter("Error loading " + FixturePath(QStringLiteral("dhd/version6.xp5")) +
                        ": Invalid file version: 06000000")
                .size(),
            1);
}
