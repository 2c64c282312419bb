#pragma once

#include <QString>

class TSQLConnectionString;

// The ODBC connection string for "DriverID=MSSQL": the FreeTDS driver (or the one named by
// ODBCDriver) with Server ("host", "host,port" or "host\instance"), Port, Database and either
// OSAuthent=True (a trusted connection) or User_name and Password, talking UTF-8.
QString MSSQLToODBCConnectionString(const TSQLConnectionString& iSettings);

// The ODBC connection string for "DriverID=ODBC": ODBCDriver or DataSource, Server, Port,
// Database, User_name, Password, with ODBCAdvanced appended as it stands.
QString GenericToODBCConnectionString(const TSQLConnectionString& iSettings);
