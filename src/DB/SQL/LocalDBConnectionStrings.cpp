/*
 * Builds the connection strings for the four SQL dialects. Each starts with the driver's ID, goes
 * on with quoted name and value pairs, and ends with the caller's extra options. The functions
 * keep no state and do not check whether a value makes sense.
 */
#include "DB/SQL/LocalDBConnectionStrings.h"

#include <QRegularExpression>

namespace {

QString ConnectionPair(const char* iName, const QString& iValue) {
  // Ends each pair with a semicolon, so pairs and extra options can be joined without further
  // separators. Only the value is quoted; the name has to be a plain literal.
  return QLatin1String(iName) + u'=' + QuoteConnectionValue(iValue) + u';';
}

}  // namespace

QString QuoteConnectionValue(const QString& iValue) {
  QString quoted = iValue;
  // The inner quotes are doubled before the outer ones are added: a"b;c becomes "a""b;c".
  quoted.replace(u'"', QLatin1String("\"\""));
  return u'"' + quoted + u'"';
}

QString SQLiteConnectionString(const QString& iFilename, const QString& iSynchronousMode,
                               const QString& iExtraOptions) {
  return QStringLiteral("DriverID=SQLite;") + ConnectionPair("Database", iFilename) +
         ConnectionPair("Synchronous", iSynchronousMode) +
         QStringLiteral("OpenMode=CreateUTF8;SharedCache=False;LockingMode=Normal;StringFormat=Unicode;"
                        "DateTimeFormat=String;") +
         iExtraOptions;
}

QString PostgreSQLConnectionString(const QString& iHost, const QString& iDatabase, const QString& iUser,
                                   const QString& iPassword, const QString& iExtraOptions) {
  // "db:5433" gives server "db" and port 5433. "db" alone, or "db:" without digits, does not match
  // and stays whole as the server, with the default port.
  static const QRegularExpression hostWithPort(QStringLiteral("^(.*):(\\d+)$"));
  QString server = iHost;
  QString port = QStringLiteral("5432");
  if (const QRegularExpressionMatch match = hostWithPort.match(iHost); match.hasMatch()) {
    server = match.captured(1);
    port = match.captured(2);
  }
  return QStringLiteral("DriverID=PG;") + ConnectionPair("Server", server) + ConnectionPair("Port", port) +
         ConnectionPair("Database", iDatabase) + ConnectionPair("User_name", iUser) +
         ConnectionPair("Password", iPassword) + iExtraOptions;
}

QString MSSQLConnectionString(const QString& iHost, const QString& iDatabase, const QString& iUser,
                              const QString& iPassword, const QString& iExtraOptions) {
  // A password given without a user is dropped.
  const QString login = iUser.isEmpty() ? QStringLiteral("OSAuthent=True;")
                                        : ConnectionPair("User_name", iUser) + ConnectionPair("Password", iPassword);
  return QStringLiteral("DriverID=MSSQL;") + ConnectionPair("Server", iHost) + ConnectionPair("Database", iDatabase) +
         login + iExtraOptions;
}

QString MySQLConnectionString(const QString& iHost, const QString& iDatabase, const QString& iUser,
                              const QString& iPassword, const QString& iExtraOptions) {
  return QStringLiteral("DriverID=MySQL;") + ConnectionPair("Server", iHost) + ConnectionPair("Database", iDatabase) +
         ConnectionPair("User_name", iUser) + ConnectionPair("Password", iPassword) + iExtraOptions;
}
