#pragma once

#include "Classes/SQL/ESQLError.h"
#include "Classes/SQL/TSQLConnection.h"

#include <QByteArray>

#include <deque>
#include <functional>
#include <optional>

class TPGPendingRows;
class TSQLConnectionString;
struct pg_conn;
struct pg_result;

// A PostgreSQL connection through libpq. Keys: Server (a host, or a folder holding the server's
// socket), Port, Database, User_name, Password, LoginTimeout (seconds, 15 by default), LockTimeout (seconds a
// statement waits for a lock; the server's default when absent).
//
// A transaction's BEGIN and queries sent ahead (ISQLQueryAhead) go into a batch (libpq's pipeline
// mode) without waiting for their results: the BEGIN travels with the first statement, and queries
// sent one after another cost one round trip together. The batch ends when a statement waits for
// its own result, which it then gets after all results sent before it.
class TPGConnection : public TSQLConnection {
public:
  explicit TPGConnection(const TSQLConnectionString& iSettings);
  ~TPGConnection() override;

  Ref<ISQLPreparedStatement> PrepareStatement(const QString& iSQL) override;
  bool PingServer() override;
  void BeginTransaction() override;
  void CommitTransaction() override;
  void RollbackTransaction() override;
  bool InTransaction() override;

  // A name for the next server-side prepared statement, unique on this connection.
  QByteArray NextStatementName();
  // Raises the error of a failed result (freeing it) or of the connection when iResult is null.
  [[noreturn]] void RaiseError(pg_result* iResult) const;

  // A libpq call that sends one command on the handle (PQsendQueryParams, PQsendPrepare,
  // PQsendQueryPrepared), true when it could.
  using TSend = std::function<bool(pg_conn*)>;
  // Sends the command and gives its result (an error too), after the batch's earlier results.
  pg_result* Run(const TSend& iSend);
  // Sends a query into the batch; its rows wait for its result when first read.
  Ref<ISQLResultSet> SendAhead(const TSend& iSend);
  // Reads the batch's results up to the rows' own.
  void Await(TPGPendingRows& ioRows);
  // Rows released unread: their result is only checked for an error.
  void Forget(const TPGPendingRows& iRows);
  // Waits for every result of the batch and leaves it (its errors stay for the commit), so that a
  // command outside the batch can run.
  void EndBatch();
  // Drops a prepared statement of the connection; quietly, since it also ends with the session.
  void Deallocate(const QByteArray& iName);

private:
  void Execute(const char* iSQL);
  ESQLError ErrorOf(pg_result* iResult) const;
  bool InBatch() const;
  void StartBatch();
  // The next result of the batch, with the end of its command read.
  pg_result* ReadSent();
  // Hands a sent command's result to its rows (null: a command or rows released unread); false
  // when the command failed.
  bool Deliver(TPGPendingRows* iRows, pg_result* iResult);
  // Ends the batch after reading its results; oLast, when given, takes the result of the command
  // sent last, which has no rows object.
  void FinishBatch(pg_result** oLast);

  pg_conn* fHandle = nullptr;
  int fStatementCount = 0;
  // The commands of the batch whose results are not read yet, in the order sent.
  std::deque<TPGPendingRows*> fSent;
  // The first error of the transaction's batches: the statements after it did not run, and the
  // transaction cannot commit.
  std::optional<ESQLError> fBatchError;
};
