/*
 * Runs one prepared SQL text through an ODBC statement handle: DoPrepare allocates the handle and
 * prepares the text, then Execute binds the current parameter values and runs it. DoExecuteUpdate
 * reports the affected rows, while DoExecuteQuery reads the whole result into memory before
 * returning, so the result set needs no open cursor. Both close the cursor at the end, which keeps
 * the prepared text ready for the next execution. Failures are raised from the diagnostics of the
 * statement handle, which must be read before another call on that handle replaces them.
 */
#include "Classes/SQL/TODBCStatement.h"

#include "Classes/SQL/TODBCConnection.h"
#include "Classes/SQL/TSQLDateTimeText.h"
#include "Classes/SQL/TSQLResultSet.h"

#include <sql.h>
#include <sqlext.h>

#include <vector>

namespace {

bool ODBCStatementSucceeded(SQLRETURN iResult) {
  return iResult == SQL_SUCCESS || iResult == SQL_SUCCESS_WITH_INFO;
}

// Longer values are sent as long data types, which SQL Server needs beyond these sizes.
constexpr SQLULEN kODBCMaxShortText = 4000;
// This limit counts bytes, the one for text counts UTF-16 units. A value of exactly the limit is
// still sent as the short type; 8001 bytes go as SQL_LONGVARBINARY.
constexpr SQLULEN kODBCMaxShortBinary = 8000;

// Maps the driver's column type to a field type, with signedness deciding only for the integer
// types up to 32 bits. The ftUnknown result is a signal to DoExecuteQuery, which then treats the
// column as wide text.
TFieldType ODBCFieldTypeOf(SQLSMALLINT iType, bool iUnsigned) {
  switch (iType) {
    case SQL_BIT:
      return ftBoolean;
    case SQL_TINYINT:
      return iUnsigned ? ftByte : ftShortint;
    case SQL_SMALLINT:
      return iUnsigned ? ftWord : ftSmallint;
    case SQL_INTEGER:
      return iUnsigned ? ftLongWord : ftInteger;
    case SQL_BIGINT:
      return ftLargeint;
    case SQL_REAL:
      return ftSingle;
    case SQL_FLOAT:
    case SQL_DOUBLE:
      return ftFloat;
    case SQL_NUMERIC:
    case SQL_DECIMAL:
      return ftBCD;
    case SQL_TYPE_DATE:
    case SQL_DATE:
      return ftDate;
    case SQL_TYPE_TIME:
    case SQL_TIME:
    case -154 /* SQL Server time */:
      return ftTime;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
      return ftDateTime;
    case SQL_GUID:
      return ftGuid;
    case SQL_BINARY:
    case SQL_VARBINARY:
      return ftVarBytes;
    case SQL_LONGVARBINARY:
      return ftBlob;
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
      return ftWideString;
    case SQL_LONGVARCHAR:
    case SQL_WLONGVARCHAR:
      return ftWideMemo;
    default:
      return ftUnknown;
  }
}

SQL_TIMESTAMP_STRUCT ODBCTimestampOf(TDateTime iValue) {
  const TDateTimeParts parts = DecodeDateTime(iValue);
  SQL_TIMESTAMP_STRUCT stamp{};
  stamp.year = static_cast<SQLSMALLINT>(parts.Year);
  stamp.month = static_cast<SQLUSMALLINT>(parts.Month);
  stamp.day = static_cast<SQLUSMALLINT>(parts.Day);
  stamp.hour = static_cast<SQLUSMALLINT>(parts.Hour);
  stamp.minute = static_cast<SQLUSMALLINT>(parts.Minute);
  stamp.second = static_cast<SQLUSMALLINT>(parts.Second);
  // The fraction field counts nanoseconds: 123 ms becomes 123000000.
  stamp.fraction = static_cast<SQLUINTEGER>(parts.Millisecond) * 1000000;
  return stamp;
}

// The whole of a long value, read in pieces; iCType is SQL_C_WCHAR or SQL_C_BINARY.
bool ODBCReadLong(SQLHSTMT iStatement, SQLUSMALLINT iColumn, SQLSMALLINT iCType, QByteArray& oData,
                  bool& oNull) {
  // Returns false only on a driver error, leaving the diagnostics on the statement for the caller
  // to raise. An empty value gives empty data with oNull false, so it stays distinct from null.
  oData.clear();
  oNull = false;
  const qsizetype terminator = iCType == SQL_C_WCHAR ? 2 : 0;
  QByteArray chunk(64 * 1024, '\0');
  for (;;) {
    SQLLEN indicator = 0;
    const SQLRETURN result = SQLGetData(iStatement, iColumn, iCType, chunk.data(), chunk.size(), &indicator);
    if (result == SQL_NO_DATA) return true;
    if (!ODBCStatementSucceeded(result)) return false;
    if (indicator == SQL_NULL_DATA) {
      oNull = true;
      return true;
    }
    // A piece that did not fit fills the buffer less its terminator.
    const qsizetype available = chunk.size() - terminator;
    // The indicator holds the bytes that were left before this call, or SQL_NO_TOTAL if the driver
    // cannot tell. For 200000 bytes of text, with 65534 usable per piece, the calls see 200000,
    // 134466, 68932 and 3398; the last one fits and ends the loop.
    const bool partial =
        result == SQL_SUCCESS_WITH_INFO && (indicator == SQL_NO_TOTAL || indicator > available);
    oData.append(chunk.constData(), partial ? available : static_cast<qsizetype>(indicator));
    if (!partial) return true;
  }
}

}  // namespace

// The base class is initialised first and gets a copy of the reference, so moving iConnection into
// fODBC afterwards is sound.
TODBCStatement::TODBCStatement(Ref<TODBCConnection> iConnection, TSQLStatementText iText)
    : TSQLPreparedStatement(iConnection, std::move(iText)), fODBC(std::move(iConnection)) {}

TODBCStatement::~TODBCStatement() {
  // The handle is null if the statement was never prepared. This body runs before fODBC is
  // released, so the statement's reference still holds the connection while the handle is freed.
  if (fStatement) SQLFreeHandle(SQL_HANDLE_STMT, fStatement);
}

void TODBCStatement::RaiseError() const {
  TODBCConnection::RaiseError(SQL_HANDLE_STMT, fStatement);
}

void TODBCStatement::DoPrepare() {
  // The handle is allocated once and reused if the text is prepared again. When the allocation
  // fails there is no statement handle to ask, so the diagnostics come from the connection.
  if (!fStatement && !ODBCStatementSucceeded(SQLAllocHandle(SQL_HANDLE_STMT, fODBC->Handle(), &fStatement)))
    TODBCConnection::RaiseError(SQL_HANDLE_DBC, fODBC->Handle());
  std::u16string text = StatementText().Text().toStdU16String();
  if (!ODBCStatementSucceeded(SQLPrepareW(fStatement, reinterpret_cast<SQLWCHAR*>(text.data()), SQL_NTS)))
    RaiseError();
}

// Binds one value per marker and executes. A parameter used at several markers is bound at each of
// them: occurrences of 0, 1, 0 bind the first parameter to markers 1 and 3 and the second to
// marker 2.
void TODBCStatement::Execute() {
  const auto& params = Params();
  const auto& occurrences = StatementText().Occurrences();
  const std::size_t count = occurrences.size();
  // SQLBindParameter stores only addresses, and the driver reads the values during SQLExecute. The
  // vectors therefore get their full size here and must not grow later, as that would move
  // elements already bound.
  std::vector<QByteArray> bytes(count);
  std::vector<long long> integers(count);
  std::vector<double> floats(count);
  std::vector<unsigned char> bits(count);
  std::vector<SQL_TIMESTAMP_STRUCT> stamps(count);
  std::vector<SQL_DATE_STRUCT> dates(count);
  std::vector<SQLLEN> indicators(count);
  // Bindings left from an earlier execution point into that call's local vectors, which no longer
  // exist, so they are dropped before new ones are made.
  SQLFreeStmt(fStatement, SQL_RESET_PARAMS);
  for (std::size_t i = 0; i < count; ++i) {
    const TSQLParam& param = params[static_cast<std::size_t>(occurrences[i])];
    const TSQLValueKind kind = param.Kind();
    SQLSMALLINT cType = SQL_C_WCHAR, sqlType = SQL_WVARCHAR, digits = 0;
    // Stays 1 for null text and null blobs, since a column size of 0 can be rejected for
    // variable-length types.
    SQLULEN size = 1;
    SQLPOINTER buffer = nullptr;
    SQLLEN bufferLength = 0;
    switch (kind) {
      case vkInteger:
        cType = SQL_C_SBIGINT;
        sqlType = SQL_BIGINT;
        size = 19;
        break;
      case vkBoolean:
        cType = SQL_C_BIT;
        sqlType = SQL_BIT;
        break;
      case vkFloat:
        cType = SQL_C_DOUBLE;
        sqlType = SQL_DOUBLE;
        size = 15;
        break;
      case vkDate:
        cType = SQL_C_TYPE_DATE;
        sqlType = SQL_TYPE_DATE;
        size = 10;
        break;
      case vkDateTime:
        cType = SQL_C_TYPE_TIMESTAMP;
        sqlType = SQL_TYPE_TIMESTAMP;
        // The length of yyyy-mm-dd hh:mm:ss.fff, with digits giving the three decimals of the
        // seconds.
        size = 23;
        digits = 3;
        break;
      case vkBlob:
        cType = SQL_C_BINARY;
        sqlType = SQL_VARBINARY;
        break;
      default:
        break;  // text, and times as text: the time structure has no milliseconds
    }
    // A null needs no buffer, but it is still bound with the SQL type chosen above for its kind.
    if (param.IsNull()) {
      indicators[i] = SQL_NULL_DATA;
    } else {
      switch (kind) {
        case vkInteger:
          integers[i] = param.ToInt64();
          buffer = &integers[i];
          break;
        case vkBoolean:
          bits[i] = param.ToBool() ? 1 : 0;
          buffer = &bits[i];
          break;
        case vkFloat:
          floats[i] = param.ToDouble();
          buffer = &floats[i];
          break;
        case vkDate: {
          const SQL_TIMESTAMP_STRUCT stamp = ODBCTimestampOf(param.ToDateTime());
          dates[i] = SQL_DATE_STRUCT{stamp.year, stamp.month, stamp.day};
          buffer = &dates[i];
          break;
        }
        case vkDateTime:
          stamps[i] = ODBCTimestampOf(param.ToDateTime());
          buffer = &stamps[i];
          break;
        case vkBlob:
          bytes[i] = param.ToBytes();
          size = qMax<SQLULEN>(1, static_cast<SQLULEN>(bytes[i].size()));
          if (size > kODBCMaxShortBinary) sqlType = SQL_LONGVARBINARY;
          break;
        default: {
          const QString text = param.ToText();
          bytes[i] = QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
          // The column size is in UTF-16 units while the buffer length and indicator are in bytes:
          // "abc" gives a size of 3 and an indicator of 6. Empty text keeps a size of 1 with an
          // indicator of 0.
          size = qMax<SQLULEN>(1, static_cast<SQLULEN>(text.size()));
          if (size > kODBCMaxShortText) sqlType = SQL_WLONGVARCHAR;
        }
      }
      if (!buffer) {
        buffer = bytes[i].data();
        bufferLength = bytes[i].size();
      }
      // Only text and binary values need a length here. For the fixed-size C types the driver
      // ignores the indicator unless it says null, so 0 will do.
      indicators[i] = buffer == bytes[i].data() ? bytes[i].size() : 0;
    }
    if (!ODBCStatementSucceeded(SQLBindParameter(fStatement, static_cast<SQLUSMALLINT>(i + 1),
                                                 SQL_PARAM_INPUT, cType, sqlType, size, digits, buffer,
                                                 bufferLength, &indicators[i])))
      RaiseError();
  }
  const SQLRETURN result = SQLExecute(fStatement);
  // SQL_NO_DATA is how ODBC 3 reports an update or delete that matched no rows, so it is not an
  // error.
  if (result != SQL_NO_DATA && !ODBCStatementSucceeded(result)) RaiseError();
}

int TODBCStatement::DoExecuteUpdate() {
  Execute();
  SQLLEN rows = 0;
  SQLRowCount(fStatement, &rows);
  SQLFreeStmt(fStatement, SQL_CLOSE);
  // Drivers report -1 when the number of rows is not known; the caller then gets 0.
  return rows < 0 ? 0 : static_cast<int>(rows);
}

Ref<ISQLResultSet> TODBCStatement::DoExecuteQuery() {
  Execute();
  SQLSMALLINT columnCount = 0;
  SQLNumResultCols(fStatement, &columnCount);
  QList<TSQLColumn> columns;
  for (SQLUSMALLINT c = 1; c <= columnCount; ++c) {
    SQLWCHAR name[256];
    SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    SQLDescribeColW(fStatement, c, name, static_cast<SQLSMALLINT>(std::size(name)), &nameLength, &type, &size,
                    &digits, &nullable);
    // Preset to signed, which holds if the driver does not fill in the attribute.
    SQLLEN isUnsigned = SQL_FALSE;
    SQLColAttributeW(fStatement, c, SQL_DESC_UNSIGNED, nullptr, 0, nullptr, &isUnsigned);
    const TFieldType fieldType = ODBCFieldTypeOf(type, isUnsigned == SQL_TRUE);
    columns << TSQLColumn{QString::fromUtf16(reinterpret_cast<const char16_t*>(name),
                                             qMin<qsizetype>(nameLength, std::size(name) - 1)),
                          fieldType == ftUnknown ? ftWideString : fieldType};
  }
  TSQLValues values;
  // Raises the error first and closes the cursor while the exception is under way, because
  // SQLFreeStmt would replace the diagnostics. It does not return to the fetch loop.
  auto fail = [this] {
    try {
      RaiseError();
    } catch (...) {
      SQLFreeStmt(fStatement, SQL_CLOSE);
      throw;
    }
  };
  for (;;) {
    const SQLRETURN fetched = SQLFetch(fStatement);
    if (fetched == SQL_NO_DATA) break;
    if (!ODBCStatementSucceeded(fetched)) fail();
    // Columns are read in ascending order after each fetch, as many drivers allow SQLGetData only
    // in that order.
    for (SQLUSMALLINT c = 1; c <= columnCount; ++c) {
      const TSQLValueKind kind = SQLValueKindOf(columns[c - 1].Type);
      SQLLEN indicator = 0;
      bool ok = true;
      QVariant value;
      switch (kind) {
        case vkInteger:
        case vkBoolean: {
          long long number = 0;
          ok = ODBCStatementSucceeded(SQLGetData(fStatement, c, SQL_C_SBIGINT, &number, 0, &indicator));
          if (kind == vkBoolean)
            value = number != 0;
          else
            value = qlonglong(number);
          break;
        }
        case vkFloat: {
          double number = 0;
          ok = ODBCStatementSucceeded(SQLGetData(fStatement, c, SQL_C_DOUBLE, &number, 0, &indicator));
          value = number;
          break;
        }
        case vkDate:
        case vkDateTime: {
          SQL_TIMESTAMP_STRUCT stamp{};
          ok = ODBCStatementSucceeded(SQLGetData(fStatement, c, SQL_C_TYPE_TIMESTAMP, &stamp, 0, &indicator));
          TDateTime dateTime = 0;
          // A null column leaves the structure zeroed, so year 0 skips the encoding. The date is
          // encoded without its fraction, which is then added as milliseconds: 123456700 ns adds
          // 123.
          if (stamp.year != 0 &&
              TryEncodeDateTime(
                  {stamp.year, stamp.month, stamp.day, stamp.hour, stamp.minute, stamp.second, 0}, dateTime))
            // Nanoseconds rounded to milliseconds; from .9995 s on they carry into the next second.
            dateTime = MSecsToDateTime(DateTimeToMSecs(dateTime) + (stamp.fraction + 500000) / 1000000);
          else
            dateTime = 0;
          value = dateTime;
          break;
        }
        default: {
          bool isNull = false;
          QByteArray data;
          ok = ODBCReadLong(fStatement, c, kind == vkBlob ? SQL_C_BINARY : SQL_C_WCHAR, data, isNull);
          indicator = isNull ? SQL_NULL_DATA : 0;
          if (kind == vkBlob) {
            value = data;
          } else {
            const QString text =
                QString::fromUtf16(reinterpret_cast<const char16_t*>(data.constData()), data.size() / 2);
            TDateTime time = 0;
            // Time columns arrive as text, which keeps their fractions; a text that does not parse
            // is passed on as it is.
            if (kind == vkTime && TSQLDateTimeText::TryParse(text, time))
              value = time;
            else
              value = text;
          }
        }
      }
      if (!ok) fail();
      // The null indicator overrides whatever the case above produced. Values are stored row after
      // row, so with three columns the second row starts at index 3.
      values.push_back(indicator == SQL_NULL_DATA ? QVariant() : value);
    }
  }
  SQLFreeStmt(fStatement, SQL_CLOSE);
  return MakeRef<TSQLResultSet>(std::move(columns), std::move(values));
}
