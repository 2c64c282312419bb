/*
 * Runs one server-side prepared statement and translates between the wrapper's values and the
 * client library's binding structures. DoPrepare creates the statement handle that the other
 * methods need; Execute binds the current parameters and runs it, and DoExecuteUpdate and
 * DoExecuteQuery both build on that. A query is read to its end before it returns, into one flat
 * list with the values of each row in column order, so the result set handed out does not depend
 * on the handle.
 */
#include "Classes/SQL/TMySQLStatement.h"

#include "Classes/SQL/ESQLError.h"
#include "Classes/SQL/TMySQLConnection.h"
#include "Classes/SQL/TSQLDateTimeText.h"
#include "Classes/SQL/TSQLResultSet.h"

#include <mysql.h>
#include <mysqld_error.h>

#include <cstring>
#include <vector>

namespace {

// The character set number of binary strings.
constexpr unsigned int kMySQLBinaryCharset = 63;

TFieldType MySQLFieldTypeOf(const MYSQL_FIELD& iField) {
  const bool isUnsigned = (iField.flags & UNSIGNED_FLAG) != 0;
  const bool isBinary = iField.charsetnr == kMySQLBinaryCharset;
  switch (iField.type) {
    case MYSQL_TYPE_TINY:
      // The length is the display width here, so TINYINT(1) is taken as a boolean and a stored 5
      // reads as true; wider TINYINT columns stay numbers.
      if (iField.length == 1) return ftBoolean;
      return isUnsigned ? ftByte : ftShortint;
    case MYSQL_TYPE_SHORT:
      return isUnsigned ? ftWord : ftSmallint;
    case MYSQL_TYPE_INT24:
      return ftInteger;
    case MYSQL_TYPE_LONG:
      return isUnsigned ? ftLongWord : ftInteger;
    case MYSQL_TYPE_LONGLONG:
      return ftLargeint;
    case MYSQL_TYPE_YEAR:
      return ftSmallint;
    case MYSQL_TYPE_BIT:
      return ftLargeint;
    case MYSQL_TYPE_FLOAT:
      return ftSingle;
    case MYSQL_TYPE_DOUBLE:
      return ftFloat;
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
      return ftBCD;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
      return ftDate;
    case MYSQL_TYPE_TIME:
      return ftTime;
    case MYSQL_TYPE_DATETIME:
      return ftDateTime;
    case MYSQL_TYPE_TIMESTAMP:
      return ftTimeStamp;
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
      // BLOB and TEXT columns share these type codes; only the character set tells bytes from
      // text.
      return isBinary ? ftBlob : ftWideMemo;
    case MYSQL_TYPE_JSON:
      return ftWideMemo;
    case MYSQL_TYPE_VAR_STRING:
    case MYSQL_TYPE_STRING:
    case MYSQL_TYPE_VARCHAR:
      return isBinary ? ftVarBytes : ftWideString;
    default:
      return ftUnknown;
  }
}

MYSQL_TIME MySQLTimeOf(TDateTime iValue, TSQLValueKind iKind) {
  const TDateTimeParts parts = DecodeDateTime(iValue);
  MYSQL_TIME time;
  // The fields that a kind does not set must be zero: a date keeps no time and a time no date.
  std::memset(&time, 0, sizeof time);
  if (iKind != vkTime) {
    time.year = static_cast<unsigned int>(parts.Year);
    time.month = static_cast<unsigned int>(parts.Month);
    time.day = static_cast<unsigned int>(parts.Day);
  }
  if (iKind != vkDate) {
    time.hour = static_cast<unsigned int>(parts.Hour);
    time.minute = static_cast<unsigned int>(parts.Minute);
    time.second = static_cast<unsigned int>(parts.Second);
    // second_part counts microseconds: 250 milliseconds become 250000.
    time.second_part = static_cast<unsigned long>(parts.Millisecond) * 1000;
  }
  time.time_type = iKind == vkDate   ? MYSQL_TIMESTAMP_DATE
                   : iKind == vkTime ? MYSQL_TIMESTAMP_TIME
                                     : MYSQL_TIMESTAMP_DATETIME;
  return time;
}

// Column values arrive as text (the client library converts numbers and dates) or as bytes.
QVariant MySQLValue(const QByteArray& iData, TFieldType iType) {
  switch (SQLValueKindOf(iType)) {
    case vkBoolean:
      return iData.toLongLong() != 0;
    case vkInteger:
      return iData.toLongLong();
    case vkFloat:
      return iData.toDouble();
    case vkDate:
    case vkTime:
    case vkDateTime: {
      const QString text = QString::fromLatin1(iData);
      TDateTime value = 0;
      if (TSQLDateTimeText::TryParse(text, value)) return value;
      return text;
    }
    case vkBlob:
      return iData;
    default:
      return QString::fromUtf8(iData);
  }
}

}  // namespace

// The base is initialised before the member, so it gets its reference from iConnection before the
// move empties it.
TMySQLStatement::TMySQLStatement(Ref<TMySQLConnection> iConnection, TSQLStatementText iText)
    : TSQLPreparedStatement(iConnection, std::move(iText)), fMySQL(std::move(iConnection)) {}

TMySQLStatement::~TMySQLStatement() {
  // The handle is null when nothing was prepared or preparing failed. fMySQL is released after
  // this body, so the connection is still held while the statement closes.
  if (fStatement) mysql_stmt_close(fStatement);
}

void TMySQLStatement::RaiseError() const {
  // Statement calls report their errors on the statement handle, not on the connection, so
  // fStatement must not be null here.
  const unsigned int code = mysql_stmt_errno(fStatement);
  throw ESQLError(QString::fromUtf8(mysql_stmt_error(fStatement)), static_cast<int>(code),
                  QString::fromLatin1(mysql_stmt_sqlstate(fStatement)),
                  code == ER_LOCK_DEADLOCK || code == ER_LOCK_WAIT_TIMEOUT);
}

void TMySQLStatement::DoPrepare() {
  fStatement = mysql_stmt_init(fMySQL->Handle());
  // Without a statement handle the error can only be read from the connection.
  if (!fStatement) fMySQL->RaiseError();
  const QByteArray text = StatementText().Text().toUtf8();
  if (mysql_stmt_prepare(fStatement, text.constData(), static_cast<unsigned long>(text.size())) != 0) {
    // RaiseError must copy the message before the close frees it. Clearing fStatement then keeps
    // the destructor from closing the handle a second time.
    try {
      RaiseError();
    } catch (...) {
      mysql_stmt_close(fStatement);
      fStatement = nullptr;
      throw;
    }
  }
}

void TMySQLStatement::Execute() {
  const auto& params = Params();
  const auto& occurrences = StatementText().Occurrences();
  const std::size_t count = occurrences.size();
  // The binds store addresses into the vectors below, so these get their full size at once and
  // must neither grow nor go away before mysql_stmt_execute has read them.
  std::vector<MYSQL_BIND> binds(count);
  std::vector<QByteArray> bytes(count);
  std::vector<long long> integers(count);
  std::vector<double> floats(count);
  std::vector<MYSQL_TIME> times(count);
  std::vector<unsigned long> lengths(count);
  for (std::size_t i = 0; i < count; ++i) {
    // There is one bind per placeholder, not per parameter: with occurrences 0, 1, 0 the first and
    // third binds both carry the value of parameter 0.
    const TSQLParam& param = params[static_cast<std::size_t>(occurrences[i])];
    MYSQL_BIND& bind = binds[i];
    std::memset(&bind, 0, sizeof bind);
    if (param.IsNull()) {
      bind.buffer_type = MYSQL_TYPE_NULL;
      continue;
    }
    switch (const TSQLValueKind kind = param.Kind()) {
      case vkInteger:
      case vkBoolean:
        integers[i] = kind == vkBoolean ? (param.ToBool() ? 1 : 0) : param.ToInt64();
        bind.buffer_type = MYSQL_TYPE_LONGLONG;
        bind.buffer = &integers[i];
        break;
      case vkFloat:
        floats[i] = param.ToDouble();
        bind.buffer_type = MYSQL_TYPE_DOUBLE;
        bind.buffer = &floats[i];
        break;
      case vkDate:
      case vkTime:
      case vkDateTime:
        times[i] = MySQLTimeOf(param.ToDateTime(), kind);
        bind.buffer_type = kind == vkDate   ? MYSQL_TYPE_DATE
                           : kind == vkTime ? MYSQL_TYPE_TIME
                                            : MYSQL_TYPE_DATETIME;
        bind.buffer = &times[i];
        break;
      default:
        // Texts and values without a kind of their own are sent as UTF-8, blobs as they are. The
        // bytes are kept in the vector because the bind only points to them.
        bytes[i] = kind == vkBlob ? param.ToBytes() : param.ToText().toUtf8();
        bind.buffer_type = kind == vkBlob ? MYSQL_TYPE_BLOB : MYSQL_TYPE_STRING;
        bind.buffer = bytes[i].data();
        lengths[i] = static_cast<unsigned long>(bytes[i].size());
        bind.buffer_length = lengths[i];
        bind.length = &lengths[i];
    }
  }
  // Binding is skipped without placeholders, and a failed bind keeps the statement from being
  // executed.
  if ((count > 0 && mysql_stmt_bind_param(fStatement, binds.data())) || mysql_stmt_execute(fStatement) != 0)
    RaiseError();
}

int TMySQLStatement::DoExecuteUpdate() {
  Execute();
  // The count is taken before any result is stored, since storing one changes it to the number of
  // rows returned.
  const auto rows = static_cast<int>(mysql_stmt_affected_rows(fStatement));
  // A statement that returned rows anyway must not leave them on the connection.
  if (mysql_stmt_field_count(fStatement) > 0) {
    // Storing pulls the waiting rows off the connection and freeing drops them; left there, they
    // would make the next command fail as out of sync.
    mysql_stmt_store_result(fStatement);
    mysql_stmt_free_result(fStatement);
    return 0;
  }
  return rows;
}

Ref<ISQLResultSet> TMySQLStatement::DoExecuteQuery() {
  Execute();
  MYSQL_RES* metadata = mysql_stmt_result_metadata(fStatement);
  QList<TSQLColumn> columns;
  TSQLValues values;
  // A statement that produces no result set, such as an UPDATE, has no metadata and gives a result
  // without columns or rows.
  if (!metadata) return MakeRef<TSQLResultSet>(std::move(columns), std::move(values));
  const unsigned int columnCount = mysql_num_fields(metadata);
  const MYSQL_FIELD* fields = mysql_fetch_fields(metadata);
  for (unsigned int c = 0; c < columnCount; ++c) {
    TFieldType type = MySQLFieldTypeOf(fields[c]);
    // An unknown type becomes text here, before the binds are set up, so binding and conversion
    // both follow the same type.
    columns << TSQLColumn{QString::fromUtf8(fields[c].name), type == ftUnknown ? ftWideString : type};
  }
  // Names and types have been copied into columns by now, so the metadata can go before the rows
  // are read.
  mysql_free_result(metadata);
  if (mysql_stmt_store_result(fStatement) != 0) RaiseError();
  std::vector<MYSQL_BIND> binds(columnCount);
  std::vector<QByteArray> buffers(columnCount, QByteArray(64, '\0'));
  std::vector<unsigned long> lengths(columnCount);
  std::vector<my_bool> nulls(columnCount);
  for (unsigned int c = 0; c < columnCount; ++c) {
    MYSQL_BIND& bind = binds[c];
    std::memset(&bind, 0, sizeof bind);
    // Numbers and dates as text, so that one form serves every type.
    bind.buffer_type = SQLValueKindOf(columns[c].Type) == vkBlob ? MYSQL_TYPE_BLOB : MYSQL_TYPE_STRING;
    // The buffers start out sharing one 64-byte array. The non-const data() detaches this one, so
    // that each column gets memory of its own; it must stay in place for as long as rows are
    // fetched into it.
    bind.buffer = buffers[c].data();
    bind.buffer_length = static_cast<unsigned long>(buffers[c].size());
    bind.length = &lengths[c];
    bind.is_null = &nulls[c];
  }
  if (mysql_stmt_bind_result(fStatement, binds.data()) != 0) RaiseError();
  for (;;) {
    const int status = mysql_stmt_fetch(fStatement);
    if (status == MYSQL_NO_DATA) break;
    // Only 1 is an error. A truncated row has another status and goes on to the loop below, which
    // fetches the long values again.
    if (status == 1) {
      try {
        RaiseError();
      } catch (...) {
        mysql_stmt_free_result(fStatement);
        throw;
      }
    }
    for (unsigned int c = 0; c < columnCount; ++c) {
      if (nulls[c]) {
        values.emplace_back();
        continue;
      }
      QByteArray data;
      // lengths holds the full size even when the value was cut: 200 bytes do not fit in 64 and
      // are fetched again, while exactly 64 do fit, as no terminator is needed.
      if (lengths[c] > binds[c].buffer_length) {
        // Longer than the buffer: fetch the whole value into one of its own.
        data = QByteArray(static_cast<qsizetype>(lengths[c]), '\0');
        // A copy of the bind is changed, so that the column's own bind keeps pointing to its
        // 64-byte buffer for the next row. The offset 0 fetches the value from its start.
        MYSQL_BIND whole = binds[c];
        whole.buffer = data.data();
        whole.buffer_length = lengths[c];
        if (mysql_stmt_fetch_column(fStatement, &whole, c, 0) != 0) RaiseError();
      } else {
        // The bytes are copied because the next fetch overwrites the buffer; the length matters,
        // since what lies behind it may be left from an earlier row.
        data = QByteArray(buffers[c].constData(), static_cast<qsizetype>(lengths[c]));
      }
      values.push_back(MySQLValue(data, columns[c].Type));
    }
  }
  mysql_stmt_free_result(fStatement);
  return MakeRef<TSQLResultSet>(std::move(columns), std::move(values));
}
