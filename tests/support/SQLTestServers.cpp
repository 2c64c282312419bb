#include "support/SQLTestServers.h"

#include "support/LoopbackPorts.h"
#include "support/ServerLog.h"

#include "Classes/SQL/ESQLError.h"
#include "Classes/SQL/SQLConnectionFactory.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

#include <pwd.h>
#include <unistd.h>

namespace {

// The folder of the PostgreSQL server programs, as the installed client library reports it.
QString PostgresBinFolder() {
  QProcess config;
  config.start(QStringLiteral("pg_config"), {QStringLiteral("--bindir")});
  if (!config.waitForFinished(10000) || config.exitCode() != 0) return {};
  return QString::fromLocal8Bit(config.readAllStandardOutput()).trimmed();
}

// The MariaDB server program: in the system's sbin folders or on the PATH.
QString MariaDBServerProgram() {
  const QString found = QStandardPaths::findExecutable(
      QStringLiteral("mariadbd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin")});
  return found.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("mariadbd")) : found;
}

// The folder of a test server: the server user must reach it, which a root's private TMPDIR may not
// allow.
QString NewServerFolder() {
  const QString parent = ::geteuid() == 0 ? QStringLiteral("/tmp") : QDir::tempPath();
  QByteArray pattern = parent.toUtf8() + "/trevalon-sql-XXXXXX";
  return QString::fromUtf8(::mkdtemp(pattern.data()));
}

// One server process run as an unprivileged system user when the tests run as root (the servers
// refuse root), dying with the test program however it ends. Its output goes to server.log in its
// folder, which stays when a test failed while it ran.
class TTestServer {
public:
  TTestServer(const char* iUser, const char* iProgram)
      : fUser(QString::fromLatin1(iUser)),
        fFolder(NewServerFolder()),
        fLog(QString::fromLatin1(iProgram), fFolder + QStringLiteral("/server.log"),
             [this] { return fProcess ? ProcessState(*fProcess) : fLastState; }) {
    GiveToUser(fFolder);
  }
  ~TTestServer() {
    Stop();
    if (!fFolder.isEmpty() && !fLog.KeepAfterFailure()) QDir(fFolder).removeRecursively();
  }

  void Stop() {
    if (!fProcess) return;
    fProcess->terminate();
    if (!fProcess->waitForFinished(30000)) fProcess->kill();
    fProcess->waitForFinished(5000);
    fLastState = ProcessState(*fProcess);
    fProcess.reset();
  }

  const QString& Folder() const { return fFolder; }

  void GiveToUser(const QString& iPath) const {
    if (::geteuid() != 0) return;
    if (const passwd* user = ::getpwnam(fUser.toUtf8().constData()))
      if (::chown(iPath.toUtf8().constData(), user->pw_uid, user->pw_gid) != 0) ADD_FAILURE() << "chown";
  }

  // Program and arguments, wrapped so that they run as the server user.
  QStringList Command(const QString& iProgram, QStringList iArguments) const {
    if (::geteuid() != 0) return QStringList{iProgram} + iArguments;
    return QStringList{QStringLiteral("setpriv"),
                       QStringLiteral("--reuid=") + fUser,
                       QStringLiteral("--regid=") + fUser,
                       QStringLiteral("--init-groups"),
                       QStringLiteral("--pdeathsig=TERM"),
                       QStringLiteral("--"),
                       iProgram} +
           iArguments;
  }

  bool Run(const QString& iProgram, const QStringList& iArguments, QString& oOutput) const {
    const QStringList command = Command(iProgram, iArguments);
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(command.first(), command.mid(1));
    const bool finished = process.waitForFinished(120000);
    oOutput = QString::fromLocal8Bit(process.readAll());
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
  }

  void Start(const QString& iProgram, const QStringList& iArguments) {
    const QStringList command = Command(iProgram, iArguments);
    fProcess = std::make_unique<QProcess>();
    fProcess->setProcessChannelMode(QProcess::MergedChannels);
    // Appended: a start on another port keeps what the one before said.
    fProcess->setStandardOutputFile(fFolder + QStringLiteral("/server.log"), QIODevice::Append);
    fProcess->start(command.first(), command.mid(1));
    fProcess->waitForStarted(10000);
  }

  // Polls until the server accepts connections; false (with the last error) after 60 s or when
  // the server ended. iIdentitySQL names the server's data folder, which must be ours: a server of
  // another test program that won a race for the port is not.
  bool WaitUntilReady(const QString& iConnectionString, const QString& iIdentitySQL, QString& oError) {
    for (int attempt = 0; attempt < 1200; ++attempt) {
      try {
        const auto rows =
            CreateSQLConnection(iConnectionString)->PrepareStatement(iIdentitySQL)->ExecuteQueryPrepared();
        if (rows->First() && rows->GetString(1).startsWith(fFolder)) return true;
        oError = QStringLiteral("Another server answers on the port");
        break;
      } catch (const ESQLError& error) {
        oError = error.Message();
      }
      if (fProcess && fProcess->state() == QProcess::NotRunning) break;
      QThread::msleep(50);
    }
    Stop();
    oError += QStringLiteral("\n") + TServerLog::Tail(fFolder + QStringLiteral("/server.log"));
    return false;
  }

private:
  QString fUser;
  QString fFolder;
  TServerLog fLog;
  std::unique_ptr<QProcess> fProcess;
  QString fLastState = QStringLiteral("not started");
};

struct TRunningServer {
  std::unique_ptr<TTestServer> Server;
  QString AdminConnection;  // connects to a database that always exists
  QString BaseConnection;   // without Database
  QString Error;            // why it did not start
  int Databases = 0;
};

// Stops the servers when the test program ends.
class TSQLServerEnvironment : public ::testing::Environment {
public:
  void TearDown() override {
    PostgreSQL.Server.reset();
    MariaDB.Server.reset();
  }
  TRunningServer PostgreSQL;
  TRunningServer MariaDB;
};

TSQLServerEnvironment& Servers() {
  static TSQLServerEnvironment* environment =
      static_cast<TSQLServerEnvironment*>(::testing::AddGlobalTestEnvironment(new TSQLServerEnvironment));
  return *environment;
}

void StartPostgreSQL(TRunningServer& ioServer) {
  ioServer.Server = std::make_unique<TTestServer>("postgres", "postgres");
  TTestServer& server = *ioServer.Server;
  const QString bin = PostgresBinFolder();
  if (bin.isEmpty() || !QFile::exists(bin + QStringLiteral("/postgres"))) {
    ioServer.Error = QStringLiteral(
                         "The PostgreSQL server is not installed (pg_config --bindir gives \"%1\"; "
                         "scripts/install-deps installs it)")
                         .arg(bin);
    return;
  }
  const QString data = server.Folder() + QStringLiteral("/data");
  QString output;
  if (!server.Run(bin + QStringLiteral("/initdb"),
                  {QStringLiteral("-D"), data, QStringLiteral("-U"), QStringLiteral("trevalon"),
                   QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-E"),
                   QStringLiteral("UTF8"), QStringLiteral("--locale=C"), QStringLiteral("--no-sync")},
                  output)) {
    ioServer.Error = QStringLiteral("initdb failed: ") + output;
    return;
  }
  // Another program may take the port between choosing and binding it: then try another one.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int port = FreeLoopbackPort();
    server.Start(bin + QStringLiteral("/postgres"),
                 {QStringLiteral("-D"), data, QStringLiteral("-p"), QString::number(port),
                  QStringLiteral("-k"), server.Folder(), QStringLiteral("-c"),
                  QStringLiteral("listen_addresses=127.0.0.1"), QStringLiteral("-c"),
                  QStringLiteral("fsync=off"), QStringLiteral("-c"), QStringLiteral("full_page_writes=off"),
                  QStringLiteral("-c"), QStringLiteral("synchronous_commit=off")});
    ioServer.BaseConnection =
        QStringLiteral("DriverID=PG;Server=127.0.0.1;Port=%1;User_name=trevalon;Password=").arg(port);
    ioServer.AdminConnection = ioServer.BaseConnection + QStringLiteral(";Database=postgres");
    if (server.WaitUntilReady(ioServer.AdminConnection, QStringLiteral("SHOW data_directory"),
                              ioServer.Error))
      return;
  }
  ioServer.AdminConnection.clear();
}

void StartMariaDB(TRunningServer& ioServer) {
  ioServer.Server = std::make_unique<TTestServer>("mysql", "mariadbd");
  TTestServer& server = *ioServer.Server;
  const QString program = MariaDBServerProgram();
  if (program.isEmpty()) {
    ioServer.Error = QStringLiteral("The MariaDB server is not installed (scripts/install-deps installs it)");
    return;
  }
  const QString data = server.Folder() + QStringLiteral("/data");
  // Its temporary tables in a folder of its own: in the machine's /tmp, shared with every other
  // process, one was once deleted under a running query.
  const QString temporary = server.Folder() + QStringLiteral("/tmp");
  for (const QString& folder : {data, temporary}) {
    QDir().mkpath(folder);
    server.GiveToUser(folder);
  }
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int port = FreeLoopbackPort();
    // Without grant tables the server needs no installed system database and accepts any login.
    server.Start(
        program,
        {QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + data,
         QStringLiteral("--tmpdir=") + temporary,
         QStringLiteral("--port=") + QString::number(port), QStringLiteral("--bind-address=127.0.0.1"),
         QStringLiteral("--socket=") + server.Folder() + QStringLiteral("/mysqld.sock"),
         QStringLiteral("--pid-file=") + server.Folder() + QStringLiteral("/mysqld.pid"),
         QStringLiteral("--skip-grant-tables"), QStringLiteral("--skip-log-bin"),
         QStringLiteral("--innodb-buffer-pool-size=16M"), QStringLiteral("--innodb-log-file-size=8M"),
         QStringLiteral("--innodb-flush-log-at-trx-commit=0"),
         QStringLiteral("--character-set-server=utf8mb4")});
    ioServer.BaseConnection =
        QStringLiteral("DriverID=MySQL;Server=127.0.0.1;Port=%1;User_name=root;Password=;ReadTimeout=60")
            .arg(port);
    ioServer.AdminConnection = ioServer.BaseConnection;
    if (server.WaitUntilReady(ioServer.AdminConnection, QStringLiteral("SELECT @@datadir"), ioServer.Error))
      return;
  }
  ioServer.AdminConnection.clear();
}

QString FreshDatabase(TRunningServer& ioServer, void (*iStart)(TRunningServer&)) {
  if (!ioServer.Server) iStart(ioServer);
  if (ioServer.AdminConnection.isEmpty()) {
    ADD_FAILURE() << "The test server did not start: " << ioServer.Error.toStdString();
    return {};
  }
  const QString name = QStringLiteral("test%1").arg(++ioServer.Databases);
  CreateSQLConnection(ioServer.AdminConnection)
      ->PrepareStatement(QStringLiteral("CREATE DATABASE ") + name)
      ->ExecuteUpdatePrepared();
  return ioServer.BaseConnection + QStringLiteral(";Database=") + name;
}

}  // namespace

QString TSQLTestServers::PostgreSQL() {
  return FreshDatabase(Servers().PostgreSQL, &StartPostgreSQL);
}

QString TSQLTestServers::MariaDB() {
  return FreshDatabase(Servers().MariaDB, &StartMariaDB);
}
