/*
 * Wraps the schema and role functions for the connection dialogs. Each procedure hands its work to
 * one function and turns a normal return into the text to show; errors pass through uncaught. The
 * upgrade does not ask for confirmation itself, so the caller has to show the question first.
 */
#include "DB/SQL/DBSetupProcedures.h"

#include "DB/SQL/DBRoles.h"
#include "DB/SQL/DBSchemaSetup.h"

#include "Classes/Base/Translate.h"

TDBSetupResult RunDBSetup(ISQLConnection& iConnection, const QString& iDialect) {
  TDBSetupResult result;
  result.DatabaseID = CreateDBSchema(iConnection, iDialect);
  result.Message = Translate("Setup completed successfully.");
  return result;
}

QString DBUpgradeConfirmationText() {
  return Translate(
      "The schema upgrade cannot be undone, and the database will stop working with older program version once "
      "it has been upgraded. Please make sure that you have a backup. Continue with the upgrade?");
}

QString RunDBUpgrade(const Ref<IInstanceData>& iInstance, ISQLConnection& iConnection, const QString& iDialect,
                     const std::function<void(int iVersion)>& iOnVersion) {
  // Also returns normally when the database needs no step, so the success text appears then too.
  UpgradeDBSchema(iInstance, iConnection, iDialect, iOnVersion);
  return Translate("Upgrade completed successfully.");
}

QString RunCreateDBRoles(ISQLConnection& iConnection, const QString& iDialect) {
  return CreateDBRoles(iConnection, iDialect);
}

QString RunSetDBRolePermissions(ISQLConnection& iConnection, const QString& iDialect) {
  SetDBRolePermissions(iConnection, iDialect);
  return Translate("Role permissions set successfully.");
}
