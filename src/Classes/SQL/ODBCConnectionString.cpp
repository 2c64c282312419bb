/*
 * Turns connection settings into ODBC connection strings, one builder for SQL Server and one for
 * any other driver. Both append key=value pairs in order through a shared helper, which drops
 * empty values and braces special ones. Only the SQL Server builder supplies defaults and splits a
 * port off the server name.
 */
#include "Classes/SQL/ODBCConnectionString.h"

#include "Classes/SQL/TSQLConnectionString.h"

namespace {

// Appends "key=value;", bracing values that hold characters with a meaning in the string.
void AppendODBCPair(QString& ioText, const char* iKey, const QString& iValue) {
  // An unset setting leaves its key out altogether, so callers need not test for it.
  if (iValue.isEmpty()) return;
  QString value = iValue;
  // Outer spaces count too. A closing brace inside is doubled: a;b} becomes {a;b}}}.
  if (value.contains(u';') || value.contains(u'{') || value.contains(u'}') || value.trimmed() != value)
    value = u'{' + value.replace(QLatin1String("}"), QLatin1String("}}")) + u'}';
  ioText += QLatin1String(iKey) + u'=' + value + u';';
}

}  // namespace

QString MSSQLToODBCConnectionString(const TSQLConnectionString& iSettings) {
  QString text;
  AppendODBCPair(text, "DRIVER", iSettings.Value(QStringLiteral("ODBCDriver"), QStringLiteral("FreeTDS")));
  QString server = iSettings.Value(QStringLiteral("Server"), QStringLiteral("localhost"));
  QString port = iSettings.Value(QStringLiteral("Port"));
  // SQL Server clients write a port after a comma.
  if (const qsizetype comma = server.indexOf(u','); comma >= 0) {
    // "db1, 1444" gives server db1 and port 1444, replacing the Port setting; "db1," empties the
    // port, so no PORT is written.
    port = server.mid(comma + 1).trimmed();
    server = server.left(comma).trimmed();
  }
  AppendODBCPair(text, "SERVER", server);
  AppendODBCPair(text, "PORT", port);
  AppendODBCPair(text, "DATABASE", iSettings.Value(QStringLiteral("Database")));
  if (iSettings.BoolValue(QStringLiteral("OSAuthent"), false)) {
    AppendODBCPair(text, "Trusted_Connection", QStringLiteral("Yes"));
  } else {
    AppendODBCPair(text, "UID", iSettings.Value(QStringLiteral("User_name")));
    AppendODBCPair(text, "PWD", iSettings.Value(QStringLiteral("Password")));
  }
  AppendODBCPair(text, "TDS_Version", QStringLiteral("7.4"));
  AppendODBCPair(text, "ClientCharset", QStringLiteral("UTF-8"));
  return text;
}

QString GenericToODBCConnectionString(const TSQLConnectionString& iSettings) {
  QString text;
  AppendODBCPair(text, "DRIVER", iSettings.Value(QStringLiteral("ODBCDriver")));
  AppendODBCPair(text, "DSN", iSettings.Value(QStringLiteral("DataSource")));
  AppendODBCPair(text, "SERVER", iSettings.Value(QStringLiteral("Server")));
  AppendODBCPair(text, "PORT", iSettings.Value(QStringLiteral("Port")));
  AppendODBCPair(text, "DATABASE", iSettings.Value(QStringLiteral("Database")));
  AppendODBCPair(text, "UID", iSettings.Value(QStringLiteral("User_name")));
  AppendODBCPair(text, "PWD", iSettings.Value(QStringLiteral("Password")));
  // Not braced, so it may hold several pairs; the text before it is empty or ends in a semicolon.
  text += iSettings.Value(QStringLiteral("ODBCAdvanced"));
  return text;
}
