#include "TDHDConsolePeer.h"

#include "support/AudioFixtures.h"
#include "support/TestFolders.h"
#include "support/TestProcesses.h"

#include <QProcess>

#include <gtest/gtest.h>

class DHDProgramIntegration : public TTempFolderTest {};

namespace {

QByteArray Block(const TDHDPacket& iPacket) {
  return DHDTCPBlock(iPacket);
}

QStringList Described(const QByteArray& iBlocks) {
  QStringList result;
  for (qsizetype at = 0; at + kDHDTCPBlockSize <= iBlocks.size(); at += kDHDTCPBlockSize)
    result.append(TDHDConsolePeer::Describe(DHDPacketOfTCPBlock(iBlocks.mid(at, kDHDTCPBlockSize))));
  return result;
}

}  // namespace

// A station with a DHD remote connected to the test's console peer, run headless: after the
// connect the console learns the on-air state; the console's start logic of player 1-1 starts it
// (once the pause ends: the remote controller keeps the order of commands), and the console is
// told to switch the player's channel on and its lamps from ready to active.
TEST_F(DHDProgramIntegration, TheConsoleStartsAPlayerAndFollowsIt) {
  TAudioFixture fixture;
  fixture.Seconds = 2;
  const QString audio = AudioFixturePath(fixture);
  ASSERT_FALSE(audio.isEmpty());
  TDHDConsolePeer peer;
  ASSERT_NE(peer.Port(), 0);
  WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
  // Off air throughout, so that the on-air lamp is told once, after the connect.
  WriteTempFile("station/config/Trevalon.ini", "[Options]\r\nStartOnAir=off\r\n");
  WriteTempFile(
      "station/config/remote.ini",
      "[Remote0]\r\nType=DHD\r\nHostname=127.0.0.1\r\nTCPPort=" + QByteArray::number(peer.Port()) +
          "\r\nPlayer_0_0_StartLogic=10\r\nPlayer_0_0_FaderChannel=12\r\nPlayer_0_0_ReadyLogic=20\r\n"
          "Player_0_0_ActiveLogic=21\r\nState_OnAir_Logic=30\r\n");

  QProcess program;
  program.setProcessChannelMode(QProcess::MergedChannels);
  EndWithTheTest(program);
  program.start(QStringLiteral(TREVALON_PROGRAM), {"-rootfolder", TempPath("station"), "-mode", "selftest",
                                                   "PLAYLIST 1 ADDFILE " + audio + ";SLEEP 8000"});
  ASSERT_TRUE(peer.Accept());
  const QByteArray onAirOff = Block(TDHDConsolePeer::Logic(30, false));
  QByteArray received = peer.ReceiveUntil([&](const QByteArray& iData) { return iData.contains(onAirOff); });
  QString log = ReadOutputUntil(program, [](const QString& iLog) { return iLog.contains("Added "); });

  ASSERT_TRUE(peer.SendPacket(TDHDConsolePeer::Logic(10, true)));
  const QByteArray active = Block(TDHDConsolePeer::Logic(21, true));
  received += peer.ReceiveUntil([&](const QByteArray& iData) { return (received + iData).contains(active); });
  // The player's ready lamp went on when its item loaded, if the link was up by then.
  QStringList packets = Described(received);
  packets.removeAll(QStringLiteral("Logic 20 on"));
  EXPECT_EQ(packets, QStringList({"Logic 30 off", "FaderOn 4108 on", "Logic 20 off", "Logic 21 on"}))
      << Described(received).join(", ").toStdString();

  ASSERT_TRUE(program.waitForFinished(120000));
  log += QString::fromUtf8(program.readAll());
  EXPECT_EQ(program.exitCode(), 0) << log.toStdString();
  EXPECT_EQ(log.count("\tStart: "), 1) << log.toStdString();
}
