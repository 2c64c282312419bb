/*
 * Each read passes through Wait, which has the connection read results until it has called Arrive
 * or Fail on this object, and then either raises the stored error or goes on to TSQLResultSet.
 */
#include "Classes/SQL/TPGPendingRows.h"

#include "Classes/SQL/TPGConnection.h"

TPGPendingRows::TPGPendingRows(Ref<TPGConnection> iConnection) : fConnection(std::move(iConnection)) {}

TPGPendingRows::~TPGPendingRows() {
  // The connection's queue holds plain pointers to rows still awaited, so an object that never got
  // its result must be withdrawn before its memory goes.
  if (!fArrived) fConnection->Forget(*this);
}

void TPGPendingRows::Arrive(TPGRows iRows) {
  SetRows(std::move(iRows.Columns), std::move(iRows.Values));
  fArrived = true;
}

void TPGPendingRows::Fail(const ESQLError& iError) {
  fError = iError;
  fArrived = true;
}

// Waiting only fills in the rows the object stands for, which the const getters may do too.
void TPGPendingRows::Wait() const {
  if (!fArrived) fConnection->Await(const_cast<TPGPendingRows&>(*this));
  if (fError) throw *fError;
}

bool TPGPendingRows::First() {
  Wait();
  return TSQLResultSet::First();
}

bool TPGPendingRows::Next() {
  Wait();
  return TSQLResultSet::Next();
}

int TPGPendingRows::GetColumnCount() const {
  Wait();
  return TSQLResultSet::GetColumnCount();
}

QString TPGPendingRows::GetColumnName(int iColumn) const {
  Wait();
  return TSQLResultSet::GetColumnName(iColumn);
}

TFieldType TPGPendingRows::GetColumnFieldType(int iColumn) const {
  Wait();
  return TSQLResultSet::GetColumnFieldType(iColumn);
}
