/*
 * Sets up the tables and indices of the user and token store in a database that has none, and
 * otherwise changes nothing. The look at the existing tables and the creation share one
 * transaction, so a failure half-way leaves no partial schema behind, and the exception goes on to
 * the caller.
 */
#include "modules/REST/AuthStoreSchema.h"

#include "Classes/SQL/ISQLConnection.h"

#include <QStringList>

namespace {

// The store's schema; files of every version of the program have exactly these tables.
constexpr const char* kAuthStoreSchema = R"sql(
CREATE TABLE auth_scopes (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name VARCHAR NOT NULL UNIQUE,
  description VARCHAR
);
CREATE TABLE auth_clients (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name VARCHAR NOT NULL UNIQUE,
  identifier VARCHAR NOT NULL UNIQUE,
  secret VARCHAR,
  redirect_url VARCHAR
);
CREATE TABLE auth_users (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name VARCHAR NOT NULL UNIQUE,
  description VARCHAR,
  pw_salt VARCHAR NOT NULL,
  pw_hash VARCHAR NOT NULL
);
CREATE TABLE auth_user_scopes (
  user_id INT NOT NULL REFERENCES auth_users,
  scope_id INT NOT NULL REFERENCES auth_scopes,
  permissions VARCHAR,
  PRIMARY KEY (user_id, scope_id)
);
CREATE TABLE auth_tokens (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id INT NOT NULL REFERENCES auth_users,
  scope_id INT NOT NULL REFERENCES auth_scopes,
  token VARCHAR NOT NULL,
  refresh_token VARCHAR,
  auth_code VARCHAR,
  permissions VARCHAR,
  created TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP,
  expires TIMESTAMP,
  FOREIGN KEY (user_id, scope_id) REFERENCES auth_user_scopes(user_id, scope_id)
);
CREATE TABLE auth_sessions (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id INT NOT NULL REFERENCES auth_users,
  scope_id INT NOT NULL REFERENCES auth_scopes,
  sid VARCHAR NOT NULL,
  expires TIMESTAMP,
  data VARCHAR,
  FOREIGN KEY (user_id, scope_id) REFERENCES auth_user_scopes(user_id, scope_id)
);
CREATE INDEX auth_users_name_idx ON auth_users(name);
CREATE INDEX auth_user_scopes_userid_idx ON auth_user_scopes(user_id);
CREATE INDEX auth_tokens_scopeid_token_idx ON auth_tokens(scope_id, token);
CREATE INDEX auth_tokens_userid_scopeid_idx ON auth_tokens(user_id, scope_id);
CREATE INDEX auth_tokens_scope_refreshtoken_idx ON auth_tokens(scope_id, refresh_token);
CREATE INDEX auth_sessions_userid_scopeid_idx ON auth_sessions(user_id, scope_id);
CREATE INDEX auth_sessions_sid_idx ON auth_sessions(sid);
)sql";

}  // namespace

// Begins and ends its own transaction and leaves the connection at the isolation level set here.
void EnsureAuthStoreSchema(const Ref<ISQLConnection>& iConnection) {
  // An immediate transaction: two servers that open a new store at once create it one after the
  // other instead of failing.
  iConnection->SetIsolationLevel(ilSerializable);
  // Stands before the try block: when it fails, there is no transaction to roll back.
  iConnection->BeginTransaction();
  try {
    // In LIKE a bare "_" matches any character, so "authors" would count as a table of the store;
    // the escape makes it a literal underscore.
    const Ref<ISQLResultSet> tables =
        iConnection
            ->PrepareStatement(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND "
                                              "name LIKE 'auth\\_%' ESCAPE '\\'"))
            ->ExecuteQueryPrepared();
    // A single table with the prefix is enough to skip the creation; a partly filled store is not
    // completed.
    if (tables->First() && tables->GetInt(1) == 0) {
      QString schema = QString::fromLatin1(kAuthStoreSchema);
      // With the line breaks gone, an SQL "--" comment in the schema would swallow the rest of its
      // statement.
      schema.remove(QLatin1Char('\r')).replace(QLatin1Char('\n'), QLatin1Char(' '));
      // The split knows no SQL, so the schema must not have a semicolon inside a literal or a
      // trigger body. The blank piece after the last semicolon is skipped.
      for (const QString& statement : schema.split(QLatin1Char(';')))
        if (!statement.trimmed().isEmpty()) iConnection->PrepareStatement(statement)->ExecuteUpdatePrepared();
    }
    // Also reached when nothing was created, to end the transaction.
    iConnection->CommitTransaction();
  } catch (...) {
    iConnection->RollbackTransaction();
    throw;
  }
}
