#pragma once

#include "Classes/Base/IInstanceData.h"
#include "Classes/SQL/ISQLConnection.h"

#include <QString>

#include <functional>

// The library database's setup procedures as the connection dialogs run them, each on a
// connection opened with the setup login and a dialect key ("sqlite", "pg", "mssql", "mysql"),
// each returning the text the dialog shows on success. Failures raise with the text to show.

struct TDBSetupResult {
  QString DatabaseID;  // for the dialog's database ID field
  QString Message;
};

// A new library on an empty database (DBSchemaSetup.h): "Setup completed successfully.".
TDBSetupResult RunDBSetup(ISQLConnection& iConnection, const QString& iDialect);

// The question to ask before RunDBUpgrade; a No ends the upgrade before it starts.
QString DBUpgradeConfirmationText();

// Upgrades to the current schema version (old hour templates become templates of iInstance),
// iOnVersion hearing every version reached: "Upgrade completed successfully.".
QString RunDBUpgrade(const Ref<IInstanceData>& iInstance, ISQLConnection& iConnection, const QString& iDialect,
                     const std::function<void(int iVersion)>& iOnVersion = {});

// Creates the security roles (PostgreSQL, SQL Server): a line per role (DBRoles.h).
QString RunCreateDBRoles(ISQLConnection& iConnection, const QString& iDialect);

// Grants the roles their privileges: "Role permissions set successfully.".
QString RunSetDBRolePermissions(ISQLConnection& iConnection, const QString& iDialect);
