#pragma once

#include "Classes/SQL/ESQLError.h"
#include "Classes/SQL/PGResultRows.h"
#include "Classes/SQL/TSQLResultSet.h"

#include <optional>

class TPGConnection;

// The rows of a query sent ahead on a PostgreSQL connection: when first read they wait for the
// query's result (reading the results of the queries sent before it on the way), and raise its
// error, if it failed, each time they are read.
class TPGPendingRows : public TSQLResultSet {
public:
  explicit TPGPendingRows(Ref<TPGConnection> iConnection);
  ~TPGPendingRows() override;

  bool First() override;
  bool Next() override;
  int GetColumnCount() const override;
  QString GetColumnName(int iColumn) const override;
  TFieldType GetColumnFieldType(int iColumn) const override;

  // The connection hands over the result.
  bool Arrived() const { return fArrived; }
  void Arrive(TPGRows iRows);
  void Fail(const ESQLError& iError);

private:
  // Row getters need a current row, which only First and Next reach, so they need no waiting.
  void Wait() const;

  const Ref<TPGConnection> fConnection;
  bool fArrived = false;
  std::optional<ESQLError> fError;
};
