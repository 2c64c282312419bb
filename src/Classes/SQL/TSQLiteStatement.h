#pragma once

#include "Classes/SQL/TSQLPreparedStatement.h"
#include "Classes/SQL/TSQLResultSet.h"

#include <QList>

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
  // The result columns as the statement declares them, read once per preparation; columns without
  // a declared type (ftUnknown) take the type of their first value in each result.
  const QList<TSQLColumn>& DeclaredColumns();

  Ref<TSQLiteConnection> fSQLite;
  sqlite3_stmt* fStatement = nullptr;
  QList<TSQLColumn> fDeclaredColumns;
  bool fColumnsDeclared = false;
};
