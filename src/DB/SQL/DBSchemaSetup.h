#pragma once

#include "Classes/Base/IInstanceData.h"
#include "Classes/SQL/ISQLConnection.h"

#include <QString>

#include <functional>

// The library schema version this build reads and writes: a database must hold exactly this in
// the "schemaversion" row of config.
constexpr int kDBSchemaVersion = 24;

// Creates the library schema of version kDBSchemaVersion, its indices and its first station on an
// empty database of the dialect ("sqlite", "pg", "mssql", "mysql"), and gives it a new database
// ID (a braced GUID), which it returns. Runs without a transaction of its own; a failing table
// raises, a failing index or initial row does not.
QString CreateDBSchema(ISQLConnection& iConnection, const QString& iDialect);

// The stored schema version. Raises "Cannot retrieve schema version." without a version row and
// EConvertError when it is no number.
int ReadDBSchemaVersion(ISQLConnection& iConnection);

// Brings a database from its stored version to kDBSchemaVersion one version at a time, each step
// in a transaction of its own, committed before the next begins; iOnVersion hears every version
// reached. A failing step raises "Error upgrading to version %d: %s" and leaves the database at
// the last version reached, from which the next upgrade goes on. A database at or above
// kDBSchemaVersion is left as it is. The step to version 17 makes the old hour templates into
// hour templates of iInstance.
//
// MySQL commits every table change at once, so a step that fails there cannot be rolled back and
// stays half done at the old version number: its script is written to run again over its own
// partial result, and the remedy is to run the upgrade again once the cause is removed.
void UpgradeDBSchema(const Ref<IInstanceData>& iInstance, ISQLConnection& iConnection, const QString& iDialect,
                     const std::function<void(int iVersion)>& iOnVersion = {});
