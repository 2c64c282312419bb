#include "TLoopbackPeer.h"
#include "TSASConsole.h"

#include "support/AudioFixtures.h"
#include "support/TestFolders.h"
#include "support/TestProcesses.h"

#include "modules/SAS/SASProtocol.h"

#include <QProcess>

#include <gtest/gtest.h>

class SASProgramIntegration : public TTempFolderTest {};

// A station whose player 1-1 sits on the console's source "PLAY1" with both options, reached over
// TCP, run headless: the console is reset and learns the source, puts it on fader 7, opens the
// fader twice (the item starts once) and closes it (the player gets PAUSE/STOP).
TEST_F(SASProgramIntegration, TheConsolesFaderStartsAndStopsThePlayer) {
  TAudioFixture fixture;
  fixture.Seconds = 30;
  const QString audio = AudioFixturePath(fixture);
  ASSERT_FALSE(audio.isEmpty());
  TLoopbackPeer peer;
  ASSERT_NE(peer.Port(), 0);
  WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
  WriteTempFile("station/config/remote.ini",
                "[Remote0]\r\nType=IPSAS\r\nHost=127.0.0.1\r\nPort=" + QByteArray::number(peer.Port()) +
                    "\r\nPlayer_0_0_SourceName=PLAY1\r\nPlayer_0_0_PFL=on\r\n"
                    "Player_0_0_UsePause=on\r\n");

  QProcess program;
  program.setProcessChannelMode(QProcess::MergedChannels);
  EndWithTheTest(program);
  program.start(QStringLiteral(TREVALON_PROGRAM), {"-rootfolder", TempPath("station"), "-mode", "selftest",
                                                   "PLAYLIST 1 ADDFILE " + audio + ";SLEEP 8000"});
  QString log = ReadOutputUntil(program, [](const QString& iLog) { return iLog.contains("Added "); });

  ASSERT_TRUE(peer.Accept()) << log.toStdString();
  TSASConsole console(
      [&](const std::function<bool(const QByteArray&)>& iDone) { return peer.ReceiveUntil(iDone); },
      [&](const QByteArray& iBytes) { return peer.Send(iBytes); });
  using TFrame = TSASConsole::TFrame;
  EXPECT_EQ(console.NextFrame(), (TFrame{SAS_RESET, {}}));
  EXPECT_EQ(console.NextFrame(), (TFrame{SAS_SELECT_SOURCE, "PLAY1   "}));
  ASSERT_TRUE(console.Send(SAS_SOURCE_SELECTED, QByteArray("PLAY1   ") + '\x07'));
  EXPECT_EQ(console.NextAck(), 0x06);
  EXPECT_EQ(console.NextFrameOf(SAS_GET_FADER_INPUT_GAIN), (TFrame{SAS_GET_FADER_INPUT_GAIN, "\x07"}));
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(console.Send(SAS_FADERSTATUS, "\x07\x02"));
    EXPECT_EQ(console.NextAck(), 0x06);
  }
  log += ReadOutputUntil(program, [](const QString& iLog) { return iLog.contains("\tStart: "); });
  ASSERT_TRUE(console.Send(SAS_FADERSTATUS, QByteArray("\x07\x00", 2)));
  EXPECT_EQ(console.NextAck(), 0x06);
  log += ReadOutputUntil(program, [](const QString& iLog) { return iLog.contains("\tStop: "); });
  // Stopped by the fader, not by the end of the program, which waits in its pause meanwhile.
  EXPECT_EQ(program.state(), QProcess::Running);
  ASSERT_TRUE(program.waitForFinished(120000));
  log += QString::fromUtf8(program.readAll());
  EXPECT_EQ(program.exitCode(), 0) << log.toStdString();
  EXPECT_EQ(log.count("\tStart: "), 1) << log.toStdString();
  EXPECT_EQ(log.count("\tStop: "), 1) << log.toStdString();
  EXPECT_LT(log.indexOf("\tStart: "), log.indexOf("\tStop: "));
  EXPECT_EQ(console.BadFrames(), 0);
}

// The console's GPI 2 runs "AUTOMATION 1 ON;AUTOMATION 1 PLAY" on a playlist of one short item;
// when it has played, the playlist's empty actions set the level of "PLAY1" (on fader 7) to -10 dB
// over 1000 ms and switch GPI 1 on. The GPI's commands wait behind the pause of the program's own
// command text (the remote controller keeps the order of commands); their own pause keeps the
// program running until the test ends it.
TEST_F(SASProgramIntegration, TheEmptyPlaylistsActionsReachTheConsole) {
  TAudioFixture fixture;
  fixture.Seconds = 1;
  const QString audio = AudioFixturePath(fixture);
  ASSERT_FALSE(audio.isEmpty());
  TLoopbackPeer peer;
  ASSERT_NE(peer.Port(), 0);
  WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
  WriteTempFile(
      "station/config/remote.ini",
      "[Remote0]\r\nType=IPSAS\r\nHost=127.0.0.1\r\nPort=" + QByteArray::number(peer.Port()) +
          "\r\nPlayer_0_0_SourceName=PLAY1\r\nGPI_2_On=AUTOMATION 1 ON;AUTOMATION 1 PLAY;SLEEP 120000\r\n");
  WriteTempFile("station/config/PlaylistEmptyActions.tra",
                R"(<?xml version="1.0" encoding="UTF-8"?><ActionList>)"
                R"(<Action Class="SASSetFaderLevel"><SourceName>PLAY1</SourceName><Level>-10</Level>)"
                R"(<FadeTime>1000</FadeTime></Action><Action Class="SASSetGPIOn"/></ActionList>)");

  QProcess program;
  program.setProcessChannelMode(QProcess::MergedChannels);
  EndWithTheTest(program);
  program.start(QStringLiteral(TREVALON_PROGRAM), {"-rootfolder", TempPath("station"), "-mode", "selftest",
                                                   "PLAYLIST 1 ADDFILE " + audio + ";SLEEP 15000"});
  QString log = ReadOutputUntil(program, [](const QString& iLog) { return iLog.contains("Added "); });
  ASSERT_TRUE(peer.Accept()) << log.toStdString();
  TSASConsole console(
      [&](const std::function<bool(const QByteArray&)>& iDone) { return peer.ReceiveUntil(iDone); },
      [&](const QByteArray& iBytes) { return peer.Send(iBytes); });
  using TFrame = TSASConsole::TFrame;
  EXPECT_EQ(console.NextFrameOf(SAS_SELECT_SOURCE), (TFrame{SAS_SELECT_SOURCE, "PLAY1   "}));
  ASSERT_TRUE(console.Send(SAS_SOURCE_SELECTED, QByteArray("PLAY1   ") + '\x07'));
  EXPECT_EQ(console.NextFrameOf(SAS_GET_FADER_INPUT_GAIN), (TFrame{SAS_GET_FADER_INPUT_GAIN, "\x07"}));
  ASSERT_TRUE(console.Send(SAS_GPI_EVENT, "\x01\x01"));
  EXPECT_EQ(console.NextFrameOf(SAS_SET_FADER_LEVEL),
            (TFrame{SAS_SET_FADER_LEVEL, BytesFromHex("07 F6 00 19")}));
  EXPECT_EQ(console.NextFrameOf(SAS_GET_FADER_LEVEL), (TFrame{SAS_GET_FADER_LEVEL, "\x07"}));
  EXPECT_EQ(console.NextFrameOf(SAS_SET_GPI), (TFrame{SAS_SET_GPI, BytesFromHex("00 01")}));
  log += ReadOutputUntil(program, [](const QString& iLog) { return iLog.contains("Playlist 1 ran empty."); });
  program.terminate();
  ASSERT_TRUE(program.waitForFinished(60000));
  log += QString::fromUtf8(program.readAll());
  EXPECT_TRUE(log.contains("Playlist 1 ran empty.")) << log.toStdString();
  EXPECT_FALSE(log.contains("\tError\t")) << log.toStdString();
  EXPECT_EQ(console.BadFrames(), 0);
}
