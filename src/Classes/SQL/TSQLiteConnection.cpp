#include "Classes/SQL/TSQLiteConnection.h"

#include "Classes/SQL/ESQLError.h"
#include "Classes/SQL/SQLiteCollation.h"
#include "Classes/SQL/TSQLConnectionString.h"
#include "Classes/SQL/TSQLiteStatement.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"

#include <sqlite3.h>

TSQLiteConnection::TSQLiteConnection(const TSQLConnectionString& iSettings) {
  QString database = iSettings.Value(QStringLiteral("Database"));
  if (database.isEmpty()) database = QStringLiteral(":memory:");
  const QString openMode = iSettings.Value(QStringLiteral("OpenMode"), QStringLiteral("CreateUTF8"));
  // Callers serialise their use of a connection themselves, from whatever thread.
  int flags = SQLITE_OPEN_NOMUTEX;
  if (openMode.compare(u"ReadOnly", Qt::CaseInsensitive) == 0)
    flags |= SQLITE_OPEN_READONLY;
  else if (openMode.compare(u"ReadWrite", Qt::CaseInsensitive) == 0)
    flags |= SQLITE_OPEN_READWRITE;
  else
    flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  flags |= iSettings.BoolValue(QStringLiteral("SharedCache"), false) ? SQLITE_OPEN_SHAREDCACHE
                                                                     : SQLITE_OPEN_PRIVATECACHE;
  const int result = sqlite3_open_v2(database.toUtf8().constData(), &fHandle, flags, nullptr);
  if (result != SQLITE_OK) {
    const QString message =
        fHandle ? QString::fromUtf8(sqlite3_errmsg(fHandle)) : QString::fromUtf8(sqlite3_errstr(result));
    sqlite3_close_v2(fHandle);
    fHandle = nullptr;
    throw ESQLError(FormatText(Translate("Cannot open database \"%s\": %s"), {database, message}), result);
  }
  sqlite3_extended_result_codes(fHandle, 1);
  sqlite3_busy_timeout(fHandle, iSettings.IntValue(QStringLiteral("BusyTimeout"), 10000));
  try {
    RegisterSQLiteCollations(fHandle);
    if (openMode.compare(u"CreateUTF16", Qt::CaseInsensitive) == 0) Execute("PRAGMA encoding = 'UTF-16'");
    auto pragma = [&](const char* iKey, const char* iPragma) {
      const QString value = iSettings.Value(QString::fromLatin1(iKey));
      if (value.isEmpty()) return;
      // Only words reach the pragma; anything else is the server's error to report.
      for (QChar c : value)
        if (!c.isLetterOrNumber() && c != u'_')
          throw ESQLError(
              FormatText(Translate("Invalid value for %s: %s"), {QString::fromLatin1(iKey), value}));
      Execute(QStringLiteral("PRAGMA %1 = %2").arg(QString::fromLatin1(iPragma), value).toUtf8().constData());
    };
    pragma("Synchronous", "synchronous");
    pragma("LockingMode", "locking_mode");
    pragma("JournalMode", "journal_mode");
    Execute(iSettings.BoolValue(QStringLiteral("ForeignKeys"), true) ? "PRAGMA foreign_keys = ON"
                                                                     : "PRAGMA foreign_keys = OFF");
    // Pages are read through a mapping of the file instead of a read call each: a library is far
    // larger than the connection's page cache (2 MB), so a query of a thousand items made some
    // thousand system calls that copied pages the system already held. The mapping is address
    // space, shared by every connection to the file; a file past it is read as before.
    Execute("PRAGMA mmap_size = 268435456");
    // A file that is not a database fails only at its first read; make that happen here.
    Execute("SELECT count(*) FROM sqlite_master");
  } catch (...) {
    sqlite3_close_v2(fHandle);
    fHandle = nullptr;
    throw;
  }
}

TSQLiteConnection::~TSQLiteConnection() {
  if (InTransaction()) sqlite3_exec(fHandle, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close_v2(fHandle);
}

void TSQLiteConnection::RaiseError() const {
  const int code = sqlite3_extended_errcode(fHandle);
  // A file another connection keeps locked past the busy time-out: the transaction may run again.
  throw ESQLError(QString::fromUtf8(sqlite3_errmsg(fHandle)), code, {}, (code & 0xff) == SQLITE_BUSY);
}

void TSQLiteConnection::Execute(const char* iSQL) {
  if (sqlite3_exec(fHandle, iSQL, nullptr, nullptr, nullptr) != SQLITE_OK) RaiseError();
}

Ref<ISQLPreparedStatement> TSQLiteConnection::PrepareStatement(const QString& iSQL) {
  return MakeRef<TSQLiteStatement>(Ref<TSQLiteConnection>(this),
                                   TSQLStatementText(iSQL, QStringLiteral("SQLite"), msNumberedQuestion));
}

bool TSQLiteConnection::PingServer() {
  return fHandle != nullptr;
}

void TSQLiteConnection::BeginTransaction() {
  const bool readUncommitted = fIsolationLevel == ilDirtyRead;
  if (fReadUncommitted != readUncommitted) {
    Execute(readUncommitted ? "PRAGMA read_uncommitted = 1" : "PRAGMA read_uncommitted = 0");
    fReadUncommitted = readUncommitted;
  }
  Execute(fIsolationLevel == ilSerializable ? "BEGIN IMMEDIATE" : "BEGIN");
}

void TSQLiteConnection::CommitTransaction() {
  Execute("COMMIT");
}

void TSQLiteConnection::RollbackTransaction() {
  // SQLite ends a transaction by itself on some errors (a full disk, a busy database); the
  // caller's rollback must then not replace that error with "no transaction is active".
  if (InTransaction()) Execute("ROLLBACK");
}

bool TSQLiteConnection::InTransaction() {
  return fHandle && sqlite3_get_autocommit(fHandle) == 0;
}
