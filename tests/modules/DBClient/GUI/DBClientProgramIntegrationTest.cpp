#include "DBServerTestLibrary.h"
#include "RESTTestUsers.h"

#include "support/TProgramWindowTest.h"
#include "support/TestProcesses.h"

#include "Classes/Config/TMemIniFile.h"
#include "Classes/SQL/ISQLConnection.h"
#include "Classes/SQL/ISQLPreparedStatement.h"
#include "Classes/SQL/ISQLResultSet.h"
#include "DB/SQL/TDBConnectionLite.h"
#include "modules/REST/TSimpleAuthManager.h"

#include <QPoint>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <csignal>

#include <memory>

// A station joins a database server as its operator would: the server runs headless on a library
// file, the configuration utility under a virtual X server adds the connection on the "Databases"
// page and signs in, and the station then plays the library's item through the connection saved.
// With TREVALON_SCREENSHOT set, the connection's dialog is photographed there before OK.
class DBClientProgramIntegration : public TProgramWindowTest {
protected:
  void Click(const QString& iWindow, int iX, int iY) const {
    fDisplay.XDoTool(
        {"mousemove", "--window", iWindow, "--sync", QString::number(iX), QString::number(iY), "click", "1"});
  }
  void Type(const QString& iText) const { fDisplay.XDoTool({"type", "--delay", "50", iText}); }
  // Replaces the text of the field at the position.
  void Fill(const QString& iWindow, int iX, int iY, const QString& iText) const {
    Click(iWindow, iX, iY);
    fDisplay.XDoTool({"key", "ctrl+a", "BackSpace"});
    Type(iText);
  }
};

TEST_F(DBClientProgramIntegration, AConnectionSignedInOnTheDatabasesPagePlaysTheServersItem) {
  ASSERT_FALSE(fDisplay.Display().isEmpty()) << "Xvfb did not start";
  // The server: the library with its one item, the slot on a free port, the user "studio".
  const QString server = TempPath("server");
  const QString id = CreateServedLibrary(server + "/lib.trdb", server + "/music");
  WriteTempFile("server/config/database.ini",
                ("[Database0]\r\nType=TrevalonDBLite\r\nDatabaseID=" + id + "\r\nFilename=$DATAFOLDER/lib.trdb\r\n")
                    .toUtf8());
  WriteTempFile("server/config/dbserver.ini",
                ("[Database TrevalonDB:" + id + "]\r\nEnabled=on\r\nPort=0\r\n").toUtf8());
  {
    TSimpleAuthManager store(server + "/config/auth.db", "DBServer_TrevalonDB:" + id);
    AddTestUser(store, "studio", "pw", R"({"UserLevel":"DJ"})");
  }
  QProcess program;
  program.setProcessChannelMode(QProcess::MergedChannels);
  EndWithTheTest(program);
  program.start(QStringLiteral(TREVALON_PROGRAM), {"-rootfolder", server, "-mode", "dbserver", "-headless"});
  const QRegularExpression started("HTTP Server started on port (\\d+)");
  const QString log = ReadOutputUntil(program, [&](const QString& iLog) { return started.match(iLog).hasMatch(); });
  const int port = started.match(log).captured(1).toInt();
  ASSERT_NE(port, 0) << log.toStdString();

  // Where the page's Add arrow is; the dialog's host and port fields and its "Sign in..." button; the
  // dialog's OK and the utility's Save, counted from their windows' bottom-right corners.
  constexpr int kAddArrowX = 350, kAddArrowY = 30;
  constexpr int kHostX = 330, kHostY = 84, kPortX = 320, kPortY = 112, kSignInX = 202, kSignInY = 283;
  constexpr int kDialogOkLeft = 206, kDialogOkUp = 21, kSaveLeft = 138, kSaveUp = 23;

  const QString station = TempPath("station");
  const std::unique_ptr<QProcess> utility = StartProgram({"-rootfolder", station, "-mode", "config"});
  const QString window = WaitForWindow("Configuration");
  ASSERT_FALSE(window.isEmpty());
  fDisplay.XDoTool({"windowfocus", "--sync", window});
  // The tree finds the page by its name.
  Type("Databases");
  const QStringList before = ProgramWindows();
  Click(window, kAddArrowX, kAddArrowY);
  // The menu is a window of its own.
  QString menu;
  ASSERT_TRUE(WaitUntil([&] {
    for (const QString& shown : ProgramWindows())
      if (!before.contains(shown)) menu = shown;
    return !menu.isEmpty();
  })) << "the Add menu did not open";
  // The client is the kind before the last one (the scheduling server's): the first Up picks the
  // last entry.
  fDisplay.XDoTool({"key", "--delay", "150", "Up", "Up", "Return"});
  const QString dialog = WaitForWindow("TrevalonDB \\(Internet Client\\) Configuration");
  ASSERT_FALSE(dialog.isEmpty());
  Fill(dialog, kHostX, kHostY, "127.0.0.1");
  Fill(dialog, kPortX, kPortY, QString::number(port));
  Click(dialog, kSignInX, kSignInY);
  // The sign-in dialog opens on the login's field.
  const QString signIn = WaitForWindow("^Sign In");
  ASSERT_FALSE(signIn.isEmpty());
  fDisplay.XDoTool({"windowfocus", "--sync", signIn});
  Type("studio");
  fDisplay.XDoTool({"key", "Tab"});
  Type("pw");
  fDisplay.XDoTool({"key", "Return"});
  ASSERT_TRUE(WaitUntil([&] { return Windows("^Sign In").isEmpty(); }));
  if (const QByteArray picture = qgetenv("TREVALON_SCREENSHOT"); !picture.isEmpty()) {
    EXPECT_TRUE(Grab(dialog, QString::fromLocal8Bit(picture)));
  }
  const QPoint ok = fDisplay.FromBottomRight(dialog, kDialogOkLeft, kDialogOkUp);
  Click(dialog, ok.x(), ok.y());
  // Saved without a database ID, the connection offers to fetch it from the server: Yes.
  const QString question = WaitForWindow("^Confirmation");
  ASSERT_FALSE(question.isEmpty());
  fDisplay.XDoTool({"windowfocus", "--sync", question});
  fDisplay.XDoTool({"key", "alt+y"});
  ASSERT_TRUE(WaitUntil([&] { return Windows("TrevalonDB \\(Internet Client\\) Configuration").isEmpty(); }));
  const QPoint save = fDisplay.FromBottomRight(window, kSaveLeft, kSaveUp);
  Click(window, save.x(), save.y());
  ASSERT_TRUE(EndsWithin(*utility, kProgramWaitMs)) << "the utility did not close";
  ASSERT_EQ(utility->exitCode(), 0) << utility->readAllStandardError().toStdString();

  const TMemIniFile databases(station + "/config/database.ini");
  bool found = false;
  EXPECT_EQ(databases.ReadRaw("Database0", "Type", found), "DBClient") << databases.ToText().toStdString();
  EXPECT_EQ(databases.ReadRaw("Database0", "DatabaseID", found), id);
  EXPECT_EQ(databases.ReadRaw("Database0", "Host", found), "127.0.0.1");
  EXPECT_EQ(databases.ReadRaw("Database0", "Port", found), QString::number(port));
  EXPECT_FALSE(databases.ReadRaw("Database0", "Token", found).isEmpty());

  // The station plays the item through the saved connection; the server logs it in the library.
  WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
  WriteTempFile("station/lib.m3u", "#EXTM3U\n#Trevalon ID 1\n");
  QProcess player;
  player.setProcessChannelMode(QProcess::MergedChannels);
  UseTemporaryFolder(player, TempPath("tmp"));
  EndWithTheTest(player);
  player.start(QStringLiteral(TREVALON_PROGRAM),
               {"-rootfolder", station, "-mode", "selftest",
                "ON AIR;PLAYLIST 1 LOAD " + station + "/lib.m3u;AUTOMATION 1 ON;AUTOMATION 1 PLAY;SLEEP 600000"});
  const Ref<ISQLConnection> library = TDBConnectionLite::CreateConnection(server + "/lib.trdb", {}, {});
  const auto played = [&] {
    const Ref<ISQLResultSet> rows =
        library->PrepareStatement("SELECT COUNT(*) FROM playlistlog WHERE item=1")->ExecuteQueryPrepared();
    return rows->Next() && rows->GetInt(1) > 0;
  };
  const QString playerLog = ReadOutputUntil(player, [&](const QString&) { return played(); });
  EXPECT_TRUE(played()) << playerLog.toStdString();
  player.kill();
  player.waitForFinished(30000);
  ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
  EXPECT_TRUE(program.waitForFinished(30000));
}
