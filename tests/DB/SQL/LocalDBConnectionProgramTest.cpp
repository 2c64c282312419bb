#include "Classes/Base/TDateTime.h"
#include "Classes/Base/TimeText.h"
#include "DB/SQL/DBSchemaSetup.h"
#include "DB/SQL/TDBConnectionLite.h"
#include "support/AudioFixtures.h"
#include "support/TestFolders.h"
#include "support/TestProcesses.h"

#include <QDateTime>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace {

class LocalDBConnectionProgramIntegration : public TTempFolderTest {
protected:
  // A station without audio whose database list names the library file under the database ID given.
  void ConfigureStation(const QString& iConfiguredID) {
    WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
    WriteTempFile("station/config/database.ini", ("[Database0]\r\nType=TrevalonDBLite\r\nDatabaseID=" + iConfiguredID +
                                                  "\r\nFilename=$DATAFOLDER/lib.trdb\r\n")
                                                     .toUtf8());
  }

  // The system log of a self-test run of the commands (by default a short pause) by that station.
  QString RunWithLibrary(const QString& iConfiguredID, const QString& iCommands = QStringLiteral("SLEEP 100")) {
    ConfigureStation(iConfiguredID);
    QProcess program;
    program.start(QStringLiteral(TREVALON_PROGRAM),
                  {"-rootfolder", TempPath("station"), "-mode", "selftest", iCommands});
    EXPECT_TRUE(program.waitForFinished(60000));
    const QString log = QString::fromUtf8(program.readAllStandardError());
    EXPECT_EQ(program.exitCode(), 0) << log.toStdString();
    return log;
  }

  // Through the program as a station uses it: the playlist file's one entry (iEntry of the library
  // file's path) names library item 1, and the playlist, run empty, loads the stored hour of the
  // library (item 2) and plays it; both are logged under their IDs in the library's play log.
  void PlaysTheNamedItemAndTheStoredHour(const std::function<QString(const QString& iPath)>& iEntry) {
    TAudioFixture fixture;
    fixture.Seconds = 0.3;
    const QString audio = AudioFixturePath(fixture);
    ASSERT_FALSE(audio.isEmpty());
    const QFileInfo audioFile(audio);
    WriteTempFile("station/placeholder", "");
    const Ref<ISQLConnection> library = TDBConnectionLite::CreateConnection(TempPath("station/lib.trdb"), {}, {});
    const QString id = CreateDBSchema(*library, QStringLiteral("sqlite"));
    const Ref<ISQLPreparedStatement> storage = library->PrepareStatement(
        QStringLiteral("INSERT INTO storages (name, description, defaultLocation) VALUES ('Fixtures', '', :folder)"));
    storage->SetStringByName(QStringLiteral("folder"), audioFile.absolutePath() + u'/');
    storage->ExecuteUpdatePrepared();
    // Two files, so that a lookup by a file's path finds one item.
    TAudioFixture hourFixture = fixture;
    hourFixture.Seconds = 0.4;
    const QFileInfo hourFile(AudioFixturePath(hourFixture));
    for (const auto& [title, file] : {std::pair{"Library tone", audioFile}, std::pair{"Hour tone", hourFile}}) {
      const Ref<ISQLPreparedStatement> item = library->PrepareStatement(QStringLiteral(
          "INSERT INTO items (title, storage, filename, duration, totalduration, xmltype) VALUES (:title, 1, :file, 0.3, "
          "0.3, 'File')"));
      item->SetStringByName(QStringLiteral("title"), QString::fromLatin1(title));
      item->SetStringByName(QStringLiteral("file"), file.fileName());
      item->ExecuteUpdatePrepared();
    }
    // The hour the program starts in and the next, in case it starts as the hour turns.
    const TDateTime hour = TruncateToHour(QDateTimeToDateTime(QDateTime::currentDateTime()));
    for (const TDateTime slot : {hour, hour + kOneHour}) {
      const Ref<ISQLPreparedStatement> entry = library->PrepareStatement(QStringLiteral(
          "INSERT INTO playlist (station, subplaylist, slot, pos, item, state, uniqueid) VALUES (1, 0, :slot, 0, 2, "
          "'Normal', :uniqueid)"));
      entry->SetTimestampByName(QStringLiteral("slot"), slot);
      entry->SetStringByName(QStringLiteral("uniqueid"), QStringLiteral("{hour %1}").arg(slot));
      entry->ExecuteUpdatePrepared();
    }
    WriteTempFile("station/lib.m3u", "#EXTM3U\n" + iEntry(audioFile.absoluteFilePath()).toUtf8() + "\n");
    WriteTempFile("station/config/PlaylistEmptyActions.tra",
                  R"(<?xml version="1.0" encoding="UTF-8"?><ActionList><Action Class="DatabaseLoadAndPlayPlaylist"/></ActionList>)");
    ConfigureStation(id);
    // The program plays on the wall clock: it runs until both items are in the play log (at most a
    // minute, for a loaded machine) and is then ended.
    QProcess program;
    program.setProcessChannelMode(QProcess::MergedChannels);
    EndWithTheTest(program);
    program.start(QStringLiteral(TREVALON_PROGRAM),
                  {"-rootfolder", TempPath("station"), "-mode", "selftest",
                   "ON AIR;PLAYLIST 1 LOAD " + TempPath("station/lib.m3u") +
                       ";AUTOMATION 1 ON;AUTOMATION 1 PLAY;SLEEP 600000"});
    QString items;
    QString log = ReadOutputUntil(program, [&](const QString&) {
      QStringList logged;
      const Ref<ISQLResultSet> rows =
          library->PrepareStatement(QStringLiteral("SELECT DISTINCT item FROM playlistlog ORDER BY item"))
              ->ExecuteQueryPrepared();
      while (rows->Next()) logged << rows->GetString(1);
      items = logged.join(u',');
      return items == "1,2";
    });
    program.kill();
    program.waitForFinished(60000);
    log += QString::fromUtf8(program.readAll());
    EXPECT_EQ(items, "1,2") << log.toStdString();
    EXPECT_FALSE(log.contains("Error")) << log.toStdString();
  }
};

// The program connects the configured library file at start, and says why when it does not.
TEST_F(LocalDBConnectionProgramIntegration, ConnectsTheConfiguredLibraryFile) {
  WriteTempFile("station/placeholder", "");
  const QString id = CreateDBSchema(
      *TDBConnectionLite::CreateConnection(TempPath("station/lib.trdb"), {}, {}), QStringLiteral("sqlite"));
  const QString connected = RunWithLibrary(id);
  EXPECT_FALSE(connected.contains("Error connecting")) << connected.toStdString();
  const QString refused = RunWithLibrary(QStringLiteral("{wrong}"));
  EXPECT_TRUE(refused.contains("Error connecting to database Database (lib.trdb): Database ID does not match. "
                               "Expected: {wrong}. "
                               "Found: " + id))
      << refused.toStdString();
}

// The entry names the item by its ID.
TEST_F(LocalDBConnectionProgramIntegration, PlaysALibraryItemAndTheStoredHourAndLogsThem) {
  PlaysTheNamedItemAndTheStoredHour([](const QString&) { return QStringLiteral("#Trevalon ID 1"); });
}

// The entry names the library's file by its path: the file is the library's item, logged as such.
TEST_F(LocalDBConnectionProgramIntegration, ALibraryFileNamedByItsPathIsTheLibrarysItem) {
  PlaysTheNamedItemAndTheStoredHour([](const QString& iPath) { return iPath; });
}

}  // namespace
