#pragma once

#include "Classes/SQL/TSQLConnection.h"

#include <optional>

class TSQLConnectionString;
struct sqlite3;

// A SQLite database file (or ":memory:"). Keys: Database, OpenMode (CreateUTF8 by default,
// ReadWrite, ReadOnly), Synchronous, LockingMode, SharedCache, ForeignKeys (on by default),
// BusyTimeout (ms, 10000 by default). The collation "W32CompareNoCase" is available on every
// connection. Serializable transactions take the write lock at their start, so two of them never
// deadlock on the upgrade from reading to writing.
class TSQLiteConnection : public TSQLConnection {
public:
  explicit TSQLiteConnection(const TSQLConnectionString& iSettings);
  ~TSQLiteConnection() override;

  Ref<ISQLPreparedStatement> PrepareStatement(const QString& iSQL) override;
  bool PingServer() override;
  void BeginTransaction() override;
  void CommitTransaction() override;
  void RollbackTransaction() override;
  bool InTransaction() override;

  sqlite3* Handle() const { return fHandle; }
  // Raises the connection's last error as ESQLError.
  [[noreturn]] void RaiseError() const;
  void Execute(const char* iSQL);

private:
  sqlite3* fHandle = nullptr;
  // The read_uncommitted setting last made, which is set again only when a transaction asks for
  // another: setting it expires every prepared statement of the connection, so all of them were
  // compiled anew after each transaction began.
  std::optional<bool> fReadUncommitted;
};
