#pragma once

#include "Classes/SQL/TSQLConnection.h"

#include <QString>

// An ODBC connection through unixODBC, used for Microsoft SQL Server (FreeTDS) and any other
// ODBC driver. LoginTimeout (seconds, 15 by default) bounds the connect, so an unreachable
// server fails instead of hanging.
class TODBCConnection : public TSQLConnection {
public:
  // iDialect is the driver name the statement escapes test ("MSSQL" or "ODBC").
  TODBCConnection(const QString& iODBCConnectionString, const QString& iDialect, int iLoginTimeout);
  ~TODBCConnection() override;

  Ref<ISQLPreparedStatement> PrepareStatement(const QString& iSQL) override;
  bool PingServer() override;
  void BeginTransaction() override;
  void CommitTransaction() override;
  void RollbackTransaction() override;
  bool InTransaction() override { return fInTransaction; }

  void* Handle() const { return fConnection; }
  // Raises the diagnostics of a handle (SQL_HANDLE_DBC or SQL_HANDLE_STMT) as ESQLError.
  [[noreturn]] static void RaiseError(short iHandleType, void* iHandle);

private:
  void EndTransaction(short iCompletion);

  QString fDialect;
  void* fEnvironment = nullptr;
  void* fConnection = nullptr;
  bool fConnected = false;
  bool fInTransaction = false;
};
