#include "support/AudioFixtures.h"
#include "support/TestFolders.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>

#include <gtest/gtest.h>

class ProgramShutdownIntegration : public TTempFolderTest {};

// The program ends while everything runs: two playlists play in automation (a file, a silence, a
// container, an infinite silence; a stream and a live feed wait), a background script hears the
// items and ticks, a script run by command has run, and the REST server has answered a request.
// Every thread ends and every object of the instance is freed, in an order in which none of them
// reaches one that is gone: in the sanitizer build a late access, a leak or undefined behaviour
// prints a report and fails the exit code.
TEST_F(ProgramShutdownIntegration, AStationThatPlaysEndsWithEverythingFreed) {
  TAudioFixture fixture;
  fixture.Seconds = 0.5;
  const QString audio = AudioFixturePath(fixture);
  ASSERT_FALSE(audio.isEmpty());
  const QString file = "<PlaylistItem Class=\"File\"><Title>file</Title><Filename>" + audio +
                       "</Filename></PlaylistItem>";
  const QString first = WriteTempFile(
      "first.trp",
      ("<Playlist>" + file +
       R"(<PlaylistItem Class="Silence"><Title>pause</Title><Duration>1.000</Duration></PlaylistItem>
          <PlaylistItem Class="InfiniteSilence"><Title>endless</Title></PlaylistItem>
          <PlaylistItem Class="Stream"><Title>stream</Title><URL>http://127.0.0.1:9/</URL></PlaylistItem>
          <PlaylistItem Class="LiveFeed"><Title>live</Title><Duration>5.000</Duration></PlaylistItem>
          </Playlist>)")
          .toUtf8());
  const QString second = WriteTempFile(
      "second.trp",
      ("<Playlist><PlaylistItem Class=\"Container\"><Title>box</Title><Playlist>" + file +
       R"(<PlaylistItem Class="Silence"><Duration>60.000</Duration></PlaylistItem></Playlist></PlaylistItem>
          <PlaylistItem Class="Dummy"><Title>dummy</Title><Duration>1.000</Duration></PlaylistItem></Playlist>)")
          .toUtf8());
  const QString background = WriteTempFile(
      "background.trs",
      "procedure OnLoad; begin EnableTimer(50); end;\n"
      "procedure OnTimer; begin end;\n"
      "procedure OnItemStart(Item: IPlaylistItem; Region: Integer; OnAir: Boolean; UniqueID: string);\n"
      "begin SystemLog('Script heard ' + Item.GetTitle); end;\n");
  const QString script = WriteTempFile("once.trs", "begin SystemLog('The script ran'); end.\n");
  WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
  WriteTempFile("station/config/Trevalon.ini", "[General]\r\nPlaylistCount=2\r\n");
  WriteTempFile("station/config/remote.ini",
                "[Remote0]\r\nType=REST\r\nServerMode=HTTP\r\nPort=0\r\nBindAddress=127.0.0.1\r\n");
  WriteTempFile("station/config/scripting.ini",
                ("[NotificationScript0]\r\nType=NotificationScript\r\nFilename=" + background + "\r\n").toUtf8());

  // The self-test front end ends after its command text; nothing there waits for a state, so the
  // text leaves ten seconds for the first playlist to reach its endless item (1.5 s of audio) even
  // under the sanitizers on a loaded machine, where three seconds were once not enough.
  QProcess program;
  program.setProcessChannelMode(QProcess::MergedChannels);
  program.start(QStringLiteral(TREVALON_PROGRAM),
                {"-rootfolder", TempPath("station"), "-mode", "selftest",
                 "PLAYLIST 1 LOAD " + first + ";AUTOMATION 1 ON;AUTOMATION 1 PLAY;PLAYLIST 2 LOAD " + second +
                     ";AUTOMATION 2 ON;AUTOMATION 2 PLAY;RUNSCRIPT " + script + ";SLEEP 10000"});
  QString log;
  int port = 0;
  const QRegularExpression listening(QStringLiteral("REST remote listening on HTTP port (\\d+)"));
  while (port == 0 && program.waitForReadyRead(60000)) {
    log += QString::fromUtf8(program.readAll());
    if (const QRegularExpressionMatch match = listening.match(log); match.hasMatch()) port = match.captured(1).toInt();
  }
  ASSERT_NE(port, 0) << log.toStdString();
  QTcpSocket client;
  client.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
  ASSERT_TRUE(client.waitForConnected(60000));
  client.write("GET /status/onair HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
  QByteArray reply;
  while (!reply.contains("\r\n") && client.waitForReadyRead(60000)) reply += client.readAll();
  EXPECT_TRUE(reply.startsWith("HTTP/1.1 ")) << reply.toStdString();

  ASSERT_TRUE(program.waitForFinished(60000));
  log += QString::fromUtf8(program.readAll());
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0) << log.toStdString();
  for (const char* report : {"Sanitizer", "runtime error:", "\tError\t"})
    EXPECT_FALSE(log.contains(QString::fromLatin1(report))) << log.toStdString();
  for (const char* line : {"Script heard file", "Script heard box", "Script heard endless", "The script ran",
                           "Start: Silence (pause)", "Finalizing module Core..."})
    EXPECT_TRUE(log.contains(QString::fromLatin1(line))) << line << "\n" << log.toStdString();
}
