#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/SQL/ISQLConnection.h"

#include <QString>
#include <QStringList>

// Opens a connection from a connection string whose "DriverID" names the driver: "SQLite", "PG",
// "MySQL", "MSSQL" (through the FreeTDS ODBC driver) or "ODBC". Raises ESQLError with the
// driver's text when the driver is unknown or the connection cannot be opened. Any thread.
Ref<ISQLConnection> CreateSQLConnection(const QString& iConnectionString);

// The driver IDs CreateSQLConnection accepts.
QStringList GetSQLDriverIDs();
