#include "RESTTestClient.h"

#include "support/TestFolders.h"

#include "Classes/Formats/IPersistentStorage.h"
#include "modules/REST/TSimpleAuthAdministration.h"
#include "modules/REST/TSimpleAuthManager.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

class RESTProgramIntegration : public TTempFolderTest {};

// The program with a REST remote in its configuration, as a station runs it (headless): the remote
// comes from the module list through the factory and the instance, and serves while the front end
// runs.
TEST_F(RESTProgramIntegration, TheProgramServesItsConfiguredRESTRemote) {
  const QString root = TempPath("station");
  WriteTempFile("station/config/remote.ini",
                "[Remote0]\r\nType=REST\r\nServerMode=HTTP\r\nPort=0\r\nBindAddress=127.0.0.1\r\n");
  {
    TSimpleAuthManager store(root + "/config/auth.db", "RESTRemote");
    TSimpleAuthAdministration(store).SaveUser({0, "studio", "", true, "GeneralRead,ExecuteCommand"}, "pw");
  }

  QProcess program;
  program.setProcessChannelMode(QProcess::MergedChannels);
  program.start(QStringLiteral(TREVALON_PROGRAM), {"-rootfolder", root, "-mode", "selftest", "SLEEP 60000"});
  QString log;
  int port = 0;
  const QRegularExpression listening("REST remote listening on HTTP port (\\d+)");
  while (port == 0 && program.waitForReadyRead(30000)) {
    log += QString::fromUtf8(program.readAll());
    const QRegularExpressionMatch match = listening.match(log);
    if (match.hasMatch()) port = match.captured(1).toInt();
  }
  ASSERT_NE(port, 0) << qPrintable(log);
  const QString base = QStringLiteral("http://127.0.0.1:%1").arg(port);

  const TTestHTTPReply login =
      PerformTestRequest(FormPost(base + "/auth/token", "grant_type=password&username=studio&password=pw"));
  ASSERT_EQ(login.Status, 200) << login.Body.constData() << qPrintable(login.Error);
  const QString token = JSONBytesToPersistentStorage(login.Body)->AsObject()->FindString("access_token", {});
  TTestHTTPRequest execute = FormPost(base + "/execute", "command=SYSTEMLOG+hello+from+the+web");
  execute.Headers.append(BearerHeader(token));
  EXPECT_EQ(PerformTestRequest(execute).Body.trimmed(), "\"ok\"");

  while (!log.contains("hello from the web") && program.waitForReadyRead(10000))
    log += QString::fromUtf8(program.readAll());
  EXPECT_TRUE(log.contains("\tInformation\thello from the web")) << qPrintable(log);
  program.kill();
  program.waitForFinished(10000);
}
