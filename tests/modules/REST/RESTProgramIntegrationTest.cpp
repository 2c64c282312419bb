#include "RESTTestClient.h"

#include "support/TestFolders.h"
#include "support/TestProcesses.h"

#include "Classes/Formats/IPersistentStorage.h"
#include "modules/REST/TSimpleAuthAdministration.h"
#include "modules/REST/TSimpleAuthManager.h"

#include <QDir>
#include <QProcess>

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
  QString log = ReadOutputUntil(program, [](const QString& iLog) { return RESTListeningPort(iLog) != 0; });
  const int port = RESTListeningPort(log);
  ASSERT_NE(port, 0) << qPrintable(log);
  const QString base = QStringLiteral("http://127.0.0.1:%1").arg(port);

  const TTestHTTPReply login =
      PerformTestRequest(FormPost(base + "/auth/token", "grant_type=password&username=studio&password=pw"));
  ASSERT_EQ(login.Status, 200) << login.Body.constData() << qPrintable(login.Error);
  const QString token = JSONBytesToPersistentStorage(login.Body)->AsObject()->FindString("access_token", {});
  TTestHTTPRequest execute = FormPost(base + "/execute", "command=SYSTEMLOG+hello+from+the+web");
  execute.Headers.append(BearerHeader(token));
  EXPECT_EQ(PerformTestRequest(execute).Body.trimmed(), "\"ok\"");

  log += ReadOutputUntil(program, [](const QString& iLog) { return iLog.contains("hello from the web"); });
  EXPECT_TRUE(log.contains("\tInformation\thello from the web")) << qPrintable(log);
  program.kill();
  program.waitForFinished(10000);
}
