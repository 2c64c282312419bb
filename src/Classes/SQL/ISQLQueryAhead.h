#pragma once

#include "Classes/Base/IInterface.h"
#include "Classes/Base/Ref.h"
#include "Classes/SQL/ISQLPreparedStatement.h"
#include "Classes/SQL/ISQLResultSet.h"

// A statement whose query can go to the server before the rows of earlier ones are read: queries
// sent one after another travel together, and the server runs the later ones while the program
// reads the earlier ones' rows, where each query waited for its answer before the next one went.
class ISQLQueryAhead : public virtual IInterface {
public:
  static constexpr TGUID IID = "{1C545BE7-E250-453B-B65E-0F110DC1F1EB}"_guid;

  // Sends the query with the values bound now and gives its rows, waited for when they are first
  // read. Its error is raised when its rows are read, and by the commit of its transaction (which
  // the error spoilt), whether the rows were read or not.
  virtual Ref<ISQLResultSet> SendQuery() = 0;
};

// The query's rows: sent ahead where its driver can, else run now.
inline Ref<ISQLResultSet> SendQueryAhead(const Ref<ISQLPreparedStatement>& iStatement) {
  if (const Ref<ISQLQueryAhead> ahead = Supports<ISQLQueryAhead>(iStatement)) return ahead->SendQuery();
  return iStatement->ExecuteQueryPrepared();
}
