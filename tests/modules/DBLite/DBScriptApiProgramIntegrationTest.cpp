/*
 * Runs the real program as a separate process on a temporary station and judges it by its log, its
 * exit code and the files it leaves. A test first writes the station's database.ini, then passes a
 * script to RunScript, which starts the program, waits for its end and returns the output. Nothing
 * is shared with the program in memory, so configuration and library must be on disk before it
 * starts.
 */
#include "support/TestFolders.h"

#include "DB/SQL/DBSchemaSetup.h"
#include "DB/SQL/TDBConnectionLite.h"
#include "Classes/SQL/ISQLConnection.h"
#include "Classes/SQL/ISQLPreparedStatement.h"
#include "Classes/SQL/ISQLResultSet.h"

#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Scripts run by RUNSCRIPT in the program reach the station's library through DB and copy it with
// CloneDatabase.
class DBScriptApiProgramIntegration : public TTempFolderTest {
protected:
  void SetUp() override {
    TTempFolderTest::SetUp();
    WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
  }
  // A library file of one item ("Old Title", ID 1) configured as the station's first database; its
  // database ID.
  QString ConfigureLibrary(const QString& iFile) {
    // The connection is local to this function and is released on return, before a test starts the
    // program on the same file.
    const Ref<ISQLConnection> library = TDBConnectionLite::CreateConnection(iFile, {}, {});
    const QString id = CreateDBSchema(*library, QStringLiteral("sqlite"));
    library
        ->PrepareStatement(
            QStringLiteral("INSERT INTO items (title, duration, totalduration, xmltype) VALUES "
                           "('Old Title', 180, 180, 'Silence')"))
        ->ExecuteUpdatePrepared();
    UseLibrary(id, iFile);
    return id;
  }
  // Replaces the whole database.ini, so the given file becomes the only configured database, the
  // one scripts reach as DB(0). A later call switches the next run to another library.
  void UseLibrary(const QString& iID, const QString& iFile) {
    WriteTempFile("station/config/database.ini", ("[Database0]\r\nType=TrevalonDBLite\r\nDatabaseID=" + iID +
                                                  "\r\nFilename=" + iFile + "\r\n")
                                                     .toUtf8());
  }
  // Runs the script with RUNSCRIPT and gives the program's log.
  QString RunScript(const QString& iName, const QString& iScript) {
    const QString script = WriteTempFile(iName, iScript.toUtf8());
    QProcess program;
    // Error output is merged into the standard output, so the returned log holds both.
    program.setProcessChannelMode(QProcess::MergedChannels);
    // RUNSCRIPT and the path form one argument with a blank inside, not two.
    program.start(QStringLiteral(TREVALON_PROGRAM),
                  {"-rootfolder", TempPath("station"), "-mode", "selftest", "RUNSCRIPT " + script});
    // The limit is one minute of real time. These checks are EXPECTs since the function returns a
    // value, so the log comes back even after a failure.
    EXPECT_TRUE(program.waitForFinished(60000));
    const QString log = QString::fromUtf8(program.readAll());
    EXPECT_EQ(program.exitCode(), 0) << log.toStdString();
    return log;
  }
};

// Covers both outcomes of a CSV import, updating an item and adding one, and two constants that
// scripts can read.
TEST_F(DBScriptApiProgramIntegration, AScriptImportsACSVFileThroughTheLibraryOfDB0) {
  ConfigureLibrary(TempPath("station/lib.trdb"));
  // The first row carries ID 1, which the library holds as "Old Title", so it counts as modified.
  // The second has no ID and is added. One of each gives the "of 2" in the log.
  const QString csv = WriteTempFile("in.csv", "ID,Title,Artist\n1,Renamed,Band\n,Brand New,Band\n");
  const QString log =
      RunScript("import.trs",
                "var Importer: IDBLibraryImporter; Modified, Added: IPlaylist;\n"
                "begin\n"
                "  Importer := Instance.GetFactory.CreateObjectByClassID(IID_IDBLibraryImporter, 'CSV') as "
                "IDBLibraryImporter;\n"
                "  Modified := Instance.GetFactory.CreatePlaylist;\n"
                "  Added := Instance.GetFactory.CreatePlaylist;\n"
                "  Importer.ImportFile(DB(0), '" +
                    csv +
                    "', Modified, Added, nil);\n"
                    "  SystemLog('modified ' + Modified.GetItem(0).GetTitle + ', new ' + "
                    "Added.GetItem(0).GetTitle + ' of ' +\n"
                    "    IntToStr(Modified.GetCount + Added.GetCount));\n"
                    "  SystemLog('database ' + IntToStr(DBSchemaVersion) + ' ' + ccDB);\n"
                    "end.");
  EXPECT_TRUE(log.contains("modified Renamed, new Brand New of 2")) << log.toStdString();
  // The number is the script's DBSchemaVersion, so this text has to follow when the schema version
  // changes.
  EXPECT_TRUE(log.contains("database 24 TrevalonDB")) << log.toStdString();
}

// An XML library can be configured as a database but lacks the interface that DB returns, so the
// script must get an exception it can catch.
TEST_F(DBScriptApiProgramIntegration, DBOfAniTunesLibraryRaisesTheConversionError) {
  const QString library = WriteTempFile(
      "library.xml",
      "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Tracks</key><dict/></dict></plist>");
  WriteTempFile("station/config/database.ini",
                ("[Database0]\r\nType=iTunes\r\nMusicLibrary=" + library + "\r\n").toUtf8());
  // Both branches write to the log and the exception is caught inside the script, so the program
  // still ends with exit code 0, as RunScript expects. Which line appears tells whether the call
  // raised.
  const QString log = RunScript("db.trs",
                                "begin\n"
                                "  try\n"
                                "    DB(0).GetUser;\n"
                                "    SystemLog('no error');\n"
                                "  except\n"
                                "    SystemLog('raised: ' + ExceptionParam);\n"
                                "  end;\n"
                                "end.");
  EXPECT_TRUE(log.contains("raised: ")) << log.toStdString();
  EXPECT_TRUE(log.contains("Interface not supported")) << log.toStdString();
  EXPECT_FALSE(log.contains("no error")) << log.toStdString();
}

// Checks the copy twice: directly by SQL, and by letting a second run of the program open it as
// its library.
TEST_F(DBScriptApiProgramIntegration, CloneDatabaseWritesACopyThatTheNextRunOpens) {
  const QString id = ConfigureLibrary(TempPath("station/lib.trdb"));
  const QString copy = TempPath("copy.trdb");
  RunScript("clone.trs",
            "begin\n"
            "  CloneDatabase(DB(0), 'sqlite', '', '" +
                copy +
                "', '', '', '', True, True, 0, True, 0, '', nil);\n"
                "end.");
  // Checked before connecting, because CreateConnection makes a missing file, as ConfigureLibrary
  // relies on; an ASSERT ends the test here if the script wrote nothing.
  ASSERT_TRUE(QFileInfo::exists(copy));
  const Ref<ISQLResultSet> rows = TDBConnectionLite::CreateConnection(copy, {}, {})
                                      ->PrepareStatement(QStringLiteral("SELECT title FROM items"))
                                      ->ExecuteQueryPrepared();
  ASSERT_TRUE(rows->First());
  EXPECT_EQ(rows->GetString(1), "Old Title");
  // The copy is configured under the database ID of the original, and the script below finds the
  // item under its old ID 1.
  UseLibrary(id, copy);
  const QString log =
      RunScript("read.trs", "begin SystemLog('copied: ' + DB(0).CreatePlaylistItem('1').GetTitle); end.");
  EXPECT_TRUE(log.contains("copied: Old Title")) << log.toStdString();
}

}  // namespace
