#pragma once

#include <QString>

// Throw-away PostgreSQL and MariaDB servers on loopback for the integration suites: each starts on
// first use in a temporary folder with an ephemeral port and stops when the test program ends.
// Every call gives a fresh, empty database on the server.
class TSQLTestServers {
public:
  // A connection string ("DriverID=PG;...") to a new database. A server that is not installed or
  // does not start fails the test (scripts/install-deps installs both) and gives empty text.
  static QString PostgreSQL();
  static QString MariaDB();
};
