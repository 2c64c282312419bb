#pragma once

#include <QString>

// Throw-away PostgreSQL and MariaDB servers on loopback for the integration suites: each starts on
// first use in a temporary folder with an ephemeral port and stops when the test program ends.
// Every call gives a fresh, empty database on the server.
class TSQLTestServers {
public:
  // A connection string ("DriverID=PG;...") to a new database; empty with oSkipReason set when
  // the server is not installed. A server that is installed but does not start fails the test.
  static QString PostgreSQL(QString& oSkipReason);
  static QString MariaDB(QString& oSkipReason);
};
