/*
 * Runs the real program as a child process on a station folder whose configuration files the test
 * writes beforehand. One test lets the station play and follows its log output until the expected
 * tracks have started. The other works the configuration window with keystrokes on a virtual
 * display, waits for the program to end and reads the saved file back.
 */
#include "support/AudioFixtures.h"
#include "support/TestFolders.h"
#include "support/TestProcesses.h"
#include "support/VirtualDisplay.h"

#include "Classes/Config/TMemIniFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

class MiscDatabasesProgramIntegration : public TTempFolderTest {};

// An iTunes library as the station's database: when the station's playlist runs empty after its
// one item, the playlist the pattern names comes in through "DatabaseLoadPlaylist", and both of its
// tracks play.
TEST_F(MiscDatabasesProgramIntegration, TheiTunesPlaylistOfTheHourPlays) {
  TAudioFixture fixture;
  // Short items let the intro end soon, so that the playlist runs empty quickly. It matches the
  // 300 milliseconds given as "Total Time" in the library.
  fixture.Seconds = 0.3;
  const QString intro = TempPath("intro.wav");
  const QString first = TempPath("first.wav");
  const QString second = TempPath("second.wav");
  // Three copies of the same audio: only their paths differ, which is what tells the "Start:"
  // lines in the log apart.
  ASSERT_TRUE(QFile::copy(AudioFixturePath(fixture), intro));
  ASSERT_TRUE(QFile::copy(AudioFixturePath(fixture), first));
  ASSERT_TRUE(QFile::copy(AudioFixturePath(fixture), second));
  const auto track = [](int iID, const QString& iName, const QString& iFile) {
    return QStringLiteral(
               "<key>%1</key><dict><key>Track ID</key><integer>%1</integer><key>Name</key>"
               "<string>%2</string><key>Total Time</key><integer>300</integer>"
               "<key>Location</key><string>file://%3</string></dict>")
        .arg(iID)
        .arg(iName, iFile);
  };
  // The playlist refers to its tracks by "Track ID", so the IDs 1 and 2 have to match those given
  // to track().
  const QString library = WriteTempFile(
      "library.xml",
      ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>Tracks</key><dict>" +
       track(1, "First", first) + track(2, "Second", second) +
       "</dict><key>Playlists</key><array><dict><key>Playlist ID</key><integer>9</integer>"
       "<key>Name</key><string>Morning</string><key>Playlist Items</key><array>"
       "<dict><key>Track ID</key><integer>1</integer></dict>"
       "<dict><key>Track ID</key><integer>2</integer></dict></array></dict></array></dict></plist>")
          .toUtf8());
  // The no-audio output lets the station play on a machine without a sound card.
  WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
  // "Morning" has no placeholders, so the pattern names the library's playlist at any hour the
  // test runs.
  WriteTempFile(
      "station/config/database.ini",
      ("[Database0]\r\nType=iTunes\r\nMusicLibrary=" + library + "\r\nPlaylistPattern=Morning\r\n").toUtf8());
  WriteTempFile(
      "station/config/PlaylistEmptyActions.tra",
      R"(<?xml version="1.0" encoding="UTF-8"?><ActionList><Action Class="DatabaseLoadPlaylist"/></ActionList>)");
  const QString playlist = WriteTempFile("intro.m3u", intro.toUtf8() + "\n");
  QProcess program;
  program.setProcessChannelMode(QProcess::MergedChannels);
  EndWithTheTest(program);
  // The long sleep, ten minutes, keeps the program alive while the intro and both tracks play; the
  // test does not wait for it to pass.
  program.start(QStringLiteral(TREVALON_PROGRAM),
                {"-rootfolder", TempPath("station"), "-mode", "selftest",
                 "PLAYLIST 1 LOAD " + playlist + ";AUTOMATION 1 ON;AUTOMATION 1 PLAY;SLEEP 600000"});
  // Ends as soon as both tracks have started. The condition looks at the output without regard to
  // order, which is checked below.
  const QString log = ReadOutputUntil(program, [&](const QString& iOutput) {
    return iOutput.contains("Start: " + first) && iOutput.contains("Start: " + second);
  });
  // The program would still be sleeping, so it is killed, and its exit code says nothing here.
  program.kill();
  program.waitForFinished(60000);
  // indexOf gives -1 for a missing line. Once the first track is known to be at 0 or later, a
  // greater position for the second proves both that it started and that it came after the first.
  const qsizetype firstStart = log.indexOf("Start: " + first);
  EXPECT_GE(firstStart, 0) << log.toStdString();
  EXPECT_GT(log.indexOf("Start: " + second), firstStart) << log.toStdString();
}

// The configuration utility's "Databases" page lists a folder, an iTunes library and a SAM4 song
// table with the captions of their kinds, and saving the configuration keeps the three as they
// were. With TREVALON_SCREENSHOT_DIR set, the page is photographed there.
TEST_F(MiscDatabasesProgramIntegration, TheDatabasesPageListsAndKeepsTheThreeKinds) {
  TVirtualDisplay display;
  ASSERT_FALSE(display.Display().isEmpty()) << "Xvfb did not start";
  ASSERT_TRUE(QDir().mkpath(TempPath("music")));
  const QString library = WriteTempFile(
      "library.xml", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Tracks</key><dict/></dict></plist>");
  const QString root = TempPath("station");
  // The three kinds stand in sections numbered from 0, so a fourth entry would be saved as
  // "Database3".
  WriteTempFile("station/config/database.ini",
                ("[Database0]\r\nType=OnTheFly\r\nDirectory=" + TempPath("music") +
                 "\r\n[Database1]\r\nType=iTunes\r\nMusicLibrary=" + library +
                 "\r\n[Database2]\r\nType=SAM4\r\nProtocol=mysql\r\nHost=127.0.0.1\r\nDatabase=samdb\r\n")
                    .toUtf8());
  QProcess utility;
  // Makes the program open its window on the virtual display, where the keystrokes below are sent.
  utility.setProcessEnvironment(display.Environment());
  EndWithTheTest(utility);
  utility.start(QStringLiteral(TREVALON_PROGRAM), {"-rootfolder", root, "-mode", "config"});
  ASSERT_TRUE(utility.waitForStarted(10000));
  const QString window = display.WaitForWindow("Configuration");
  ASSERT_FALSE(window.isEmpty());
  // Typed keys go to the window that has the focus, so this must come before the typing.
  display.XDoTool({"windowfocus", "--sync", window});
  // The tree finds the page by its name; the window fits the virtual screen for the picture.
  display.XDoTool({"type", "--delay", "50", "Databases"});
  display.XDoTool({"windowsize", "--sync", window, "900", "560"});
  // The picture is taken while the page is still open, before Return closes the window. Without
  // the variable this step is skipped and the rest of the test is unchanged.
  if (const QByteArray folder = qgetenv("TREVALON_SCREENSHOT_DIR"); !folder.isEmpty()) {
    QProcess grab;
    grab.setProcessEnvironment(display.Environment());
    grab.start(QStringLiteral(TREVALON_SCREENGRAB),
               {window, QDir(QString::fromLocal8Bit(folder)).filePath("databases-page.png")});
    EXPECT_TRUE(grab.waitForFinished(30000));
    EXPECT_EQ(grab.exitCode(), 0);
  }
  // Has to close the window and end the program, or the wait below runs into its limit.
  display.XDoTool({"key", "Return"});
  ASSERT_TRUE(utility.waitForFinished(60000)) << "the utility did not close";
  ASSERT_EQ(utility.exitCode(), 0) << utility.readAllStandardError().toStdString();
  // Read only after the program has ended, so that the file holds what it saved on closing.
  const TMemIniFile databases(root + "/config/database.ini");
  // ReadRaw needs this argument; the checks compare only the text it returns.
  bool found = false;
  EXPECT_EQ(databases.ReadRaw("Database0", "Type", found), "OnTheFly") << databases.ToText().toStdString();
  EXPECT_EQ(databases.ReadRaw("Database0", "Directory", found), TempPath("music"));
  EXPECT_EQ(databases.ReadRaw("Database1", "Type", found), "iTunes");
  EXPECT_EQ(databases.ReadRaw("Database1", "MusicLibrary", found), library);
  EXPECT_EQ(databases.ReadRaw("Database2", "Type", found), "SAM4");
  EXPECT_EQ(databases.ReadRaw("Database2", "Database", found), "samdb");
  // Saving must not add an entry to the three that were there.
  EXPECT_FALSE(databases.SectionExists("Database3"));
}

}  // namespace
