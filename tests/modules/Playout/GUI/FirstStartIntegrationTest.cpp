#include "support/TProgramWindowTest.h"
#include "support/TestProcesses.h"

#include "DB/SQL/DBSchemaSetup.h"
#include "DB/SQL/TDBConnectionLite.h"
#include "Classes/SQL/ISQLPreparedStatement.h"
#include "Classes/SQL/ISQLResultSet.h"

#include <QFile>
#include <QProcess>
#include <QSettings>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kFirstStartWindow = QStringLiteral("^Trevalon [0-9]");

}  // namespace

// What a new station finds: the program started on an empty folder and a home of its own, as a
// new user runs it.
class FirstStartIntegration : public TProgramWindowTest {
protected:
  // An empty station folder but for the system log's file, which the test reads.
  void SetUp() override {
    TProgramWindowTest::SetUp();
    ASSERT_FALSE(fDisplay.Display().isEmpty()) << "Xvfb did not start";
    fRoot = TempPath("station");
    WriteTempFile("station/config/Trevalon.ini",
                  ("[SystemLogFile]\r\nFilename=" + fRoot + "/system.log\r\n").toUtf8());
  }

  // Starts the station and waits for its window and for iAwaitedLog in its system log.
  std::unique_ptr<QProcess> StartStation(const QString& iAwaitedLog) {
    QProcessEnvironment home;
    home.insert("HOME", TempPath("home"));
    home.insert("XDG_CONFIG_HOME", TempPath("home/.config"));
    home.insert("XDG_DATA_HOME", TempPath("home/.local/share"));
    std::unique_ptr<QProcess> program = StartProgram({"-rootfolder", fRoot}, home);
    fWindow = WaitForWindow(kFirstStartWindow);
    EXPECT_FALSE(fWindow.isEmpty()) << program->readAllStandardError().toStdString();
    EXPECT_TRUE(WaitUntil([&] { return LogHas(fRoot, iAwaitedLog); }))
        << iAwaitedLog.toStdString() << "\n"
        << program->readAllStandardError().toStdString();
    return program;
  }

  void Close(QProcess& ioProgram) {
    RequestClose(fWindow);
    ASSERT_TRUE(EndsWithin(ioProgram, kProgramWaitMs));
    EXPECT_EQ(ioProgram.exitCode(), 0) << ioProgram.readAllStandardError().toStdString();
  }

  QString Library() const { return fRoot + "/Library.trdb"; }

  // The library's database ID as database.ini names it.
  QString ConfiguredDatabaseID() const {
    const QSettings ini(fRoot + "/config/database.ini", QSettings::IniFormat);
    return ini.value("Database0/DatabaseID").toString();
  }

  static QString QueryValue(const QString& iLibrary, const QString& iName) {
    const Ref<ISQLConnection> connection = TDBConnectionLite::CreateConnection(iLibrary, {}, {});
    const Ref<ISQLPreparedStatement> statement =
        connection->PrepareStatement("SELECT value FROM config WHERE name=:name");
    statement->SetStringByName("name", iName);
    const Ref<ISQLResultSet> rows = statement->ExecuteQueryPrepared();
    return rows->First() ? rows->GetString(1) : QString();
  }

  static int Count(const QString& iRoot, const QString& iText) {
    QFile log(iRoot + "/system.log");
    return log.open(QIODevice::ReadOnly) ? int(QString::fromUtf8(log.readAll()).count(iText)) : 0;
  }

  QString fRoot;
  QString fWindow;
};

// The first start creates the library and connects it, the next reuses it, a damaged one is
// named in the log and the station goes on.
TEST_F(FirstStartIntegration, TheFirstStartCreatesTheLibraryAndLaterStartsOpenIt) {
  // The window comes once the databases have connected.
  const QString failed = "Error connecting to database Database (Library.trdb)";
  {
    const std::unique_ptr<QProcess> program = StartStation("Created the library " + Library());
    EXPECT_FALSE(LogHas(fRoot, failed));
    ASSERT_TRUE(QFile::exists(Library()));
    EXPECT_EQ(QueryValue(Library(), "schemaversion"), QString::number(kDBSchemaVersion));
    EXPECT_FALSE(ConfiguredDatabaseID().isEmpty());
    EXPECT_EQ(QueryValue(Library(), "dbid"), ConfiguredDatabaseID());
    if (const QByteArray picture = qgetenv("TREVALON_SCREENSHOT_FIRSTSTART"); !picture.isEmpty()) {
      EXPECT_TRUE(Grab(fWindow, QString::fromLocal8Bit(picture)));
    }
    ASSERT_NO_FATAL_FAILURE(Close(*program));
  }

  const QString databaseID = ConfiguredDatabaseID();
  {
    // The second start, with the database pane open.
    WriteTempFile("station/config/default.trb", "<Browsers><DatabaseBrowser/></Browsers>");
    const std::unique_ptr<QProcess> program = StartStation("Loading module");
    EXPECT_FALSE(LogHas(fRoot, failed));
    EXPECT_EQ(Count(fRoot, "Created the library"), 1);
    EXPECT_EQ(ConfiguredDatabaseID(), databaseID);
    if (const QByteArray picture = qgetenv("TREVALON_SCREENSHOT_LIBRARY"); !picture.isEmpty()) {
      EXPECT_TRUE(Grab(fWindow, QString::fromLocal8Bit(picture)));
    }
    ASSERT_NO_FATAL_FAILURE(Close(*program));
  }

  // A damaged file is named in the log and kept for the station to look at; the window opens.
  WriteTempFile("station/Library.trdb", QByteArray(4096, 'x'));
  {
    const std::unique_ptr<QProcess> program = StartStation(failed);
    EXPECT_EQ(ConfiguredDatabaseID(), databaseID);
    EXPECT_EQ(Count(fRoot, "Created the library"), 1);
    // The start's errors are shown in a message box, which Return closes. Not through XDoTool: a
    // window that goes meanwhile (the box, a tooltip) makes the tool fail, and that is fine.
    bool answered = false;
    ASSERT_TRUE(WaitUntil([&] {
      bool others = false;
      for (const QString& window : ProgramWindows()) {
        if (window == fWindow) continue;
        others = true;
        QProcess key;
        key.setProcessEnvironment(fDisplay.Environment());
        key.start("xdotool", {"key", "--window", window, "Return"});
        key.waitForFinished(kProgramWaitMs);
        answered = true;
      }
      return answered && !others;
    }));
    ASSERT_NO_FATAL_FAILURE(Close(*program));
  }
  QFile damaged(Library());
  ASSERT_TRUE(damaged.open(QIODevice::ReadOnly));
  EXPECT_EQ(damaged.readAll(), QByteArray(4096, 'x'));
}
