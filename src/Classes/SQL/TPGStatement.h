#pragma once

#include "Classes/SQL/ISQLQueryAhead.h"
#include "Classes/SQL/TSQLPreparedStatement.h"

#include <QByteArray>

#include <vector>

class TPGConnection;
struct TPGParamValues;
struct pg_conn;

// A statement on a PostgreSQL connection: unnamed on its first execution, a server-side prepared
// statement from its second. Values travel as text (blobs as bytes) and the server infers each
// parameter's type from where it stands. A query prepared on the server may be sent ahead.
class TPGStatement : public TSQLPreparedStatement, public ISQLQueryAhead {
public:
  TPGStatement(Ref<TPGConnection> iConnection, TSQLStatementText iText);
  ~TPGStatement() override;

  Ref<ISQLResultSet> SendQuery() override;

protected:
  void DoPrepare() override;
  Ref<ISQLResultSet> DoExecuteQuery() override;
  int DoExecuteUpdate() override;

private:
  // Runs the statement; the result has rows or a command status, never an error.
  struct pg_result* Execute();
  void PrepareNamed();
  bool SendPrepared(pg_conn* iHandle, const TPGParamValues& iValues) const;
  // The types the parameters are sent with: none (the server infers them) unless it could not.
  std::vector<unsigned int> ParamTypes() const;
  // True (and the result freed) when the server could not infer a parameter's type and the
  // statement is to be sent again with the types named.
  bool TakeUnplacedParameter(struct pg_result* iResult);

  Ref<TPGConnection> fPG;
  QByteArray fName;
  bool fExecuted = false;
  bool fNamesTypes = false;
};
