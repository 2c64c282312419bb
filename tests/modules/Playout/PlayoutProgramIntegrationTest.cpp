#include "support/AudioFixtures.h"
#include "support/TestFolders.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

class PlayoutProgramIntegration : public TTempFolderTest {};

// As a new user runs it: a root folder with nothing but the no-audio device as default output and
// the history kept, a playlist file loaded by text command and played in automation. The default
// playlist left behind holds the items with the states they got.
TEST_F(PlayoutProgramIntegration, APlaylistFileLoadedByCommandPlaysInAutomationAndStaysAsDefault) {
  TAudioFixture fixture;
  fixture.Seconds = 0.6;
  const QString audio = AudioFixturePath(fixture);
  ASSERT_FALSE(audio.isEmpty());
  QString items;
  for (const char* title : {"first", "second", "third"})
    items += QStringLiteral("<PlaylistItem Class=\"File\"><Filename>%1</Filename><Title>%2</Title>"
                            "<Duration>0.600</Duration></PlaylistItem>")
                 .arg(audio, QString::fromLatin1(title));
  const QString playlist =
      WriteTempFile("show.trp", ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Playlist>" + items + "</Playlist>").toUtf8());
  WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
  WriteTempFile("station/config/Trevalon.ini", "[Playlist0]\r\nCleanUpHistory=off\r\n");

  QProcess program;
  program.start(QStringLiteral(TREVALON_PROGRAM),
                {"-rootfolder", TempPath("station"), "-mode", "selftest",
                 "PLAYLIST 1 LOAD " + playlist + ";AUTOMATION 1 ON;AUTOMATION 1 PLAY;SLEEP 2500"});
  ASSERT_TRUE(program.waitForFinished(60000));
  const QString log = QString::fromUtf8(program.readAllStandardError());
  ASSERT_EQ(program.exitCode(), 0) << log.toStdString();
  EXPECT_TRUE(log.contains("Loaded " + playlist)) << log.toStdString();
  EXPECT_EQ(log.count(QRegularExpression(QStringLiteral("\\tStart: "))), 3) << log.toStdString();

  QFile saved(TempPath("station/config/default0.trp"));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QString content = QString::fromUtf8(saved.readAll());
  EXPECT_EQ(content.count(QStringLiteral("State=\"Played\"")), 3) << content.toStdString();
}
