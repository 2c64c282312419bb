#pragma once

#include "Classes/SQL/ISQLConnection.h"

#include <QString>

#include <map>

// What a database's own catalogue says of its tables and indices, in one text form for every
// server, so that databases made or upgraded on different servers compare with one table.
struct TDBSchemaCatalogue {
  // Table name: its columns in name order (all in lower case), " | ", its primary key columns in key order.
  std::map<QString, QString> Tables;
  // Index name (primary keys and MySQL's own indices of foreign keys left out): its table, " (",
  // its columns in order with a MySQL prefix length in brackets, ")".
  std::map<QString, QString> Indices;
};

// iDialect: "sqlite", "pg" or "mysql".
TDBSchemaCatalogue ReadDBSchemaCatalogue(ISQLConnection& iConnection, const QString& iDialect);

// Runs a fixture script of tests/fixtures/db (statements separated by ";") on the connection. A
// fixture for SQLite and PostgreSQL alike writes its auto-numbered keys in SQLite's form, which
// iDialect "pg" turns into PostgreSQL's.
void LoadDBFixture(ISQLConnection& iConnection, const QString& iFixtureName, const QString& iDialect = {});

// The first column of the first row of a query, as text ("" without a row).
QString QueryDBValue(ISQLConnection& iConnection, const QString& iSQL);
