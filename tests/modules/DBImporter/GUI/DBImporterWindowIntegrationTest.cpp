#include "DBServerTestLibrary.h"

#include "support/AudioFixtures.h"
#include "support/TProgramWindowTest.h"
#include "support/TestProcesses.h"

#include "DB/SQL/LocalDBConnectionStrings.h"
#include "Classes/SQL/ISQLConnection.h"
#include "Classes/SQL/SQLConnectionFactory.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

// The importer window as an operator works it: the real program under a virtual X server on a
// station whose database list names one library file and no watched folder yet.
class DBImporterWindowIntegration : public TProgramWindowTest {
protected:
  // The window's place of the point, clicked.
  void Click(const QString& iWindow, int iX, int iY) {
    fDisplay.XDoTool({"mousemove", "--window", iWindow, "--sync", QString::number(iX), QString::number(iY), "click", "1"});
  }
  static QString LogText(const QString& iFile) {
    QFile file(iFile);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }
};

TEST_F(DBImporterWindowIntegration, TheOperatorAddsAFolderAndADroppedFileIsImported) {
  ASSERT_FALSE(fDisplay.Display().isEmpty()) << "Xvfb did not start";
  const QString root = TempPath("importer");
  const QString library = root + "/lib.trdb";
  const QString id = CreateServedLibrary(library, root + "/music");
  WriteTempFile("importer/config/database.ini",
                ("[Database0]\r\nType=TrevalonDBLite\r\nDatabaseID=" + id + "\r\nFilename=$DATAFOLDER/lib.trdb\r\n")
                    .toUtf8());
  // Without folder settings of their own the files go to the library's import storage.
  {
    const Ref<ISQLConnection> sql = CreateSQLConnection(SQLiteConnectionString(library, {}, {}));
    sql->PrepareStatement("INSERT INTO config (name, value) VALUES ('ImportStorage', '1')")->ExecuteUpdatePrepared();
  }
  const QString logFile = root + "/import.log";
  WriteTempFile("importer/config/dbimporter.ini", ("[Options]\r\nLogfile=" + logFile + "\r\n").toUtf8());
  const QString watched = TempPath("importer/incoming");
  ASSERT_TRUE(QDir().mkpath(watched));

  const std::unique_ptr<QProcess> program = StartProgram({"-rootfolder", root, "-mode", "dbimporter"});
  // The only library needs no login: no dialog comes before the window.
  const QString window = WaitForWindow("^TrevalonDB Auto Importer");
  ASSERT_FALSE(window.isEmpty()) << program->readAllStandardError().toStdString();
  // The tab "Monitored Folders", then its "Add..." button.
  Click(window, 160, 22);
  Click(window, 50, 58);
  const QString chooser = WaitForWindow("^Select directory");
  ASSERT_FALSE(chooser.isEmpty());
  fDisplay.XDoTool({"windowfocus", "--sync", chooser});
  fDisplay.XDoTool({"type", "--delay", "20", watched});
  fDisplay.XDoTool({"key", "Return"});
  const QString dialog = WaitForWindow("Monitored Folder");
  ASSERT_FALSE(dialog.isEmpty());
  fDisplay.XDoTool({"windowfocus", "--sync", dialog});
  fDisplay.XDoTool({"key", "Return"});
  ASSERT_TRUE(WaitUntil([&] { return Windows("Monitored Folder").isEmpty(); }));

  TAudioFixture fixture;
  fixture.Seconds = 0.2;
  ASSERT_TRUE(QFile::copy(AudioFixturePath(fixture), watched + "/Dropped.wav"));
  // Ten seconds of rest and a pass of the monitor thread.
  ASSERT_TRUE(WaitUntil([&] { return LogText(logFile).contains("Dropped.wav: done, ID: 2"); }))
      << LogText(logFile).toStdString();
  EXPECT_FALSE(QFile::exists(watched + "/Dropped.wav"));
  {
    const Ref<ISQLConnection> sql = CreateSQLConnection(SQLiteConnectionString(library, {}, {}));
    const Ref<ISQLResultSet> rows =
        sql->PrepareStatement("SELECT COUNT(*) FROM items WHERE idx = 2")->ExecuteQueryPrepared();
    ASSERT_TRUE(rows->Next());
    EXPECT_EQ(rows->GetInt(1), 1);
  }
  EXPECT_TRUE(QFile::exists(root + "/music/Dropped.wav"));
  // The status row: back to the tab "Status".
  Click(window, 30, 22);
  if (const QByteArray picture = qgetenv("TREVALON_SCREENSHOT"); !picture.isEmpty()) {
    EXPECT_TRUE(Grab(window, QString::fromLocal8Bit(picture)));
  }

  RequestClose(window);
  const QString question = WaitForWindow("Confirmation");
  ASSERT_FALSE(question.isEmpty());
  fDisplay.XDoTool({"windowfocus", "--sync", question});
  fDisplay.XDoTool({"key", "alt+y"});
  ASSERT_TRUE(EndsWithin(*program, kProgramWaitMs));
  EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program->exitCode(), 0) << program->readAllStandardError().toStdString();
  QFile settings(root + "/config/dbimporter.ini");
  ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
  EXPECT_TRUE(settings.readAll().contains("Folder=" + watched.toUtf8()));
}
