/*
 * Owns one client handle from connecting to closing and sends the connection's own SQL, session
 * settings and transaction control, through Execute, which turns a failure into an ESQLError.
 * Prepared statements work on the same handle and hold a reference to the connection. Whether a
 * transaction is open is not recorded here but taken from the status the server reported last.
 */
#include "Classes/SQL/TMySQLConnection.h"

#include "Classes/SQL/ESQLError.h"
#include "Classes/SQL/TMySQLStatement.h"
#include "Classes/SQL/TSQLConnectionString.h"

#include <mysql.h>
#include <mysqld_error.h>

TMySQLConnection::TMySQLConnection(const TSQLConnectionString& iSettings) {
  fHandle = mysql_init(nullptr);
  if (!fHandle) throw ESQLError(QStringLiteral("Out of memory"));
  const unsigned int timeout =
      static_cast<unsigned int>(iSettings.IntValue(QStringLiteral("LoginTimeout"), 15));
  // The options take effect in mysql_real_connect, so they are all set between mysql_init and that
  // call.
  mysql_options(fHandle, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
  // A server that stopped answering (its machine gone, the network cut, the process stuck) fails
  // the statement after these times instead of holding its thread for good.
  const auto readTimeout = static_cast<unsigned int>(iSettings.IntValue(QStringLiteral("ReadTimeout"), 120));
  const auto writeTimeout = static_cast<unsigned int>(iSettings.IntValue(QStringLiteral("WriteTimeout"), 30));
  mysql_options(fHandle, MYSQL_OPT_READ_TIMEOUT, &readTimeout);
  mysql_options(fHandle, MYSQL_OPT_WRITE_TIMEOUT, &writeTimeout);
  // The statements and results are converted with toUtf8 and fromUtf8, so the session must use
  // full UTF-8, four-byte characters included.
  mysql_options(fHandle, MYSQL_SET_CHARSET_NAME, "utf8mb4");
  const QString server = iSettings.Value(QStringLiteral("Server"), QStringLiteral("localhost"));
  // A server such as "/run/mysqld/mysqld.sock" is passed as the socket with a null host; "db1" is
  // passed as the host with a null socket.
  const bool socket = server.startsWith(u'/');
  const QByteArray host = server.toUtf8();
  const QByteArray database = iSettings.Value(QStringLiteral("Database")).toUtf8();
  const QByteArray user = iSettings.Value(QStringLiteral("User_name")).toUtf8();
  const QByteArray password = iSettings.Value(QStringLiteral("Password")).toUtf8();
  const auto port = static_cast<unsigned int>(iSettings.IntValue(QStringLiteral("Port"), 3306));
  // An empty database name is passed as null, which selects no default database. With
  // CLIENT_FOUND_ROWS, an UPDATE that matches 5 rows and changes 2 reports 5.
  if (!mysql_real_connect(fHandle, socket ? nullptr : host.constData(), user.constData(),
                          password.constData(), database.isEmpty() ? nullptr : database.constData(), port,
                          socket ? host.constData() : nullptr, CLIENT_FOUND_ROWS)) {
    // The message and code live in the handle, so they are read before it is closed. It is closed
    // here because the destructor does not run when the constructor throws.
    const QString message = QString::fromUtf8(mysql_error(fHandle));
    const int code = static_cast<int>(mysql_errno(fHandle));
    mysql_close(fHandle);
    fHandle = nullptr;
    throw ESQLError(message, code);
  }
  const int lockTimeout = iSettings.IntValue(QStringLiteral("LockTimeout"), 0);
  if (lockTimeout > 0)
    Execute(
        QByteArray("SET SESSION innodb_lock_wait_timeout = " + QByteArray::number(lockTimeout)).constData());
}

TMySQLConnection::~TMySQLConnection() {
  mysql_close(fHandle);
}

void TMySQLConnection::RaiseError() const {
  const unsigned int code = mysql_errno(fHandle);
  // The last argument is true only for a deadlock or an expired lock wait.
  throw ESQLError(QString::fromUtf8(mysql_error(fHandle)), static_cast<int>(code),
                  QString::fromLatin1(mysql_sqlstate(fHandle)),
                  code == ER_LOCK_DEADLOCK || code == ER_LOCK_WAIT_TIMEOUT);
}

void TMySQLConnection::Execute(const char* iSQL) {
  if (mysql_query(fHandle, iSQL) != 0) RaiseError();
  // Statements of the connection itself return no rows; drop any the server sent.
  if (MYSQL_RES* result = mysql_store_result(fHandle)) mysql_free_result(result);
}

Ref<ISQLPreparedStatement> TMySQLConnection::PrepareStatement(const QString& iSQL) {
  return MakeRef<TMySQLStatement>(Ref<TMySQLConnection>(this),
                                  TSQLStatementText(iSQL, QStringLiteral("MySQL"), msQuestion));
}

bool TMySQLConnection::PingServer() {
  return mysql_ping(fHandle) == 0;
}

void TMySQLConnection::BeginTransaction() {
  // SET TRANSACTION without SESSION applies to the next transaction only, so the level is sent
  // again each time, and before START TRANSACTION.
  switch (fIsolationLevel) {
    case ilUnspecified:
      Execute("START TRANSACTION");
      return;
    case ilDirtyRead:
      Execute("SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED");
      break;
    case ilReadCommitted:
      Execute("SET TRANSACTION ISOLATION LEVEL READ COMMITTED");
      break;
    case ilRepeatableRead:
      Execute("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ");
      break;
    case ilSnapshot:
      // The server honours WITH CONSISTENT SNAPSHOT only under REPEATABLE READ. It fixes the
      // snapshot at the start instead of at the first read.
      Execute("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ");
      Execute("START TRANSACTION WITH CONSISTENT SNAPSHOT");
      return;
    case ilSerializable:
      Execute("SET TRANSACTION ISOLATION LEVEL SERIALIZABLE");
      break;
  }
  Execute("START TRANSACTION");
}

void TMySQLConnection::CommitTransaction() {
  Execute("COMMIT");
}

void TMySQLConnection::RollbackTransaction() {
  Execute("ROLLBACK");
}

bool TMySQLConnection::InTransaction() {
  unsigned int status = 0;
  // Reads the flags the client library kept from the last reply, without asking the server. A
  // failed call counts as no transaction.
  if (mariadb_get_infov(fHandle, MARIADB_CONNECTION_SERVER_STATUS, &status) != 0) return false;
  return (status & SERVER_STATUS_IN_TRANS) != 0;
}
