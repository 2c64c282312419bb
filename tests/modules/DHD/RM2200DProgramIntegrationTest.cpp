#include "TRM2200DPeer.h"

#include "support/AudioFixtures.h"
#include "support/TestFolders.h"
#include "support/TestProcesses.h"

#include <QProcess>

#include <gtest/gtest.h>

class RM2200DProgramIntegration : public TTempFolderTest {};

// A station with an RM2200D remote connected to the test's console peer, run headless: the remote
// asks for the fader assignments after connecting; fader start on fixed fader 3 starts player 1-1
// once (the same status again changes nothing), and button 7 runs its command.
TEST_F(RM2200DProgramIntegration, TheConsoleStartsAPlayerAndRunsAButtonCommand) {
  TAudioFixture fixture;
  fixture.Seconds = 2;
  const QString audio = AudioFixturePath(fixture);
  ASSERT_FALSE(audio.isEmpty());
  TRM2200DPeer peer;
  ASSERT_NE(peer.Port(), 0);
  WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
  WriteTempFile("station/config/remote.ini",
                "[Remote0]\r\nType=RM2200D\r\nHostname=127.0.0.1\r\nTCPPort=" + QByteArray::number(peer.Port()) +
                    "\r\nPlayer_0_0_Fader=3\r\nButtonOn7=SYSTEMLOG button seven\r\n");

  QProcess program;
  program.setProcessChannelMode(QProcess::MergedChannels);
  EndWithTheTest(program);
  program.start(QStringLiteral(TREVALON_PROGRAM), {"-rootfolder", TempPath("station"), "-mode", "selftest",
                                                   "PLAYLIST 1 ADDFILE " + audio + ";SLEEP 8000"});
  ASSERT_TRUE(peer.Accept());
  EXPECT_EQ(peer.Payloads(1), QStringList{"cb 00"});
  QString log = ReadOutputUntil(program, [](const QString& iLog) { return iLog.contains("Added "); });

  const QByteArray start = QByteArray::fromHex("c90340000000");
  ASSERT_TRUE(peer.SendPayload(start));
  ASSERT_TRUE(peer.SendPayload(start));
  ASSERT_TRUE(peer.SendPayload(QByteArray::fromHex("47000701")));
  log += ReadOutputUntil(program, [](const QString& iLog) { return iLog.contains("button seven"); });

  ASSERT_TRUE(program.waitForFinished(120000));
  log += QString::fromUtf8(program.readAll());
  EXPECT_EQ(program.exitCode(), 0) << log.toStdString();
  EXPECT_EQ(log.count("\tStart: "), 1) << log.toStdString();
  EXPECT_EQ(log.count("button seven"), 1) << log.toStdString();
}
