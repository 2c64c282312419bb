/*
 * Runs the real program in its dbserver mode on a virtual display and checks from outside that its
 * window starts and stops a server on a loopback port. Each test first lays out a data folder with
 * a library, a database list and a port, then starts the program on it and watches window titles,
 * the port and the exit status. One test works the window by keys and logs in over HTTP; the other
 * ends the process with a signal.
 */
#include "DBServerTestLibrary.h"
#include "RESTTestClient.h"
#include "RESTTestUsers.h"

#include "support/LoopbackPorts.h"
#include "support/TProgramWindowTest.h"
#include "support/TestProcesses.h"

#include "Classes/Formats/IPersistentStorage.h"
#include "modules/REST/TSimpleAuthManager.h"

#include <QFile>

#include <gtest/gtest.h>

#include <csignal>

#include <memory>

// The server window as an operator works it: the real program under a virtual X server on a
// station whose database list names one local library.
class DBServerWindowIntegration : public TProgramWindowTest {};

TEST_F(DBServerWindowIntegration, TheOperatorEnablesTheServerAndClosesTheWindow) {
  ASSERT_FALSE(fDisplay.Display().isEmpty()) << "Xvfb did not start";
  const QString root = TempPath("server");
  const QString id = CreateServedLibrary(root + "/lib.trdb", root + "/music");
  const int port = FreeLoopbackPort();
  // The same id stands in this list, in the section name of dbserver.ini and in the name the user
  // store is opened with, so the three must agree.
  WriteTempFile("server/config/database.ini",
                ("[Database0]\r\nType=TrevalonDBLite\r\nDatabaseID=" + id + "\r\nFilename=$DATAFOLDER/lib.trdb\r\n")
                    .toUtf8());
  // No Enabled entry is written, so the port must still be closed when the window appears.
  WriteTempFile("server/config/dbserver.ini",
                QString("[Database TrevalonDB:%1]\r\nPort=%2\r\n").arg(id).arg(port).toUtf8());
  {
    // The block destroys the store before the program starts on the same folder.
    TSimpleAuthManager store(root + "/config/auth.db", "DBServer_TrevalonDB:" + id);
    AddTestUser(store, "studio", "pw", R"({"UserLevel":"DJ"})");
  }

  const std::unique_ptr<QProcess> program = StartProgram({"-rootfolder", root, "-mode", "dbserver"});
  // The only library needs no login: no dialog comes before the window.
  const QString window = WaitForWindow("^TrevalonDB Server - ");
  ASSERT_FALSE(window.isEmpty()) << program->readAllStandardError().toStdString();
  EXPECT_FALSE(Listening(port));
  // Keys go to whatever has the focus, so --sync waits until the window has it.
  fDisplay.XDoTool({"windowfocus", "--sync", window});
  // "Enable server" has the focus.
  fDisplay.XDoTool({"key", "space"});
  // The port opens some time after the key press, hence the polling.
  ASSERT_TRUE(WaitUntil([&] { return Listening(port); })) << program->readAllStandardError().toStdString();

  const QString base = QString("http://127.0.0.1:%1").arg(port);
  const TTestHTTPReply login =
      PerformTestRequest(FormPost(base + "/auth/token", "grant_type=password&username=studio&password=pw"));
  ASSERT_EQ(login.Status, 200) << login.Body.constData();
  TTestHTTPRequest items;
  items.URL = base + "/api/v1/items?limit=50";
  items.Headers.append(
      BearerHeader(JSONBytesToPersistentStorage(login.Body)->AsObject()->FindString("access_token", {})));
  const TTestHTTPReply reply = PerformTestRequest(items);
  EXPECT_EQ(reply.Status, 200) << reply.Body.constData();
  EXPECT_TRUE(reply.Body.contains("\"Tone\"")) << reply.Body.constData();
  // The picture is optional, but once the variable names a file, a failed grab fails the test.
  if (const QByteArray picture = qgetenv("TREVALON_SCREENSHOT"); !picture.isEmpty()) {
    EXPECT_TRUE(Grab(window, QString::fromLocal8Bit(picture)));
  }

  RequestClose(window);
  // With the server running, closing brings up a question, and the program ends only after alt+y.
  const QString question = WaitForWindow("Confirmation");
  ASSERT_FALSE(question.isEmpty());
  fDisplay.XDoTool({"windowfocus", "--sync", question});
  fDisplay.XDoTool({"key", "alt+y"});
  ASSERT_TRUE(EndsWithin(*program, kProgramWaitMs));
  EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program->exitCode(), 0) << program->readAllStandardError().toStdString();
  EXPECT_FALSE(Listening(port));
  // Read after the process has ended. The file written above had no Enabled entry, so the program
  // itself must have saved it.
  QFile settings(root + "/config/dbserver.ini");
  ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
  EXPECT_TRUE(settings.readAll().contains("Enabled=on"));
}

// A service manager's SIGTERM closes the window without the questions, and the server stops.
TEST_F(DBServerWindowIntegration, SIGTERMClosesTheWindowWithoutAsking) {
  ASSERT_FALSE(fDisplay.Display().isEmpty()) << "Xvfb did not start";
  const QString root = TempPath("server");
  const QString id = CreateServedLibrary(root + "/lib.trdb", root + "/music");
  const int port = FreeLoopbackPort();
  WriteTempFile("server/config/database.ini",
                ("[Database0]\r\nType=TrevalonDBLite\r\nDatabaseID=" + id + "\r\nFilename=$DATAFOLDER/lib.trdb\r\n")
                    .toUtf8());
  // Enabled=on starts the server without a key press.
  WriteTempFile("server/config/dbserver.ini",
                QString("[Database TrevalonDB:%1]\r\nEnabled=on\r\nPort=%2\r\n").arg(id).arg(port).toUtf8());
  WriteTempFile("server/config/passwords.ini", "[Passwords]\r\nShutdown=base64:c2VjcmV0\r\n");
  const std::unique_ptr<QProcess> program = StartProgram({"-rootfolder", root, "-mode", "dbserver"});
  ASSERT_FALSE(WaitForWindow("^TrevalonDB Server - ").isEmpty()) << program->readAllStandardError().toStdString();
  // The signal must meet a running server, otherwise the closed port at the end would prove
  // nothing.
  ASSERT_TRUE(WaitUntil([&] { return Listening(port); }));
  ::kill(static_cast<pid_t>(program->processId()), SIGTERM);
  // Nothing here answers a dialog, so one that waited for the operator would run into this limit.
  ASSERT_TRUE(EndsWithin(*program, kProgramWaitMs));
  // A process killed by an unhandled SIGTERM would be reported as CrashExit, so this shows that
  // the program shut itself down.
  EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program->exitCode(), 0) << program->readAllStandardError().toStdString();
  EXPECT_FALSE(Listening(port));
}
