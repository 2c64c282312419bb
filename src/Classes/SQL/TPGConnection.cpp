#include "Classes/SQL/TPGConnection.h"

#include "Classes/SQL/ESQLError.h"
#include "Classes/SQL/TPGStatement.h"
#include "Classes/SQL/TSQLConnectionString.h"

#include <libpq-fe.h>

#include <vector>

namespace {

// Notices (warnings of the server) are not errors; they do not belong on the program's stderr.
void PGIgnoreNotice(void*, const char*) {}

// libpq's own text ends with a line feed and may name the severity first.
QString PGCleanMessage(const char* iText) {
  QString text = QString::fromUtf8(iText).trimmed();
  for (const char* prefix : {"ERROR:", "FATAL:"})
    if (text.startsWith(QLatin1String(prefix)))
      text = text.mid(static_cast<qsizetype>(qstrlen(prefix))).trimmed();
  return text;
}

}  // namespace

TPGConnection::TPGConnection(const TSQLConnectionString& iSettings) {
  const QByteArray host = iSettings.Value(QStringLiteral("Server"), QStringLiteral("localhost")).toUtf8();
  const QByteArray port = iSettings.Value(QStringLiteral("Port"), QStringLiteral("5432")).toUtf8();
  const QByteArray database = iSettings.Value(QStringLiteral("Database")).toUtf8();
  const QByteArray user = iSettings.Value(QStringLiteral("User_name")).toUtf8();
  const QByteArray password = iSettings.Value(QStringLiteral("Password")).toUtf8();
  const QByteArray timeout = QByteArray::number(iSettings.IntValue(QStringLiteral("LoginTimeout"), 15));
  // ISO dates and exact floats are what the result conversion reads.
  QByteArray options = "-c DateStyle=ISO,YMD -c extra_float_digits=3 -c IntervalStyle=iso_8601";
  const int lockTimeout = iSettings.IntValue(QStringLiteral("LockTimeout"), 0);
  if (lockTimeout > 0) options += " -c lock_timeout=" + QByteArray::number(lockTimeout * 1000);
  std::vector<const char*> keys{"host",   "port", "connect_timeout", "client_encoding", "application_name",
                                "options"};
  std::vector<const char*> values{host.constData(), port.constData(), timeout.constData(),
                                  "UTF8",           "Trevalon",       options.constData()};
  if (!database.isEmpty()) {
    keys.push_back("dbname");
    values.push_back(database.constData());
  }
  if (!user.isEmpty()) {
    keys.push_back("user");
    values.push_back(user.constData());
  }
  if (!password.isEmpty()) {
    keys.push_back("password");
    values.push_back(password.constData());
  }
  keys.push_back(nullptr);
  values.push_back(nullptr);
  fHandle = PQconnectdbParams(keys.data(), values.data(), 0);
  if (PQstatus(fHandle) != CONNECTION_OK) {
    const QString message = PGCleanMessage(PQerrorMessage(fHandle));
    PQfinish(fHandle);
    fHandle = nullptr;
    throw ESQLError(message);
  }
  PQsetNoticeProcessor(fHandle, &PGIgnoreNotice, nullptr);
}

TPGConnection::~TPGConnection() {
  PQfinish(fHandle);
}

QByteArray TPGConnection::NextStatementName() {
  return "trevalon_" + QByteArray::number(++fStatementCount);
}

void TPGConnection::RaiseError(pg_result* iResult) const {
  if (!iResult) throw ESQLError(PGCleanMessage(PQerrorMessage(fHandle)));
  QString message = QString::fromUtf8(PQresultErrorField(iResult, PG_DIAG_MESSAGE_PRIMARY));
  if (message.isEmpty()) message = PGCleanMessage(PQresultErrorMessage(iResult));
  if (const char* detail = PQresultErrorField(iResult, PG_DIAG_MESSAGE_DETAIL))
    message += u'\n' + QString::fromUtf8(detail);
  const QString state = QString::fromLatin1(PQresultErrorField(iResult, PG_DIAG_SQLSTATE));
  PQclear(iResult);
  // 40001: serialization_failure, 40P01: deadlock_detected.
  throw ESQLError(message, 0, state, state == u"40001" || state == u"40P01");
}

void TPGConnection::Execute(const char* iSQL) {
  PGresult* result = PQexec(fHandle, iSQL);
  if (PQresultStatus(result) != PGRES_COMMAND_OK) RaiseError(result);
  PQclear(result);
}

Ref<ISQLPreparedStatement> TPGConnection::PrepareStatement(const QString& iSQL) {
  return MakeRef<TPGStatement>(Ref<TPGConnection>(this),
                               TSQLStatementText(iSQL, QStringLiteral("PG"), msDollar));
}

bool TPGConnection::PingServer() {
  if (PQstatus(fHandle) != CONNECTION_OK) return false;
  // An empty query is answered even inside a failed transaction.
  PGresult* result = PQexec(fHandle, "");
  const bool alive = PQresultStatus(result) == PGRES_EMPTY_QUERY;
  PQclear(result);
  return alive;
}

void TPGConnection::BeginTransaction() {
  switch (fIsolationLevel) {
    case ilUnspecified:
      Execute("BEGIN");
      break;
    case ilDirtyRead:
      Execute("BEGIN ISOLATION LEVEL READ UNCOMMITTED");
      break;
    case ilReadCommitted:
      Execute("BEGIN ISOLATION LEVEL READ COMMITTED");
      break;
    // PostgreSQL's repeatable read is snapshot isolation.
    case ilRepeatableRead:
    case ilSnapshot:
      Execute("BEGIN ISOLATION LEVEL REPEATABLE READ");
      break;
    case ilSerializable:
      Execute("BEGIN ISOLATION LEVEL SERIALIZABLE");
      break;
  }
}

void TPGConnection::CommitTransaction() {
  Execute("COMMIT");
}

void TPGConnection::RollbackTransaction() {
  Execute("ROLLBACK");
}

bool TPGConnection::InTransaction() {
  const PGTransactionStatusType status = PQtransactionStatus(fHandle);
  return status == PQTRANS_INTRANS || status == PQTRANS_INERROR || status == PQTRANS_ACTIVE;
}
