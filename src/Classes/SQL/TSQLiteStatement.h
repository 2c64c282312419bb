#pragma once

#include "Classes/SQL/TSQLPreparedStatement.h"

class TSQLiteConnection;
struct sqlite3_stmt;

// A statement on a SQLite connection. Dates and times are stored as text. A column alias ending
// in "::DATETIME" (or "::DATE", "::TIME") reads its text as that type and is reported without
// the suffix, since SQLite has no type for computed columns.
class TSQLiteStatement : public TSQLPreparedStatement {
public:
  TSQLiteStatement(Ref<TSQLiteConnection> iConnection, TSQLStatementText iText);
  ~TSQLiteStatement() override;

protected:
  void DoPrepare() override;
  Ref<ISQLResultSet> DoExecuteQuery() override;
  int DoExecuteUpdate() override;

private:
  void Bind();
  [[noreturn]] void RaiseAfterReset();

  Ref<TSQLiteConnection> fSQLite;
  sqlite3_stmt* fStatement = nullptr;
};
