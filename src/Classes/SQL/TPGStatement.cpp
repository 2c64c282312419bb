#include "Classes/SQL/TPGStatement.h"

#include "Classes/SQL/TPGConnection.h"
#include "Classes/SQL/TSQLDateTimeText.h"
#include "Classes/SQL/TSQLResultSet.h"
#include "Classes/SQL/TSQLTextCache.h"

#include <QLocale>

#include <libpq-fe.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Type OIDs of the server's built-in types (pg_type.dat).
TFieldType PGFieldTypeOf(Oid iType) {
  switch (iType) {
    case 16:
      return ftBoolean;
    case 17:
      return ftBlob;
    case 18:
    case 19:
    case 1042:
    case 1043:
      return ftWideString;
    case 20:
      return ftLargeint;
    case 21:
      return ftSmallint;
    case 23:
      return ftInteger;
    case 25:
    case 114:
    case 3802:
      return ftWideMemo;
    case 26:
    case 28:
    case 29:
      return ftLongWord;
    case 142:
      return ftDBaseOle;
    case 700:
      return ftSingle;
    case 701:
      return ftFloat;
    case 790:
      return ftCurrency;
    case 1082:
      return ftDate;
    case 1083:
    case 1266:
      return ftTime;
    case 1114:
    case 1184:
      return ftTimeStamp;
    case 1186:
      return ftOraInterval;
    case 1700:
      return ftBCD;
    case 2950:
      return ftGuid;
    case 1790:
      return ftCursor;
    default:
      return ftUnknown;
  }
}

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

QVariant PGValue(const char* iText, int iLength, TFieldType iType) {
  switch (SQLValueKindOf(iType)) {
    case vkBoolean:
      return iText[0] == 't';
    case vkInteger:
      return QByteArray::fromRawData(iText, iLength).toLongLong();
    case vkFloat: {
      const QByteArray text = QByteArray::fromRawData(iText, iLength);
      if (text == "NaN") return std::numeric_limits<double>::quiet_NaN();
      if (text == "Infinity") return std::numeric_limits<double>::infinity();
      if (text == "-Infinity") return -std::numeric_limits<double>::infinity();
      return text.toDouble();
    }
    case vkDate:
    case vkTime:
    case vkDateTime: {
      const QString text = QString::fromUtf8(iText, iLength);
      TDateTime value = 0;
      if (TSQLDateTimeText::TryParse(text, value)) return value;
      return text;
    }
    case vkBlob: {
      size_t length = 0;
      unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(iText), &length);
      QByteArray result(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(length));
      PQfreemem(bytes);
      return result;
    }
    default:
      return QString::fromUtf8(iText, iLength);
  }
}

}  // namespace

TPGStatement::TPGStatement(Ref<TPGConnection> iConnection, TSQLStatementText iText)
    : TSQLPreparedStatement(iConnection, std::move(iText)), fPG(std::move(iConnection)) {}

TPGStatement::~TPGStatement() {
  if (fName.isEmpty() || PQstatus(fPG->Handle()) != CONNECTION_OK) return;
  // Inside a failed transaction the server refuses this; the statement then ends with the session.
  PQclear(PQexec(fPG->Handle(), "DEALLOCATE " + fName));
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
    result = PQprepare(fPG->Handle(), name.constData(), text.constData(), count, types.empty() ? nullptr : types.data());
  } while (TakeUnplacedParameter(result));
  if (PQresultStatus(result) != PGRES_COMMAND_OK) fPG->RaiseError(result);
  PQclear(result);
  fName = name;
}

PGresult* TPGStatement::Execute() {
  const auto& params = Params();
  const std::size_t count = params.size();
  std::vector<QByteArray> storage(count);
  std::vector<const char*> values(count, nullptr);
  std::vector<int> lengths(count, 0);
  std::vector<int> formats(count, 0);
  for (std::size_t i = 0; i < count; ++i) {
    const TSQLParam& param = params[i];
    if (param.IsNull()) continue;
    switch (param.Kind()) {
      case vkBlob:
        storage[i] = param.ToBytes();
        formats[i] = 1;
        break;
      case vkInteger:
        storage[i] = QByteArray::number(static_cast<qlonglong>(param.ToInt64()));
        break;
      // "1" and "0" read as boolean and as integer columns alike.
      case vkBoolean:
        storage[i] = param.ToBool() ? "1" : "0";
        break;
      default:
        storage[i] = param.ToText().toUtf8();
    }
    values[i] = storage[i].constData();
    lengths[i] = static_cast<int>(storage[i].size());
  }
  PGresult* result = nullptr;
  if (!fExecuted) {
    const QByteArray text = StatementText().Text().toUtf8();
    do {
      const std::vector<Oid> types = ParamTypes();
      result = PQexecParams(fPG->Handle(), text.constData(), static_cast<int>(count), types.empty() ? nullptr : types.data(),
                            values.data(), lengths.data(), formats.data(), 0);
    } while (TakeUnplacedParameter(result));
  } else {
    if (fName.isEmpty()) PrepareNamed();
    result = PQexecPrepared(fPG->Handle(), fName.constData(), static_cast<int>(count), values.data(), lengths.data(),
                            formats.data(), 0);
  }
  const ExecStatusType status = PQresultStatus(result);
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) fPG->RaiseError(result);
  fExecuted = true;
  return result;
}

int TPGStatement::DoExecuteUpdate() {
  PGresult* result = Execute();
  const int rows = QByteArray(PQcmdTuples(result)).toInt();
  PQclear(result);
  return rows;
}

Ref<ISQLResultSet> TPGStatement::DoExecuteQuery() {
  PGresult* result = Execute();
  const int columnCount = PQnfields(result);
  const int rowCount = PQntuples(result);
  QList<TSQLColumn> columns;
  for (int c = 0; c < columnCount; ++c) {
    TFieldType type = PGFieldTypeOf(PQftype(result, c));
    if (type == ftUnknown) type = ftWideString;
    columns << TSQLColumn{QString::fromUtf8(PQfname(result, c)), type};
  }
  TSQLValues values;
  values.reserve(static_cast<qsizetype>(rowCount) * columnCount);
  // Texts go through the cache; PGValue converts the other kinds.
  std::vector<bool> isText;
  for (const TSQLColumn& column : columns) {
    const TSQLValueKind kind = SQLValueKindOf(column.Type);
    isText.push_back(kind == vkText || kind == vkNone);
  }
  TSQLTextCache texts(columnCount);
  for (int r = 0; r < rowCount; ++r)
    for (int c = 0; c < columnCount; ++c) {
      if (PQgetisnull(result, r, c))
        values.emplace_back();
      else if (isText[static_cast<std::size_t>(c)])
        values.push_back(texts.Text(c, QByteArrayView(PQgetvalue(result, r, c), PQgetlength(result, r, c))));
      else
        values.push_back(PGValue(PQgetvalue(result, r, c), PQgetlength(result, r, c), columns[c].Type));
    }
  PQclear(result);
  return MakeRef<TSQLResultSet>(std::move(columns), std::move(values));
}
