#include "Classes/SQL/SQLiteCollation.h"

#include "Classes/SQL/ESQLError.h"

#include <QCollator>
#include <QLocale>
#include <QString>

#include <sqlite3.h>

namespace {

int SQLiteNoCaseCallback(void*, int iLeftLength, const void* iLeft, int iRightLength, const void* iRight) {
  return SQLiteCompareNoCase(static_cast<const char*>(iLeft), iLeftLength, static_cast<const char*>(iRight),
                             iRightLength);
}

// Linguistic order as the files were indexed with ("äpfel" before "Zebra"). One order for all
// texts: an index sorted by two different orders would lose rows, so there is no ASCII shortcut.
const QCollator& SQLiteNoCaseCollator() {
  static const QCollator collator = [] {
    QCollator result{QLocale(QLocale::English, QLocale::UnitedStates)};
    result.setCaseSensitivity(Qt::CaseInsensitive);
    // Initialises the collator now, so that concurrent connections only read it.
    result.compare(QStringLiteral("a"), QStringLiteral("b"));
    return result;
  }();
  return collator;
}

void SQLiteCaseFoldCallback(sqlite3_context* iContext, int, sqlite3_value** iArguments) {
  if (sqlite3_value_type(iArguments[0]) == SQLITE_NULL) {
    sqlite3_result_null(iContext);
    return;
  }
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(iArguments[0]));
  const QByteArray folded = QString::fromUtf8(text, sqlite3_value_bytes(iArguments[0])).toCaseFolded().toUtf8();
  sqlite3_result_text(iContext, folded.constData(), static_cast<int>(folded.size()), SQLITE_TRANSIENT);
}

}  // namespace

int SQLiteCompareNoCase(const char* iLeft, int iLeftLength, const char* iRight, int iRightLength) {
  const QString left = QString::fromUtf8(iLeft, iLeftLength);
  const QString right = QString::fromUtf8(iRight, iRightLength);
  const int result = SQLiteNoCaseCollator().compare(left, right);
  return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

void RegisterSQLiteCollations(sqlite3* iHandle) {
  if (sqlite3_create_collation_v2(iHandle, "W32CompareNoCase", SQLITE_UTF8, nullptr, &SQLiteNoCaseCallback,
                                  nullptr) != SQLITE_OK ||
      sqlite3_create_function_v2(iHandle, "casefold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                 nullptr, &SQLiteCaseFoldCallback, nullptr, nullptr, nullptr) != SQLITE_OK)
    throw ESQLError(QString::fromUtf8(sqlite3_errmsg(iHandle)));
}
