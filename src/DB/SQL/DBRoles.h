#pragma once

#include "Classes/SQL/ISQLConnection.h"
#include "DB/DBTools.h"
#include "DB/IDBPermissions.h"

#include <QString>

// The security roles of a PostgreSQL or SQL Server library database: one role per user level,
// named by GetDBRoleName (DBTools.h), with the grants of the dialect's list. SQLite and MySQL have
// none.

// Creates every role that does not exist yet (names compared without regard to letter case) on
// a "pg" or "mssql" database. Returns one line per role, "<role>: created" or "<role>: already
// exists", each ended by a carriage return.
QString CreateDBRoles(ISQLConnection& iConnection, const QString& iDialect);

// Grants each role its privileges from the dialect's list ("db_permissions_pg",
// "db_permissions_mssql"). The first failing grant raises.
void SetDBRolePermissions(ISQLConnection& iConnection, const QString& iDialect);
