/*
 * Runs one SQLite prepared statement: parameters are bound, the statement is stepped to its end,
 * and the rows or the change count are handed back. Both execute paths bind first and reset last,
 * also on a failed step, because SQLite refuses to bind a statement that is still in the middle of
 * a run. Column types come from an alias hint, then the declared type, then the first value that
 * is not null. The first two are cached until the next preparation, the last is found anew for
 * each result.
 */
#include "Classes/SQL/TSQLiteStatement.h"

#include "Classes/SQL/TSQLDateTimeText.h"
#include "Classes/SQL/TSQLResultSet.h"
#include "Classes/SQL/TSQLTextCache.h"
#include "Classes/SQL/TSQLiteConnection.h"

#include <algorithm>

#include <sqlite3.h>

namespace {

// The field type of a declared column type, by the words SQLite's own type affinity looks at.
TFieldType SQLiteFieldTypeOfDecl(const char* iDeclared) {
  // The tests look for parts of words, so their order decides: BIGINT, SMALLINT and TINYINT must
  // come before INT, and DATETIME before DATE and TIME. "INTEGER" must match whole to be 64-bit;
  // "UNSIGNED INTEGER" falls through to ftInteger. A null or empty declaration gives ftUnknown,
  // which leaves the choice to the values.
  const QByteArray type = QByteArray(iDeclared).toUpper();
  if (type.isEmpty()) return ftUnknown;
  if (type.contains("BOOL")) return ftBoolean;
  if (type.contains("BIGINT") || type.contains("INT8") || type == "INTEGER") return ftLargeint;
  if (type.contains("SMALLINT")) return ftSmallint;
  if (type.contains("TINYINT")) return ftShortint;
  if (type.contains("INT")) return ftInteger;
  if (type.contains("DATETIME") || type.contains("TIMESTAMP")) return ftDateTime;
  if (type.contains("DATE")) return ftDate;
  if (type.contains("TIME")) return ftTime;
  if (type.contains("GUID") || type.contains("UUID")) return ftGuid;
  if (type.contains("CHAR") && !type.contains("TEXT")) return ftWideString;
  if (type.contains("CLOB") || type.contains("TEXT") || type.contains("MEMO")) return ftWideMemo;
  if (type.contains("BLOB") || type.contains("BINARY")) return ftBlob;
  if (type.contains("REAL") || type.contains("FLOA") || type.contains("DOUB")) return ftFloat;
  if (type.contains("NUMERIC") || type.contains("DECIMAL") || type.contains("MONEY")) return ftBCD;
  return ftWideString;
}

// Strips a type hint ("name::DATETIME") from a column name and gives its type.
TFieldType SQLiteTypeHint(QString& ioName) {
  // The last "::" counts, and the name is cut only for a known hint: "Start::datetime" becomes
  // "Start" with ftDateTime, while "a::b" keeps its full name and gives ftUnknown.
  const qsizetype pos = ioName.lastIndexOf(QLatin1String("::"));
  if (pos < 0) return ftUnknown;
  const QString hint = ioName.mid(pos + 2).toUpper();
  TFieldType type = ftUnknown;
  if (hint == u"DATETIME" || hint == u"TIMESTAMP")
    type = ftDateTime;
  else if (hint == u"DATE")
    type = ftDate;
  else if (hint == u"TIME")
    type = ftTime;
  if (type != ftUnknown) ioName.truncate(pos);
  return type;
}

TFieldType SQLiteFieldTypeOfValue(int iStorage) {
  switch (iStorage) {
    case SQLITE_INTEGER:
      return ftLargeint;
    case SQLITE_FLOAT:
      return ftFloat;
    case SQLITE_BLOB:
      return ftBlob;
    default:
      return ftWideString;
  }
}

}  // namespace

// The base is initialized before fSQLite, so it gets its copy of the reference before the move
// empties iConnection.
TSQLiteStatement::TSQLiteStatement(Ref<TSQLiteConnection> iConnection, TSQLStatementText iText)
    : TSQLPreparedStatement(iConnection, std::move(iText)), fSQLite(std::move(iConnection)) {}

// The connection is still referenced here, since members go after this body. Finalizing a null
// statement, when none was prepared, does nothing.
TSQLiteStatement::~TSQLiteStatement() {
  sqlite3_finalize(fStatement);
}

void TSQLiteStatement::DoPrepare() {
  // A new preparation may have other columns, so the cached ones must be read again.
  fColumnsDeclared = false;
  const QByteArray text = StatementText().Text().toUtf8();
  const char* tail = nullptr;
  // The length counts the terminating zero, which spares SQLite a copy of the text.
  if (sqlite3_prepare_v3(fSQLite->Handle(), text.constData(), static_cast<int>(text.size()) + 1,
                         SQLITE_PREPARE_PERSISTENT, &fStatement, &tail) != SQLITE_OK)
    fSQLite->RaiseError();
}

void TSQLiteStatement::Bind() {
  const auto& params = Params();
  for (int i = 0; i < static_cast<int>(params.size()); ++i) {
    const TSQLParam& param = params[i];
    // SQLite numbers parameters from 1, so params[0] goes to position 1.
    const int position = i + 1;
    int result = SQLITE_OK;
    if (param.IsNull()) {
      result = sqlite3_bind_null(fStatement, position);
    } else {
      switch (param.Kind()) {
        case vkInteger:
          result = sqlite3_bind_int64(fStatement, position, param.ToInt64());
          break;
        case vkBoolean:
          result = sqlite3_bind_int(fStatement, position, param.ToBool() ? 1 : 0);
          break;
        case vkFloat:
          result = sqlite3_bind_double(fStatement, position, param.ToDouble());
          break;
        // SQLITE_TRANSIENT makes SQLite take its own copy; the local bytes here, and the text
        // below, are gone before the statement is stepped.
        case vkBlob: {
          const QByteArray bytes = param.ToBytes();
          result = sqlite3_bind_blob64(fStatement, position, bytes.constData(),
                                       static_cast<sqlite3_uint64>(bytes.size()), SQLITE_TRANSIENT);
          break;
        }
        default: {
          const QByteArray text = param.ToText().toUtf8();
          result =
              sqlite3_bind_text64(fStatement, position, text.constData(),
                                  static_cast<sqlite3_uint64>(text.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
        }
      }
    }
    if (result != SQLITE_OK) fSQLite->RaiseError();
  }
}

// RaiseError has to throw, as this method is declared not to return. Resetting first leaves the
// statement ready for another run.
void TSQLiteStatement::RaiseAfterReset() {
  // The step's error code is reported by the reset; the message stays on the connection.
  sqlite3_reset(fStatement);
  fSQLite->RaiseError();
}

int TSQLiteStatement::DoExecuteUpdate() {
  Bind();
  sqlite3* handle = fSQLite->Handle();
  // The running total shows whether this statement changed anything. If an UPDATE of three rows
  // moves it from 10 to 13, the result is 3; a CREATE TABLE after it leaves 13, so the result is 0
  // and not the old 3.
  const sqlite3_int64 before = sqlite3_total_changes64(handle);
  int result;
  // Rows, such as those of a RETURNING clause, are dropped, but the statement must still be
  // stepped to its end.
  while ((result = sqlite3_step(fStatement)) == SQLITE_ROW) {
  }
  if (result != SQLITE_DONE) RaiseAfterReset();
  sqlite3_reset(fStatement);
  // sqlite3_changes keeps the count of the last data change, also across DDL statements.
  return sqlite3_total_changes64(handle) != before ? sqlite3_changes(handle) : 0;
}

const QList<TSQLColumn>& TSQLiteStatement::DeclaredColumns() {
  if (fColumnsDeclared) return fDeclaredColumns;
  fDeclaredColumns.clear();
  for (int c = 0, count = sqlite3_column_count(fStatement); c < count; ++c) {
    TSQLColumn column;
    column.Name = QString::fromUtf8(sqlite3_column_name(fStatement, c));
    column.Type = SQLiteTypeHint(column.Name);
    // A hint wins over the declaration. Computed columns have no declaration and stay ftUnknown.
    if (column.Type == ftUnknown) column.Type = SQLiteFieldTypeOfDecl(sqlite3_column_decltype(fStatement, c));
    fDeclaredColumns << column;
  }
  // Set last, so that an exception in the loop leaves the columns to be read again.
  fColumnsDeclared = true;
  return fDeclaredColumns;
}

Ref<ISQLResultSet> TSQLiteStatement::DoExecuteQuery() {
  Bind();
  // The result shares the declared columns; only columns without a declared type make it a copy
  // (read them with at(): the list's operator[] would copy it).
  QList<TSQLColumn> columns = DeclaredColumns();
  const int columnCount = static_cast<int>(columns.size());
  auto untyped = std::count_if(columns.cbegin(), columns.cend(),
                               [](const TSQLColumn& iColumn) { return iColumn.Type == ftUnknown; });
  // All rows lie in one flat list: with 3 columns, column 1 of row 2 (both from 0) is at index 2 *
  // 3 + 1 = 7.
  TSQLValues values;
  values.reserve(columnCount);
  TSQLTextCache texts(columnCount);
  int result;
  while ((result = sqlite3_step(fStatement)) == SQLITE_ROW) {
    for (int c = 0; c < columnCount; ++c) {
      const int storage = sqlite3_column_type(fStatement, c);
      // Nulls tell no type, so the column waits for its first real value. Once untyped reaches 0
      // the first test skips the rest for all remaining rows.
      if (untyped > 0 && storage != SQLITE_NULL && columns.at(c).Type == ftUnknown) {
        // This write detaches the list from the cached columns, which keep ftUnknown for the next
        // execution.
        columns[c].Type = SQLiteFieldTypeOfValue(storage);
        --untyped;
      }
      // Each value follows its own storage class, not the column's type, since SQLite may store
      // different kinds in one column.
      switch (storage) {
        case SQLITE_NULL:
          values.emplace_back();
          break;
        case SQLITE_INTEGER:
          values.emplace_back(qlonglong(sqlite3_column_int64(fStatement, c)));
          break;
        case SQLITE_FLOAT:
          values.emplace_back(sqlite3_column_double(fStatement, c));
          break;
        case SQLITE_BLOB: {
          const void* data = sqlite3_column_blob(fStatement, c);
          values.emplace_back(
              QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(fStatement, c)));
          break;
        }
        default: {
          // A view into SQLite's own buffer, valid only until the next step or reset.
          const QByteArrayView text(reinterpret_cast<const char*>(sqlite3_column_text(fStatement, c)),
                                    sqlite3_column_bytes(fStatement, c));
          const TSQLValueKind kind = SQLValueKindOf(columns.at(c).Type);
          // Text that does not parse as a date or time is kept as text instead of raising an
          // error.
          TDateTime dateTime = 0;
          if ((kind == vkDate || kind == vkTime || kind == vkDateTime) &&
              TSQLDateTimeText::TryParseUtf8(text, dateTime))
            values.emplace_back(dateTime);
          else
            values.emplace_back(texts.Text(c, text));
        }
      }
    }
  }
  if (result != SQLITE_DONE) RaiseAfterReset();
  sqlite3_reset(fStatement);
  // Columns without a single value, in an empty result or with nothing but nulls, are reported as
  // text.
  if (untyped > 0)
    for (auto& column : columns)
      if (column.Type == ftUnknown) column.Type = ftWideString;
  return MakeRef<TSQLResultSet>(std::move(columns), std::move(values));
}
