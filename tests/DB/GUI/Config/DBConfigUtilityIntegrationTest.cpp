#include "support/VirtualDisplay.h"

#include "DBSchemaCatalogue.h"

#include "DB/SQL/DBSchemaSetup.h"
#include "DB/SQL/TDBConnectionLite.h"

#include "Classes/Config/TMemIniFile.h"
#include "Classes/Instance/TInstanceTest.h"
#include "Classes/SQL/ISQLConnection.h"
#include "Classes/SQL/ISQLPreparedStatement.h"
#include "Classes/SQL/ISQLResultSet.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <functional>
#include <optional>

#include <gtest/gtest.h>

// A new user makes a single-file library in the configuration utility, under a virtual X server,
// and the database window opens it. With TREVALON_SCREENSHOT_DIR set, the library's dialog is
// photographed there once the library is made.
class DBConfigUtilityIntegration : public TInstanceTest {
protected:
  QString XDoTool(const QStringList& iArguments) { return fDisplay.XDoTool(iArguments); }
  void Click(const QString& iWindow, int iX, int iY) {
    XDoTool({"mousemove", "--window", iWindow, "--sync", QString::number(iX), QString::number(iY), "click", "1"});
  }
  // How many windows the display shows: a menu that opens is one more.
  int VisibleWindows() const {
    const std::optional<QStringList> windows =
        fDisplay.SearchWindows({"search", "--onlyvisible", "--name", ""}, 30000, [](const QString&) {});
    return windows ? static_cast<int>(windows->size()) : 0;
  }
  // Whether the display still shows that window: the next click waits for a closed one to go,
  // as one given while it is up is refused by the window under it.
  bool Shows(const QString& iWindow) const {
    const std::optional<QStringList> windows =
        fDisplay.SearchWindows({"search", "--onlyvisible", "--name", ""}, 30000, [](const QString&) {});
    return !windows || windows->contains(iWindow);
  }
  // Waits until iDone holds; a minute is only a safety net for a loaded machine.
  static bool WaitUntil(const std::function<bool()>& iDone) {
    QElapsedTimer timer;
    timer.start();
    while (!iDone()) {
      if (timer.elapsed() > 60000) return false;
      QThread::msleep(50);
    }
    return true;
  }

  TVirtualDisplay fDisplay;
};

TEST_F(DBConfigUtilityIntegration, ALibraryMadeOnTheDatabasesPageOpensInTheDatabaseWindow) {
  ASSERT_FALSE(fDisplay.Display().isEmpty()) << "Xvfb did not start";
  const QString root = TempPath("station");
  const QString library = root + "/database.trdb";
  // Where the page's Add arrow, the dialog's "Create new database..." and OK, and the utility's Save
  // are (OK and Save from the windows' bottom-right corners).
  constexpr int kAddArrowX = 350, kAddArrowY = 30, kNewX = 273, kNewY = 145;
  constexpr int kDialogOkLeft = 206, kDialogOkUp = 21, kSaveLeft = 138, kSaveUp = 23;

  QProcess utility;
  utility.setProcessEnvironment(fDisplay.Environment());
  utility.start(QStringLiteral(TREVALON_PROGRAM), {"-rootfolder", root, "-mode", "config"});
  ASSERT_TRUE(utility.waitForStarted(10000));
  const QString window = fDisplay.WaitForWindow("Configuration");
  ASSERT_FALSE(window.isEmpty());
  XDoTool({"windowfocus", "--sync", window});
  // The tree finds the page by its name; the Add arrow offers the kinds, the three servers
  // (priority 100) before the single file (99).
  XDoTool({"type", "--delay", "50", "Databases"});
  const int shown = VisibleWindows();
  Click(window, kAddArrowX, kAddArrowY);
  ASSERT_TRUE(WaitUntil([&] { return VisibleWindows() > shown; })) << "the Add menu did not open";
  XDoTool({"key", "--delay", "150", "Down", "Down", "Down", "Down", "Return"});
  const QString dialog = fDisplay.WaitForWindow("TrevalonDB \\(local mode\\) Configuration");
  ASSERT_FALSE(dialog.isEmpty());
  Click(dialog, kNewX, kNewY);
  // The save dialog proposes "database.trdb" in the root folder; the setup runs on Return.
  const QString save = fDisplay.WaitForWindow("Create New Database Instance");
  ASSERT_FALSE(save.isEmpty());
  XDoTool({"windowfocus", "--sync", save});
  XDoTool({"key", "Return"});
  const QString done = fDisplay.WaitForWindow("^Trevalon Configuration$");
  ASSERT_FALSE(done.isEmpty());
  XDoTool({"windowfocus", "--sync", done});
  XDoTool({"key", "Return"});
  ASSERT_TRUE(WaitUntil([&] { return !Shows(done); })) << "the message did not close";
  if (const QByteArray folder = qgetenv("TREVALON_SCREENSHOT_DIR"); !folder.isEmpty()) {
    QProcess grab;
    grab.setProcessEnvironment(fDisplay.Environment());
    grab.start(QStringLiteral(TREVALON_SCREENGRAB),
               {dialog, QDir(QString::fromLocal8Bit(folder)).filePath("db-config-single-file.png")});
    EXPECT_TRUE(grab.waitForFinished(30000));
    EXPECT_EQ(grab.exitCode(), 0);
  }
  const QPoint ok = fDisplay.FromBottomRight(dialog, kDialogOkLeft, kDialogOkUp);
  Click(dialog, ok.x(), ok.y());
  ASSERT_TRUE(WaitUntil([&] { return !Shows(dialog); })) << "the dialog did not close";
  const QPoint saveButton = fDisplay.FromBottomRight(window, kSaveLeft, kSaveUp);
  Click(window, saveButton.x(), saveButton.y());
  ASSERT_TRUE(utility.waitForFinished(30000)) << "the utility did not close";
  ASSERT_EQ(utility.exitCode(), 0) << utility.readAllStandardError().toStdString();

  const TMemIniFile databases(root + "/config/database.ini");
  bool found = false;
  EXPECT_EQ(databases.ReadRaw("Database0", "Type", found), "TrevalonDBLite") << databases.ToText().toStdString();
  EXPECT_EQ(databases.ReadRaw("Database0", "Filename", found), "$DATAFOLDER/database.trdb");
  const QString id = databases.ReadRaw("Database0", "DatabaseID", found);
  const Ref<ISQLConnection> made = TDBConnectionLite::CreateConnection(library, {}, {});
  EXPECT_EQ(ReadDBSchemaVersion(*made), 24);
  const Ref<ISQLResultSet> dbid =
      made->PrepareStatement("SELECT value FROM config WHERE name='dbid'")->ExecuteQueryPrepared();
  ASSERT_TRUE(dbid->First());
  EXPECT_EQ(dbid->GetString(1), id);
  // The connection's station, the first one, is the setup's "Default".
  const QString station = databases.ReadRaw("Database0", "Station", found);
  const Ref<ISQLPreparedStatement> name = made->PrepareStatement("SELECT name FROM stations WHERE idx=:idx");
  name->SetIntByName("idx", station.isEmpty() ? 1 : station.toInt());
  const Ref<ISQLResultSet> stationName = name->ExecuteQueryPrepared();
  ASSERT_TRUE(stationName->First());
  EXPECT_EQ(stationName->GetString(1), "Default");

  QProcess database;
  database.setProcessEnvironment(fDisplay.Environment());
  database.start(QStringLiteral(TREVALON_PROGRAM), {"-rootfolder", root, "-mode", "db"});
  ASSERT_TRUE(database.waitForStarted(10000));
  EXPECT_FALSE(fDisplay.WaitForWindow("TrevalonDB - Database \\(database.trdb\\)").isEmpty());
  database.kill();
  database.waitForFinished(10000);
}

// A library of version 16 named in the station's settings: "Check now" finds it old, "Upgrade"
// with a backup and Yes brings it to 24.
TEST_F(DBConfigUtilityIntegration, AnOldLibraryIsUpgradedFromItsDialog) {
  ASSERT_FALSE(fDisplay.Display().isEmpty()) << "Xvfb did not start";
  const QString root = TempPath("station");
  const QString library = root + "/old.trdb";
  QDir().mkpath(root + "/config");
  LoadDBFixture(*TDBConnectionLite::CreateConnection(library, {}, {}), "library-v16.sql");
  WriteTempFile("station/config/database.ini",
                "[Database0]\nType=TrevalonDBLite\nDatabaseID={5D0C1E8A-7F3B-4C29-9A6E-2B8D4F1C0E77}\n"
                "Filename=$DATAFOLDER/old.trdb\nEnabled=on\n");
  // The library's row, the page's Configure button, the dialog's "Upgrade" page with its two buttons.
  constexpr int kRowX = 380, kRowY = 58, kConfigureX = 494, kConfigureY = 30, kUpgradePageX = 355,
                kUpgradePageY = 22, kCheckX = 71, kCheckY = 123, kUpgradeX = 335, kUpgradeY = 123;
  const auto answer = [this](const QString& iCaption, const QString& iKey) {
    const QString box = fDisplay.WaitForWindow(iCaption);
    ASSERT_FALSE(box.isEmpty()) << iCaption.toStdString();
    XDoTool({"windowfocus", "--sync", box});
    XDoTool({"key", iKey});
  };

  QProcess utility;
  utility.setProcessEnvironment(fDisplay.Environment());
  utility.start(QStringLiteral(TREVALON_PROGRAM), {"-rootfolder", root, "-mode", "config"});
  ASSERT_TRUE(utility.waitForStarted(10000));
  const QString window = fDisplay.WaitForWindow("Configuration");
  ASSERT_FALSE(window.isEmpty());
  XDoTool({"windowfocus", "--sync", window});
  XDoTool({"type", "--delay", "50", "Databases"});
  Click(window, kRowX, kRowY);
  Click(window, kConfigureX, kConfigureY);
  const QString dialog = fDisplay.WaitForWindow("TrevalonDB \\(local mode\\) Configuration");
  ASSERT_FALSE(dialog.isEmpty());
  Click(dialog, kUpgradePageX, kUpgradePageY);
  Click(dialog, kCheckX, kCheckY);
  // "Your database schema needs to be upgraded."
  answer("^Trevalon Configuration$", "Return");
  Click(dialog, kUpgradeX, kUpgradeY);
  // The backup copy (Yes), its confirmation, Yes to the upgrade (No is the default), the result.
  answer("^Confirmation", "Return");
  answer("^Trevalon Configuration$", "Return");
  answer("^Confirmation", "alt+y");
  answer("^Trevalon Configuration$", "Return");
  EXPECT_EQ(ReadDBSchemaVersion(*TDBConnectionLite::CreateConnection(library, {}, {})), 24);
  EXPECT_EQ(ReadDBSchemaVersion(*TDBConnectionLite::CreateConnection(library + ".16", {}, {})), 16);
  utility.kill();
  utility.waitForFinished(10000);
}
