/*
 * Chooses the connection class by the string's DriverID and constructs it from the parsed
 * settings. SQLite, PG and MySQL connections take the settings themselves, while MSSQL and ODBC
 * share one class that is given a converted ODBC string, the driver's name and a login timeout.
 */
#include "Classes/SQL/SQLConnectionFactory.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/SQL/ESQLError.h"
#include "Classes/SQL/TSQLConnectionString.h"
#include "Classes/SQL/ODBCConnectionString.h"
#include "Classes/SQL/TMySQLConnection.h"
#include "Classes/SQL/TODBCConnection.h"
#include "Classes/SQL/TPGConnection.h"
#include "Classes/SQL/TSQLiteConnection.h"

Ref<ISQLConnection> CreateSQLConnection(const QString& iConnectionString) {
  const TSQLConnectionString settings(iConnectionString);
  const QString driver = settings.Value(QStringLiteral("DriverID"));
  // Case does not matter: "mysql" selects the same driver as "MySQL".
  auto is = [&](const char* iName) { return driver.compare(QLatin1String(iName), Qt::CaseInsensitive) == 0; };
  if (is("SQLite")) return MakeRef<TSQLiteConnection>(settings);
  if (is("PG")) return MakeRef<TPGConnection>(settings);
  if (is("MySQL")) return MakeRef<TMySQLConnection>(settings);
  const int loginTimeout = settings.IntValue(QStringLiteral("LoginTimeout"), 15);
  if (is("MSSQL"))
    return MakeRef<TODBCConnection>(MSSQLToODBCConnectionString(settings), QStringLiteral("MSSQL"),
                                    loginTimeout);
  if (is("ODBC"))
    return MakeRef<TODBCConnection>(GenericToODBCConnectionString(settings), QStringLiteral("ODBC"),
                                    loginTimeout);
  throw ESQLError(FormatText(Translate("Unknown database driver: \"%s\""), {driver}));
}

// Kept in step by hand with the tests in CreateSQLConnection: a driver added there must be added
// here too.
QStringList GetSQLDriverIDs() {
  return {QStringLiteral("SQLite"), QStringLiteral("PG"), QStringLiteral("MySQL"), QStringLiteral("MSSQL"),
          QStringLiteral("ODBC")};
}
