#include "DBServerTestLibrary.h"
#include "RESTTestClient.h"
#include "RESTTestUsers.h"

#include "support/TestFolders.h"
#include "support/TestProcesses.h"

#include "Classes/Formats/IPersistentStorage.h"
#include "modules/REST/TSimpleAuthManager.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <csignal>

namespace {

class DBServerProgramIntegration : public TTempFolderTest {};

// The server as a station runs it: "-mode dbserver" on the configured library file, the slot's
// settings from the configuration; a client logs in with curl, lists the items, and the server
// stops cleanly on SIGTERM.
TEST_F(DBServerProgramIntegration, TheProgramServesTheConfiguredLibrary) {
  const QString root = TempPath("server");
  const QString id = CreateServedLibrary(TempPath("server/lib.trdb"), TempPath("server/music"));
  WriteTempFile("server/config/database.ini",
                ("[Database0]\r\nType=TrevalonDBLite\r\nDatabaseID=" + id + "\r\nFilename=$DATAFOLDER/lib.trdb\r\n")
                    .toUtf8());
  WriteTempFile("server/config/dbserver.ini",
                ("[Database TrevalonDB:" + id + "]\r\nEnabled=on\r\nPort=0\r\nMaxCachedConnections=2\r\n").toUtf8());
  {
    TSimpleAuthManager store(root + "/config/auth.db", "DBServer_TrevalonDB:" + id);
    AddTestUser(store, "studio", "pw", R"({"UserLevel":"DJ"})");
  }

  QProcess program;
  program.setProcessChannelMode(QProcess::MergedChannels);
  EndWithTheTest(program);
  program.start(QStringLiteral(TREVALON_PROGRAM), {"-rootfolder", root, "-mode", "dbserver"});
  const QRegularExpression started("HTTP Server started on port (\\d+)");
  QString log = ReadOutputUntil(program, [&](const QString& iLog) { return started.match(iLog).hasMatch(); });
  const int port = started.match(log).captured(1).toInt();
  ASSERT_NE(port, 0) << log.toStdString();
  const QString base = QStringLiteral("http://127.0.0.1:%1").arg(port);

  const TTestHTTPReply login =
      PerformTestRequest(FormPost(base + "/auth/token", "grant_type=password&username=studio&password=pw"));
  ASSERT_EQ(login.Status, 200) << login.Body.constData();
  const QString token = JSONBytesToPersistentStorage(login.Body)->AsObject()->FindString("access_token", {});
  TTestHTTPRequest items;
  items.URL = base + "/api/v1/items?limit=50";
  items.Headers.append(BearerHeader(token));
  const TTestHTTPReply reply = PerformTestRequest(items);
  EXPECT_EQ(reply.Status, 200) << reply.Body.constData();
  EXPECT_TRUE(reply.Body.contains("\"Tone\"")) << reply.Body.constData();

  ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
  ASSERT_TRUE(program.waitForFinished(30000));
  log += QString::fromUtf8(program.readAll());
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0) << log.toStdString();
  EXPECT_TRUE(log.contains(QString("Server on port %1 stopped").arg(port))) << log.toStdString();
}

}  // namespace
