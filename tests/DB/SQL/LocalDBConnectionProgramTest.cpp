#include "DB/SQL/DBSchemaSetup.h"
#include "DB/SQL/TDBConnectionLite.h"
#include "support/TestFolders.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

class LocalDBConnectionProgramIntegration : public TTempFolderTest {
protected:
  // The system log of a short self-test run of an instance whose database list names the library
  // file under the database ID given.
  QString RunWithLibrary(const QString& iConfiguredID) {
    WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
    WriteTempFile("station/config/database.ini", ("[Database0]\r\nType=TrevalonDBLite\r\nDatabaseID=" + iConfiguredID +
                                                  "\r\nFilename=$DATAFOLDER/lib.trdb\r\n")
                                                     .toUtf8());
    QProcess program;
    program.start(QStringLiteral(TREVALON_PROGRAM),
                  {"-rootfolder", TempPath("station"), "-mode", "selftest", "SLEEP 100"});
    EXPECT_TRUE(program.waitForFinished(60000));
    const QString log = QString::fromUtf8(program.readAllStandardError());
    EXPECT_EQ(program.exitCode(), 0) << log.toStdString();
    return log;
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
  EXPECT_TRUE(refused.contains("Error connecting to database Database: Database ID does not match. Expected: {wrong}. "
                               "Found: " + id))
      << refused.toStdString();
}

}  // namespace
