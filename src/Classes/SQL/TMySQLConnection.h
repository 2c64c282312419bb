#pragma once

#include "Classes/SQL/TSQLConnection.h"

class TSQLConnectionString;
struct st_mysql;

// A MySQL or MariaDB connection through libmariadb. Keys: Server (a host, or the path of the
// server's socket), Port (3306), Database, User_name, Password, LoginTimeout (seconds, 15 by
// default), LockTimeout (seconds a statement waits for a row lock; the server's default when
// absent), ReadTimeout (seconds a statement waits for the server's answer; 120 by default, more than
// the server's default lock wait of 50) and WriteTimeout (seconds sending to the server may stall;
// 30 by default). Rows affected count the rows a statement matched, as on the other servers.
class TMySQLConnection : public TSQLConnection {
public:
  explicit TMySQLConnection(const TSQLConnectionString& iSettings);
  ~TMySQLConnection() override;

  Ref<ISQLPreparedStatement> PrepareStatement(const QString& iSQL) override;
  bool PingServer() override;
  void BeginTransaction() override;
  void CommitTransaction() override;
  void RollbackTransaction() override;
  bool InTransaction() override;

  st_mysql* Handle() const { return fHandle; }
  [[noreturn]] void RaiseError() const;
  void Execute(const char* iSQL);

private:
  st_mysql* fHandle = nullptr;
};
