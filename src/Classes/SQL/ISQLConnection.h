#pragma once

#include "Classes/Base/IInterface.h"
#include "Classes/Base/Ref.h"
#include "Classes/SQL/ISQLPreparedStatement.h"
#include "Classes/SQL/SQLTypes.h"

#include <QString>

// An open database connection, created by CreateSQLConnection. Statements outside
// BeginTransaction ... Commit/RollbackTransaction commit by themselves. Used by one thread at a
// time, which may be a different thread for every call. Releasing the last reference (of the
// connection and its statements) closes it.
class ISQLConnection : public virtual IInterface {
public:
  static constexpr TGUID IID = "{A43F6E21-7C0D-4B8A-B95E-13D7C2E8F504}"_guid;

  // Dialect escapes ("{IF PG}...{FI}", "{IIF (PG, a, b)}") are expanded for this connection's
  // driver here; the statement is prepared at its first execution.
  virtual Ref<ISQLPreparedStatement> PrepareStatement(const QString& iSQL) = 0;
  // Whether the server still answers.
  virtual bool PingServer() = 0;
  // Takes effect at the next BeginTransaction.
  virtual void SetIsolationLevel(TSQLIsolationLevel iLevel) = 0;
  virtual void BeginTransaction() = 0;
  virtual void CommitTransaction() = 0;
  virtual void RollbackTransaction() = 0;
};
