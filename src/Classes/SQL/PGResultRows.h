#pragma once

#include "Classes/SQL/TSQLResultSet.h"

#include <QList>

struct pg_result;

// The rows of a PostgreSQL result, converted to the wrapper's values.
struct TPGRows {
  QList<TSQLColumn> Columns;
  TSQLValues Values;
};

// Reads a result that has rows (or none); the result stays the caller's to free.
TPGRows ReadPGRows(const pg_result* iResult);
