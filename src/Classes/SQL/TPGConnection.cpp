#include "Classes/SQL/TPGConnection.h"

#include "Classes/SQL/PGResultRows.h"
#include "Classes/SQL/TPGPendingRows.h"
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
  throw ErrorOf(iResult);
}

ESQLError TPGConnection::ErrorOf(pg_result* iResult) const {
  if (!iResult) return ESQLError(PGCleanMessage(PQerrorMessage(fHandle)));
  QString message = QString::fromUtf8(PQresultErrorField(iResult, PG_DIAG_MESSAGE_PRIMARY));
  if (message.isEmpty()) message = PGCleanMessage(PQresultErrorMessage(iResult));
  if (const char* detail = PQresultErrorField(iResult, PG_DIAG_MESSAGE_DETAIL))
    message += u'\n' + QString::fromUtf8(detail);
  const QString state = QString::fromLatin1(PQresultErrorField(iResult, PG_DIAG_SQLSTATE));
  PQclear(iResult);
  // 40001: serialization_failure, 40P01: deadlock_detected.
  return ESQLError(message, 0, state, state == u"40001" || state == u"40P01");
}

bool TPGConnection::InBatch() const {
  return PQpipelineStatus(fHandle) != PQ_PIPELINE_OFF;
}

void TPGConnection::StartBatch() {
  if (!InBatch() && PQenterPipelineMode(fHandle) != 1) RaiseError(nullptr);
}

PGresult* TPGConnection::ReadSent() {
  PGresult* result = PQgetResult(fHandle);
  // A command's results end with a null.
  if (result)
    while (PGresult* more = PQgetResult(fHandle)) PQclear(more);
  return result;
}

bool TPGConnection::Deliver(TPGPendingRows* iRows, PGresult* iResult) {
  const ExecStatusType status = iResult ? PQresultStatus(iResult) : PGRES_FATAL_ERROR;
  if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) {
    if (iRows) iRows->Arrive(ReadPGRows(iResult));
    PQclear(iResult);
    return true;
  }
  // The commands after a failed one were not run (PGRES_PIPELINE_ABORTED): its error is theirs.
  if (status == PGRES_PIPELINE_ABORTED && fBatchError)
    PQclear(iResult);
  else if (ESQLError error = ErrorOf(iResult); !fBatchError)
    fBatchError = std::move(error);
  if (iRows) iRows->Fail(*fBatchError);
  return false;
}

void TPGConnection::FinishBatch(PGresult** oLast) {
  if (!InBatch()) return;
  PQpipelineSync(fHandle);
  while (!fSent.empty()) {
    TPGPendingRows* rows = fSent.front();
    fSent.pop_front();
    Deliver(rows, ReadSent());
  }
  if (oLast) *oLast = ReadSent();
  // The end of the batch; a lost connection has none to give.
  while (PQstatus(fHandle) == CONNECTION_OK) {
    PGresult* result = PQgetResult(fHandle);
    if (!result) break;
    const bool synced = PQresultStatus(result) == PGRES_PIPELINE_SYNC;
    PQclear(result);
    if (synced) break;
  }
  PQexitPipelineMode(fHandle);
}

void TPGConnection::EndBatch() {
  FinishBatch(nullptr);
}

PGresult* TPGConnection::Run(const TSend& iSend) {
  if (!InBatch()) {
    if (!iSend(fHandle)) RaiseError(nullptr);
    // As PQexec gives it: the command's last result.
    PGresult* last = nullptr;
    while (PGresult* result = PQgetResult(fHandle)) {
      PQclear(last);
      last = result;
    }
    return last;
  }
  const bool sent = iSend(fHandle);
  PGresult* last = nullptr;
  FinishBatch(sent ? &last : nullptr);
  if (!sent) RaiseError(nullptr);
  if (PQresultStatus(last) == PGRES_PIPELINE_ABORTED && fBatchError) {
    PQclear(last);
    throw *fBatchError;
  }
  return last;
}

Ref<ISQLResultSet> TPGConnection::SendAhead(const TSend& iSend) {
  StartBatch();
  if (!iSend(fHandle)) {
    EndBatch();
    RaiseError(nullptr);
  }
  const Ref<TPGPendingRows> rows = MakeRef<TPGPendingRows>(Ref<TPGConnection>(this));
  fSent.push_back(rows.Get());
  // Without this the server keeps the result until the batch ends.
  PQsendFlushRequest(fHandle);
  PQflush(fHandle);
  return rows;
}

void TPGConnection::Await(TPGPendingRows& ioRows) {
  while (!ioRows.Arrived() && !fSent.empty()) {
    TPGPendingRows* rows = fSent.front();
    fSent.pop_front();
    // After an error the server skips the batch's commands up to its end.
    if (!Deliver(rows, ReadSent())) EndBatch();
  }
}

void TPGConnection::Forget(const TPGPendingRows& iRows) {
  for (TPGPendingRows*& rows : fSent)
    if (rows == &iRows) rows = nullptr;
}

void TPGConnection::Deallocate(const QByteArray& iName) {
  if (PQstatus(fHandle) != CONNECTION_OK) return;
  EndBatch();
  // Inside a failed transaction the server refuses this; the statement then ends with the session.
  PQclear(PQexec(fHandle, "DEALLOCATE " + iName));
}

void TPGConnection::Execute(const char* iSQL) {
  EndBatch();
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
  EndBatch();
  // An empty query is answered even inside a failed transaction.
  PGresult* result = PQexec(fHandle, "");
  const bool alive = PQresultStatus(result) == PGRES_EMPTY_QUERY;
  PQclear(result);
  return alive;
}

namespace {

const char* PGBeginStatement(TSQLIsolationLevel iLevel) {
  switch (iLevel) {
    case ilUnspecified:
      return "BEGIN";
    case ilDirtyRead:
      return "BEGIN ISOLATION LEVEL READ UNCOMMITTED";
    case ilReadCommitted:
      return "BEGIN ISOLATION LEVEL READ COMMITTED";
    // PostgreSQL's repeatable read is snapshot isolation.
    case ilRepeatableRead:
    case ilSnapshot:
      return "BEGIN ISOLATION LEVEL REPEATABLE READ";
    case ilSerializable:
      break;
  }
  return "BEGIN ISOLATION LEVEL SERIALIZABLE";
}

}  // namespace

// The BEGIN waits in the batch for the transaction's first statement; a failure of it is that
// statement's.
void TPGConnection::BeginTransaction() {
  EndBatch();
  fBatchError.reset();
  StartBatch();
  if (!PQsendQueryParams(fHandle, PGBeginStatement(fIsolationLevel), 0, nullptr, nullptr, nullptr, nullptr, 0)) {
    EndBatch();
    RaiseError(nullptr);
  }
  fSent.push_back(nullptr);
}

// The COMMIT ends the batch, saving the round trip of ending it on its own. After a failure in the
// batch the server would answer it with a silent rollback: the failure is raised instead.
void TPGConnection::CommitTransaction() {
  if (fBatchError) throw *fBatchError;
  PGresult* result = Run([](pg_conn* iHandle) {
    return PQsendQueryParams(iHandle, "COMMIT", 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
  });
  if (PQresultStatus(result) != PGRES_COMMAND_OK) RaiseError(result);
  PQclear(result);
}

void TPGConnection::RollbackTransaction() {
  EndBatch();
  fBatchError.reset();
  Execute("ROLLBACK");
}

bool TPGConnection::InTransaction() {
  const PGTransactionStatusType status = PQtransactionStatus(fHandle);
  return status == PQTRANS_INTRANS || status == PQTRANS_INERROR || status == PQTRANS_ACTIVE;
}
