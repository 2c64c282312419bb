#include "DBServerTestLibrary.h"
#include "RESTTestClient.h"
#include "RESTTestUsers.h"

#include "support/TestFolders.h"
#include "support/TestProcesses.h"

#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/SQL/ISQLConnection.h"
#include "DB/SQL/TDBConnectionLite.h"
#include "modules/REST/TSimpleAuthManager.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <csignal>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

class DBServerProgramIntegration : public TTempFolderTest {};

// The server as a station runs it as a service: "-mode dbserver -headless" on the configured
// library file, the slot's settings from the configuration; a client logs in with curl and lists
// the items, a station plays an item through the server, and the server stops cleanly on SIGTERM.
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
  program.start(QStringLiteral(TREVALON_PROGRAM), {"-rootfolder", root, "-mode", "dbserver", "-headless"});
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

  // A station whose database list names the server plays the library's item through it: the item,
  // its file and the play log all travel over HTTP.
  WriteTempFile("station/config/devices.ini", "[Playback]\r\nDefault=NOAUDIO\r\n");
  WriteTempFile("station/config/database.ini",
                QString("[Database0]\r\nType=DBClient\r\nDatabaseID=%1\r\nHost=127.0.0.1\r\nPort=%2\r\nToken=%3\r\n")
                    .arg(id)
                    .arg(port)
                    .arg(token)
                    .toUtf8());
  WriteTempFile("station/lib.m3u", "#EXTM3U\n#Trevalon ID 1\n");
  QProcess station;
  station.setProcessChannelMode(QProcess::MergedChannels);
  EndWithTheTest(station);
  UseTemporaryFolder(station, TempPath("tmp"));
  station.start(QStringLiteral(TREVALON_PROGRAM),
                {"-rootfolder", TempPath("station"), "-mode", "selftest",
                 "ON AIR;PLAYLIST 1 LOAD " + TempPath("station/lib.m3u") + ";AUTOMATION 1 ON;AUTOMATION 1 PLAY;SLEEP 600000"});
  const Ref<ISQLConnection> library = TDBConnectionLite::CreateConnection(TempPath("server/lib.trdb"), {}, {});
  QString stationLog = ReadOutputUntil(station, [&](const QString&) {
    const Ref<ISQLResultSet> rows =
        library->PrepareStatement("SELECT COUNT(*) FROM playlistlog WHERE item=1")->ExecuteQueryPrepared();
    return rows->Next() && rows->GetInt(1) > 0;
  });
  station.kill();
  station.waitForFinished(30000);
  stationLog += QString::fromUtf8(station.readAll());
  const Ref<ISQLResultSet> logged =
      library->PrepareStatement("SELECT COUNT(*) FROM playlistlog WHERE item=1")->ExecuteQueryPrepared();
  ASSERT_TRUE(logged->Next());
  EXPECT_GT(logged->GetInt(1), 0) << stationLog.toStdString();
  // The token is the station's secret: neither it nor its Base64 form (the URL's password) is logged.
  EXPECT_FALSE(stationLog.contains(token)) << stationLog.toStdString();
  EXPECT_FALSE(stationLog.contains(QString::fromLatin1(token.toLatin1().toBase64()))) << stationLog.toStdString();

  ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
  ASSERT_TRUE(program.waitForFinished(30000));
  log += QString::fromUtf8(program.readAll());
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0) << log.toStdString();
  EXPECT_TRUE(log.contains(QString("Server on port %1 stopped").arg(port))) << log.toStdString();
}

// A port the server cannot listen on (out of range, or taken by another program) is an error of
// the log, and the server ends instead of running on with nothing listening.
TEST_F(DBServerProgramIntegration, APortThatCannotBeBoundEndsTheServerWithAnError) {
  // A port another program listens on, on every address.
  const int taken = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  socklen_t length = sizeof address;
  ASSERT_TRUE(::bind(taken, reinterpret_cast<sockaddr*>(&address), length) == 0 && ::listen(taken, 1) == 0 &&
              ::getsockname(taken, reinterpret_cast<sockaddr*>(&address), &length) == 0);
  const int takenPort = ntohs(address.sin_port);
  const QString id = CreateServedLibrary(TempPath("server/lib.trdb"), TempPath("server/music"));
  WriteTempFile("server/config/database.ini",
                ("[Database0]\r\nType=TrevalonDBLite\r\nDatabaseID=" + id + "\r\nFilename=$DATAFOLDER/lib.trdb\r\n")
                    .toUtf8());
  for (const int port : {99999, -1, takenPort}) {
    SCOPED_TRACE(port);
    WriteTempFile("server/config/dbserver.ini",
                  ("[Database TrevalonDB:" + id + "]\r\nEnabled=on\r\nPort=" + QString::number(port) + "\r\n").toUtf8());
    QProcess program;
    program.setProcessChannelMode(QProcess::MergedChannels);
    EndWithTheTest(program);
    program.start(QStringLiteral(TREVALON_PROGRAM),
                  {"-rootfolder", TempPath("server"), "-mode", "dbserver", "-headless"});
    ASSERT_TRUE(program.waitForFinished(120000));
    const QString log = QString::fromUtf8(program.readAll());
    EXPECT_EQ(program.exitCode(), 1) << log.toStdString();
    const QStringList errors = log.split(u'\n').filter("Error starting server: ");
    ASSERT_EQ(errors.size(), 1) << log.toStdString();
    EXPECT_TRUE(errors[0].contains("\tError\tError starting server: ")) << errors[0].toStdString();
    EXPECT_FALSE(log.contains("Server started")) << log.toStdString();
  }
  ::close(taken);
}

}  // namespace
