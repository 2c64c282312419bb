/*
 * Starts the built program as a process of its own and judges it from outside: by its exit code,
 * its standard error and the playlist file it leaves behind. SetUp writes the configuration into
 * the root folder "station", and a test adds its input files before it hands one command text to
 * RunSelfTest. The checks then search the log and the saved playlist as plain text.
 */
#include "support/AudioFixtures.h"
#include "support/TestFolders.h"

#include "DB/SQL/DBSchemaSetup.h"
#include "DB/SQL/TDBConnectionLite.h"
#include "Classes/SQL/ISQLConnection.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

class ImportProProgramIntegration : public TTempFolderTest {
protected:
  // Runs the program headless on the root folder "station" with the command text and gives the
  // playlist it kept as default (the system log goes to oLog).
  QString RunSelfTest(const QString& iCommands, QString& oLog) {
    QProcess program;
    // The command text is passed as a single argument, so its spaces and semicolons reach the
    // program unsplit.
    program.start(QStringLiteral(TREVALON_PROGRAM),
                  {"-rootfolder", TempPath("station"), "-mode", "selftest", iCommands});
    // A program that hangs fails here after 60 seconds. The check does not end the function, so
    // the log is still read and can be shown with the failure.
    EXPECT_TRUE(program.waitForFinished(60000));
    oLog = QString::fromUtf8(program.readAllStandardError());
    EXPECT_EQ(program.exitCode(), 0) << oLog.toStdString();
    QFile saved(TempPath("station/config/default0.trp"));
    // A missing playlist file gives an empty string; it is the callers' checks on the text that
    // fail then.
    return saved.open(QIODevice::ReadOnly) ? QString::fromUtf8(saved.readAll()) : QString();
  }
  void SetUp() override {
    TTempFolderTest::SetUp();
    WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
    // The jingle test counts played entries in the saved playlist, so they have to stay in it
    // after they have played.
    WriteTempFile("station/config/Trevalon.ini", "[Playlist0]\r\nCleanUpHistory=off\r\n");
  }
};

// A TPI file opened by its extension: the option line makes both audio files jingles, they play in
// their order, and the dummy after them keeps its title.
TEST_F(ImportProProgramIntegration, ATPIFilePlaysItsFilesAsJingles) {
  // The order check below needs two different paths in the log; the lengths 0.3 s and 0.4 s set
  // the two fixtures apart.
  TAudioFixture fixture;
  fixture.Seconds = 0.3;
  const QString first = AudioFixturePath(fixture);
  fixture.Seconds = 0.4;
  const QString second = AudioFixturePath(fixture);
  ASSERT_FALSE(first.isEmpty());
  ASSERT_FALSE(second.isEmpty());
  const QString show =
      WriteTempFile("show.tpi", QStringLiteral(",,O,ItemType,Jingle\n,N,F,%1,First\n,N,F,%2,Second\n"
                                               ",,D,Talk about the weather\n")
                                    .arg(first, second)
                                    .toUtf8());
  QString log;
  const QString saved =
      RunSelfTest("PLAYLIST 1 LOAD " + show + ";AUTOMATION 1 ON;AUTOMATION 1 PLAY;SLEEP 4000", log);
  EXPECT_TRUE(log.contains("Loaded " + show)) << log.toStdString();
  const qsizetype firstStart = log.indexOf("\tStart: " + first);
  // This check carries the next one: indexOf gives -1 for a missing text, and without it a log
  // that names only the second file would pass as being in order.
  EXPECT_GE(firstStart, 0) << log.toStdString();
  EXPECT_GT(log.indexOf("\tStart: " + second), firstStart) << log.toStdString();
  // Automation passes the dummy on as well.
  EXPECT_EQ(saved.count(QStringLiteral("State=\"Played\"")), 3) << saved.toStdString();
  // Two and not three: the option reaches the file lines, while the dummy is not saved as a
  // jingle.
  EXPECT_EQ(saved.count(QRegularExpression("<Type>Jingle</Type>")), 2) << saved.toStdString();
  EXPECT_TRUE(saved.contains("Talk about the weather")) << saved.toStdString();
}

// A Powergold log naming items of the station's library: each new hour starts with a hard fixed time.
TEST_F(ImportProProgramIntegration, APowergoldLogLoadsLibraryItemsWithHourStarts) {
  WriteTempFile("station/placeholder", "");
  const Ref<ISQLConnection> library =
      TDBConnectionLite::CreateConnection(TempPath("station/lib.trdb"), {}, {});
  const QString id = CreateDBSchema(*library, QStringLiteral("sqlite"));
  // The log below names these rows as 1, 2 and 3, so the titles must be inserted into the fresh
  // table in the order in which the test expects them.
  for (const char* title : {"Morning Song", "Noon Song", "Afternoon Song"})
    library
        ->PrepareStatement(
            QStringLiteral("INSERT INTO items (title, duration, totalduration, xmltype) VALUES ('%1', 180, "
                           "180, 'Silence')")
                .arg(QString::fromLatin1(title)))
        ->ExecuteUpdatePrepared();
  // The DatabaseID has to be the one CreateDBSchema returned for this very file, and $DATAFOLDER
  // has to lead to "station", where the library was created.
  WriteTempFile("station/config/database.ini", ("[Database0]\r\nType=TrevalonDBLite\r\nDatabaseID=" + id +
                                                "\r\nFilename=$DATAFOLDER/lib.trdb\r\n")
                                                   .toUtf8());
  const QString log = WriteTempFile("day.ptm", "11:58:00 1\n12:00:00 2\n12:03:00 3\n");
  QString systemLog;
  const QString saved = RunSelfTest("PLAYLIST 1 LOAD " + log + ";SLEEP 100", systemLog);
  const QStringList titles = [&] {
    QStringList result;
    const QRegularExpression title("<Title>([^<]*)</Title>");
    for (auto it = title.globalMatch(saved); it.hasNext();) result << it.next().captured(1);
    return result;
  }();
  EXPECT_EQ(titles, (QStringList{"Morning Song", "Noon Song", "Afternoon Song"}))
      << saved.toStdString() << systemLog.toStdString();
  // Hour 11 starts with item 1 and hour 12 with item 2, while item 3 at 12:03:00 opens no new
  // hour, which makes two. The fixed time is the full hour and not the line's own time: 11:58:00
  // gives 11:00:00.
  EXPECT_EQ(saved.count(QRegularExpression("<Timing>Hard</Timing>")), 2) << saved.toStdString();
  EXPECT_TRUE(saved.contains("<FixTime>11:00:00</FixTime>")) << saved.toStdString();
  EXPECT_TRUE(saved.contains("<FixTime>12:00:00</FixTime>")) << saved.toStdString();
}
