#pragma once

#include "Classes/SQL/TSQLPreparedStatement.h"

class TODBCConnection;

// A prepared statement on an ODBC connection: one bound value per marker, text as UTF-16.
class TODBCStatement : public TSQLPreparedStatement {
public:
  TODBCStatement(Ref<TODBCConnection> iConnection, TSQLStatementText iText);
  ~TODBCStatement() override;

protected:
  void DoPrepare() override;
  Ref<ISQLResultSet> DoExecuteQuery() override;
  int DoExecuteUpdate() override;

private:
  void Execute();
  [[noreturn]] void RaiseError() const;

  Ref<TODBCConnection> fODBC;
  void* fStatement = nullptr;
};
