#include "support/AudioFixtures.h"
#include "support/TestFolders.h"

#include <QProcess>

#include <gtest/gtest.h>

class DatabaseProgramIntegration : public TTempFolderTest {};

// A playlist that runs empty in automation starts the action list "PlaylistEmptyActions.tra", here
// one that loads the hour's playlist from the first database. Without any configured database the
// instance still has its (empty) database list, so the action finds no connection.
TEST_F(DatabaseProgramIntegration, AnEmptyDatabaseListHasNoConnection) {
  WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
  WriteTempFile("station/config/PlaylistEmptyActions.tra",
                R"(<?xml version="1.0" encoding="UTF-8"?><ActionList><Action Class="DatabaseLoadPlaylist"/></ActionList>)");
  TAudioFixture fixture;
  fixture.Seconds = 0.3;
  const QString audio = AudioFixturePath(fixture);
  ASSERT_FALSE(audio.isEmpty());
  const QString playlist = WriteTempFile(
      "one.trp", ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Playlist><PlaylistItem Class=\"File\"><Filename>" +
                  audio + "</Filename><Duration>0.300</Duration></PlaylistItem></Playlist>")
                     .toUtf8());
  // The pause leaves a loaded machine ample time to play the 0.3 s and run the list.
  QProcess program;
  program.start(QStringLiteral(TREVALON_PROGRAM),
                {"-rootfolder", TempPath("station"), "-mode", "selftest",
                 "PLAYLIST 1 LOAD " + playlist + ";AUTOMATION 1 ON;AUTOMATION 1 PLAY;SLEEP 5000"});
  ASSERT_TRUE(program.waitForFinished(60000));
  const QString log = QString::fromUtf8(program.readAllStandardError());
  ASSERT_EQ(program.exitCode(), 0) << log.toStdString();
  EXPECT_TRUE(log.contains("No active database connection found.")) << log.toStdString();
  EXPECT_FALSE(log.contains("Database access is not available.")) << log.toStdString();
}
