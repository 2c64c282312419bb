#pragma once

#include "Classes/SQL/TSQLPreparedStatement.h"

#include <QByteArray>

class TPGConnection;

// A server-side prepared statement on a PostgreSQL connection. Values travel as text (blobs as
// bytes) and the server infers each parameter's type from where it stands.
class TPGStatement : public TSQLPreparedStatement {
public:
  TPGStatement(Ref<TPGConnection> iConnection, TSQLStatementText iText);
  ~TPGStatement() override;

protected:
  void DoPrepare() override;
  Ref<ISQLResultSet> DoExecuteQuery() override;
  int DoExecuteUpdate() override;

private:
  // Runs the statement; the result has rows or a command status, never an error.
  struct pg_result* Execute();

  Ref<TPGConnection> fPG;
  QByteArray fName;
};
