#pragma once

#include "Classes/SQL/TSQLConnection.h"

#include <QByteArray>

class TSQLConnectionString;
struct pg_conn;
struct pg_result;

// A PostgreSQL connection through libpq. Keys: Server (a host, or a folder holding the server's
// socket), Port, Database, User_name, Password, LoginTimeout (seconds, 15 by default), LockTimeout (seconds a
// statement waits for a lock; the server's default when absent).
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

  pg_conn* Handle() const { return fHandle; }
  // A name for the next server-side prepared statement, unique on this connection.
  QByteArray NextStatementName();
  // Raises the error of a failed result (freeing it) or of the connection when iResult is null.
  [[noreturn]] void RaiseError(pg_result* iResult) const;
  void Execute(const char* iSQL);

private:
  pg_conn* fHandle = nullptr;
  int fStatementCount = 0;
};
