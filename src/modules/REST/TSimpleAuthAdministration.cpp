/*
 * Lists, saves and deletes users and their tokens in the auth database, seen from the manager's
 * scope. A user's account is one row in auth_users, and access to a scope is a separate row in
 * auth_user_scopes, so a user can exist without access to this scope. Statements run on a
 * connection of this object's own with values bound by name, and changes that span several tables
 * are wrapped in a transaction. Issuing a token is left to the manager.
 */
#include "modules/REST/TSimpleAuthAdministration.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/Translate.h"
#include "Classes/SQL/ISQLConnection.h"
#include "modules/REST/AuthPasswordHash.h"

#include <QVariantMap>

namespace {

// Each map key must be the name of a parameter in the SQL, without its colon.
Ref<ISQLPreparedStatement> PrepareAuthStatement(const Ref<ISQLConnection>& iConnection, const QString& iSQL,
                                                const QVariantMap& iParameters) {
  const Ref<ISQLPreparedStatement> statement = iConnection->PrepareStatement(iSQL);
  for (auto it = iParameters.cbegin(); it != iParameters.cend(); ++it)
    statement->SetValueByName(it.key(), it.value());
  return statement;
}

// Expects name, description, scope_id and permissions in this order from iFirstColumn on.
// LoadUsers passes 2 because its column 1 is the id; LoadUser, which knows the id, passes 1.
TSimpleAuthAdministration::TUserInfo ReadAuthUser(const Ref<ISQLResultSet>& iRow, int iID, int iFirstColumn) {
  TSimpleAuthAdministration::TUserInfo user;
  user.ID = iID;
  user.Name = iRow->GetString(iFirstColumn);
  user.Description = iRow->GetString(iFirstColumn + 1);
  // The LEFT JOIN leaves scope_id null when the user has no row for this scope.
  user.HasScope = !iRow->IsNull(iFirstColumn + 2);
  user.Permissions = iRow->GetString(iFirstColumn + 3);
  return user;
}

}  // namespace

TSimpleAuthAdministration::TSimpleAuthAdministration(TSimpleAuthManager& iManager)
    : fManager(iManager), fConnection(iManager.CreateDBConnection()) {
  // Keeps what SaveUser reads about a user valid until the writes based on it are committed.
  fConnection->SetIsolationLevel(ilSerializable);
}

TSimpleAuthAdministration::~TSimpleAuthAdministration() = default;

void TSimpleAuthAdministration::Execute(const QString& iSQL, const QVariantMap& iParameters) {
  PrepareAuthStatement(fConnection, iSQL, iParameters)->ExecuteUpdatePrepared();
}

// The scope is tested in the join condition and not in a WHERE clause, which would drop the users
// who lack this scope.
std::vector<TSimpleAuthAdministration::TUserInfo> TSimpleAuthAdministration::LoadUsers() {
  const Ref<ISQLResultSet> rows =
      PrepareAuthStatement(
          fConnection,
          QStringLiteral("SELECT u.id, u.name, u.description, us.scope_id, us.permissions FROM "
                         "auth_users u LEFT JOIN auth_user_scopes us ON us.user_id=u.id AND "
                         "us.scope_id=:scope_id ORDER BY name"),
          {{QStringLiteral("scope_id"), fManager.ScopeID()}})
          ->ExecuteQueryPrepared();
  std::vector<TUserInfo> users;
  while (rows->Next()) users.push_back(ReadAuthUser(rows, rows->GetInt(1), 2));
  return users;
}

TSimpleAuthAdministration::TUserInfo TSimpleAuthAdministration::LoadUser(int iID) {
  const Ref<ISQLResultSet> row =
      PrepareAuthStatement(
          fConnection,
          QStringLiteral("SELECT u.name, u.description, us.scope_id, us.permissions FROM auth_users u "
                         "LEFT JOIN auth_user_scopes us ON us.user_id=u.id AND us.scope_id=:scope_id "
                         "WHERE u.id=:id"),
          {{QStringLiteral("scope_id"), fManager.ScopeID()}, {QStringLiteral("id"), iID}})
          ->ExecuteQueryPrepared();
  // An id without a row raises an error here; a user who merely lacks the scope still loads, with
  // HasScope false.
  if (!row->First()) throw Exception(Translate("Invalid user"));
  return ReadAuthUser(row, iID, 1);
}

// An ID of 0 creates the user, any other updates that one; the id is returned in both cases. The
// account, password and scope changes take effect together or not at all.
int TSimpleAuthAdministration::SaveUser(const TUserInfo& iUser, const QString& iPassword) {
  // These checks come before BeginTransaction, so a rejected input leaves nothing to roll back.
  if (iUser.Name.isEmpty()) throw EMessage(Translate("Login name must not be empty."));
  if (iUser.ID == 0 && iPassword.isEmpty()) throw EMessage(Translate("Password must not be empty."));
  const QVariant scopeID = fManager.ScopeID();
  fConnection->BeginTransaction();
  try {
    int id = iUser.ID;
    // Whether the user had this scope before the save; a new user never did.
    bool held = false;
    if (id == 0) {
      const TPasswordHash hash = HashPassword(iPassword);
      Execute(QStringLiteral("INSERT INTO auth_users (name, description, pw_salt, pw_hash) VALUES (:name, "
                             ":description, :pw_salt, :pw_hash)"),
              {{QStringLiteral("name"), iUser.Name},
               {QStringLiteral("description"), iUser.Description},
               {QStringLiteral("pw_salt"), hash.Salt},
               {QStringLiteral("pw_hash"), hash.Hash}});
      // SQLite keeps this value per connection, so it must be asked on the connection that did the
      // insert, and before the insert into auth_user_scopes replaces it.
      const Ref<ISQLResultSet> row =
          fConnection->PrepareStatement(QStringLiteral("SELECT last_insert_rowid()"))->ExecuteQueryPrepared();
      row->First();
      id = row->GetInt(1);
    } else {
      // Read inside the transaction, so the choice between insert, update and delete below fits
      // the stored state. It also makes an unknown id fail before anything is written.
      held = LoadUser(id).HasScope;
      Execute(QStringLiteral("UPDATE auth_users SET name=:name, description=:description WHERE id=:id"),
              {{QStringLiteral("name"), iUser.Name},
               {QStringLiteral("description"), iUser.Description},
               {QStringLiteral("id"), id}});
      // An empty password means that the stored one stays; a new one gets a newly computed salt
      // and hash, stored together.
      if (!iPassword.isEmpty()) {
        const TPasswordHash hash = HashPassword(iPassword);
        Execute(QStringLiteral("UPDATE auth_users SET pw_salt=:pw_salt, pw_hash=:pw_hash WHERE id=:id"),
                {{QStringLiteral("pw_salt"), hash.Salt},
                 {QStringLiteral("pw_hash"), hash.Hash},
                 {QStringLiteral("id"), id}});
      }
    }
    const QVariantMap userScope{{QStringLiteral("user_id"), id}, {QStringLiteral("scope_id"), scopeID}};
    // Old and new state decide: held and now unset deletes the row, held and still set updates the
    // permissions, newly set inserts a row, and unset both times does nothing.
    if (held && !iUser.HasScope) {
      // The user's tokens for this scope go with the access; those for other scopes stay.
      Execute(QStringLiteral("DELETE FROM auth_tokens WHERE user_id=:user_id AND scope_id=:scope_id"),
              userScope);
      Execute(QStringLiteral("DELETE FROM auth_user_scopes WHERE user_id=:user_id AND scope_id=:scope_id"),
              userScope);
    } else if (iUser.HasScope) {
      QVariantMap withPermissions = userScope;
      withPermissions.insert(QStringLiteral("permissions"), iUser.Permissions);
      Execute(held ? QStringLiteral(
                         "UPDATE auth_user_scopes SET permissions=:permissions WHERE user_id=:user_id AND "
                         "scope_id=:scope_id")
                   : QStringLiteral(
                         "INSERT INTO auth_user_scopes (user_id, scope_id, permissions) VALUES (:user_id, "
                         ":scope_id, :permissions)"),
              withPermissions);
    }
    fConnection->CommitTransaction();
    return id;
  } catch (...) {
    // Undoes the steps already done, such as a new auth_users row whose scope row failed, and
    // passes the error on.
    fConnection->RollbackTransaction();
    throw;
  }
}

// Removes the user from every scope and not just the manager's, as the statements carry no scope
// condition.
void TSimpleAuthAdministration::DeleteUser(int iID) {
  const QVariantMap user{{QStringLiteral("user_id"), iID}};
  fConnection->BeginTransaction();
  try {
    // The rows that refer to the user go first and the account last, so none of them points to a
    // missing user in between. Table names cannot be bound as parameters, so they are put into the
    // text from this fixed list.
    for (const char* table : {"auth_sessions", "auth_tokens", "auth_user_scopes"})
      Execute(QStringLiteral("DELETE FROM %1 WHERE user_id=:user_id").arg(QLatin1String(table)), user);
    Execute(QStringLiteral("DELETE FROM auth_users WHERE id=:user_id"), user);
    fConnection->CommitTransaction();
  } catch (...) {
    fConnection->RollbackTransaction();
    throw;
  }
}

// Yields just the tokens of the manager's scope, oldest first; a user without any gives an empty
// list.
std::vector<TSimpleAuthAdministration::TTokenInfo> TSimpleAuthAdministration::LoadTokens(int iUserID) {
  const Ref<ISQLResultSet> rows =
      PrepareAuthStatement(
          fConnection,
          QStringLiteral("SELECT id, token, created, expires FROM auth_tokens WHERE "
                         "user_id=:user_id AND scope_id=:scope_id ORDER BY created"),
          {{QStringLiteral("user_id"), iUserID}, {QStringLiteral("scope_id"), fManager.ScopeID()}})
          ->ExecuteQueryPrepared();
  std::vector<TTokenInfo> tokens;
  // The braces fill TTokenInfo by position, so the column order of the SELECT must match the order
  // of its fields.
  while (rows->Next())
    tokens.push_back({rows->GetInt(1), rows->GetString(2), rows->GetString(3), rows->GetString(4)});
  return tokens;
}

// Goes through the manager and not through this object's connection, so it takes no part in a
// transaction here.
TIssuedToken TSimpleAuthAdministration::AddToken(int iUserID) {
  return fManager.IssueToken(static_cast<std::uint32_t>(iUserID));
}

// A single statement, so it needs no explicit transaction.
void TSimpleAuthAdministration::DeleteToken(int iTokenID) {
  Execute(QStringLiteral("DELETE FROM auth_tokens WHERE id=:id"), {{QStringLiteral("id"), iTokenID}});
}
