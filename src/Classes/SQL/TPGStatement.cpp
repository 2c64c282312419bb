#include "Classes/SQL/TPGStatement.h"

#include "Classes/SQL/PGResultRows.h"
#include "Classes/SQL/TPGConnection.h"
#include "Classes/SQL/TSQLResultSet.h"

#include <libpq-fe.h>

#include <vector>

namespace {

Oid PGTypeOfKind(TSQLValueKind iKind) {
  switch (iKind) {
    case vkInteger:
      return 20;
    case vkFloat:
      return 701;
    case vkBoolean:
      return 16;
    case vkBlob:
      return 17;
    case vkDate:
      return 1082;
    case vkTime:
      return 1083;
    case vkDateTime:
      return 1114;
    default:
      return 25;
  }
}

}  // namespace

// The bound values as libpq takes them: text, blobs as bytes.
struct TPGParamValues {
  explicit TPGParamValues(const std::vector<TSQLParam>& iParams)
      : Storage(iParams.size()), Values(iParams.size(), nullptr), Lengths(iParams.size(), 0), Formats(iParams.size(), 0) {
    for (std::size_t i = 0; i < iParams.size(); ++i) {
      const TSQLParam& param = iParams[i];
      if (param.IsNull()) continue;
      switch (param.Kind()) {
        case vkBlob:
          Storage[i] = param.ToBytes();
          Formats[i] = 1;
          break;
        case vkInteger:
          Storage[i] = QByteArray::number(static_cast<qlonglong>(param.ToInt64()));
          break;
        // "1" and "0" read as boolean and as integer columns alike.
        case vkBoolean:
          Storage[i] = param.ToBool() ? "1" : "0";
          break;
        default:
          Storage[i] = param.ToText().toUtf8();
      }
      Values[i] = Storage[i].constData();
      Lengths[i] = static_cast<int>(Storage[i].size());
    }
  }

  int Count() const { return static_cast<int>(Values.size()); }

  std::vector<QByteArray> Storage;
  std::vector<const char*> Values;
  std::vector<int> Lengths;
  std::vector<int> Formats;
};

TPGStatement::TPGStatement(Ref<TPGConnection> iConnection, TSQLStatementText iText)
    : TSQLPreparedStatement(iConnection, std::move(iText)), fPG(std::move(iConnection)) {}

TPGStatement::~TPGStatement() {
  if (!fName.isEmpty()) fPG->Deallocate(fName);
}

// Preparation waits for the second execution: most statements run once, and on its first run a
// statement goes unnamed, parsed, bound and executed in one round trip, where a named one took
// three (its preparation, its execution and its DEALLOCATE).
void TPGStatement::DoPrepare() {}

std::vector<Oid> TPGStatement::ParamTypes() const {
  std::vector<Oid> types;
  if (fNamesTypes)
    for (const TSQLParam& param : Params()) types.push_back(PGTypeOfKind(param.Kind()));
  return types;
}

// "42P18": a parameter the server cannot place (":a IS NULL"); the statement then names the types
// the values were bound with, from then on.
bool TPGStatement::TakeUnplacedParameter(PGresult* iResult) {
  if (fNamesTypes || PQresultStatus(iResult) != PGRES_FATAL_ERROR ||
      QByteArray(PQresultErrorField(iResult, PG_DIAG_SQLSTATE)) != "42P18")
    return false;
  PQclear(iResult);
  fNamesTypes = true;
  return true;
}

void TPGStatement::PrepareNamed() {
  const QByteArray name = fPG->NextStatementName();
  const QByteArray text = StatementText().Text().toUtf8();
  const int count = static_cast<int>(Params().size());
  PGresult* result = nullptr;
  do {
    const std::vector<Oid> types = ParamTypes();
    result = fPG->Run([&](pg_conn* iHandle) {
      return PQsendPrepare(iHandle, name.constData(), text.constData(), count, types.empty() ? nullptr : types.data()) == 1;
    });
  } while (TakeUnplacedParameter(result));
  if (PQresultStatus(result) != PGRES_COMMAND_OK) fPG->RaiseError(result);
  PQclear(result);
  fName = name;
}

PGresult* TPGStatement::Execute() {
  const TPGParamValues values(Params());
  PGresult* result = nullptr;
  if (!fExecuted) {
    const QByteArray text = StatementText().Text().toUtf8();
    do {
      const std::vector<Oid> types = ParamTypes();
      result = fPG->Run([&](pg_conn* iHandle) {
        return PQsendQueryParams(iHandle, text.constData(), values.Count(), types.empty() ? nullptr : types.data(),
                                 values.Values.data(), values.Lengths.data(), values.Formats.data(), 0) == 1;
      });
    } while (TakeUnplacedParameter(result));
  } else {
    if (fName.isEmpty()) PrepareNamed();
    result = fPG->Run([&](pg_conn* iHandle) { return SendPrepared(iHandle, values); });
  }
  const ExecStatusType status = PQresultStatus(result);
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) fPG->RaiseError(result);
  fExecuted = true;
  return result;
}

bool TPGStatement::SendPrepared(pg_conn* iHandle, const TPGParamValues& iValues) const {
  return PQsendQueryPrepared(iHandle, fName.constData(), iValues.Count(), iValues.Values.data(), iValues.Lengths.data(),
                             iValues.Formats.data(), 0) == 1;
}

int TPGStatement::DoExecuteUpdate() {
  PGresult* result = Execute();
  const int rows = QByteArray(PQcmdTuples(result)).toInt();
  PQclear(result);
  return rows;
}

Ref<ISQLResultSet> TPGStatement::DoExecuteQuery() {
  PGresult* result = Execute();
  TPGRows rows = ReadPGRows(result);
  PQclear(result);
  return MakeRef<TSQLResultSet>(std::move(rows.Columns), std::move(rows.Values));
}

// Only a statement prepared on the server goes ahead: a first run may have to be sent again with
// its parameters' types, and preparing it waits for the server's answer.
Ref<ISQLResultSet> TPGStatement::SendQuery() {
  if (fName.isEmpty()) return ExecuteQueryPrepared();
  const TPGParamValues values(Params());
  return fPG->SendAhead([&](pg_conn* iHandle) { return SendPrepared(iHandle, values); });
}
