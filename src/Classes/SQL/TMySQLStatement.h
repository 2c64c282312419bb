#pragma once

#include "Classes/SQL/TSQLPreparedStatement.h"

class TMySQLConnection;
struct st_mysql_stmt;

// A server-side prepared statement on a MySQL or MariaDB connection, with values in the binary
// protocol: one bound value per marker in the text.
class TMySQLStatement : public TSQLPreparedStatement {
public:
  TMySQLStatement(Ref<TMySQLConnection> iConnection, TSQLStatementText iText);
  ~TMySQLStatement() override;

protected:
  void DoPrepare() override;
  Ref<ISQLResultSet> DoExecuteQuery() override;
  int DoExecuteUpdate() override;

private:
  void Execute();
  [[noreturn]] void RaiseError() const;

  Ref<TMySQLConnection> fMySQL;
  st_mysql_stmt* fStatement = nullptr;
};
