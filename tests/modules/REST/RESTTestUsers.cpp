/*
 * Gives tests direct access to the users of an authentication manager: one function saves a user
 * through the administration class, the other reads the stored password data with its own query.
 */
#include "RESTTestUsers.h"

#include "Classes/SQL/ISQLConnection.h"
#include "modules/REST/TSimpleAuthAdministration.h"
#include "modules/REST/TSimpleAuthManager.h"

int AddTestUser(TSimpleAuthManager& iManager, const QString& iName, const QString& iPassword,
                const QString& iPermissions, bool iHoldsScope) {
  return TSimpleAuthAdministration(iManager).SaveUser({0, iName, {}, iHoldsScope, iPermissions}, iPassword);
}

QString StoredPasswordHash(TSimpleAuthManager& iManager, const QString& iName) {
  const auto select = iManager.CreateDBConnection()->PrepareStatement(
      "SELECT pw_salt, pw_hash FROM auth_users WHERE name=:name");
  select->SetStringByName("name", iName);
  const auto row = select->ExecuteQueryPrepared();
  // Columns count from 1, so this gives "salt:hash"; an unknown name gives a null string.
  return row->First() ? row->GetString(1) + ':' + row->GetString(2) : QString();
}
