#pragma once

#include "DB/TDBTest.h"

#include "Classes/SQL/ISQLConnection.h"
#include "DB/IDBPermissions.h"
#include "DB/SQL/ISQLDBBackend.h"

#include <gtest/gtest.h>

#include <QString>

#include <span>

// One request and what it must answer: "200 " and the JSON text, "<code> <message> / <content>"
// for a refusal with a status, or the message of any other failure. Check, when given, is a query
// whose rows (columns joined by blanks, rows by ";") must then read Checked; Before is a statement
// run before the request.
struct TRequestCase {
  const char* Method = "GET";
  const char* Path = "";
  const char* Station = "1";
  const char* Params = "";  // lines joined by "&"
  const char* Upload = nullptr;
  TDBUserLevel Level = ulAdmin;
  const char* Stations = "";  // the login's station list
  int APIVersion = 1;
  const char* Expected = "";
  const char* Before = nullptr;
  const char* Check = nullptr;
  const char* Checked = "";
};

// The rows of a query as text: columns joined by blanks, rows by ";".
QString QueryRows(ISQLConnection& iConnection, const QString& iSQL, bool iSorted = false);

// A new library of the dialect the parameter names ("sqlite", "pg", "mysql") on a throw-away
// server, and back ends of it that answer tables of requests, in an instance that makes playlists
// and items.
class SQLRequestTableTest : public TDBItemTest, public ::testing::WithParamInterface<const char*> {
protected:
  QString Dialect() const { return QString::fromLatin1(GetParam()); }

  // False (with the test failed) when the dialect's server is missing.
  bool CreateLibrary();
  Ref<ISQLDBBackend> NewBackend();
  void Execute(const QString& iSQL) { fConnection->PrepareStatement(iSQL)->ExecuteUpdatePrepared(); }

  Ref<IPersistentStorage> Request(IDBBackend& iBackend, const TRequestCase& iCase);
  QString Outcome(IDBBackend& iBackend, const TRequestCase& iCase);
  // Runs the cases in order on the back end; a request that fails must leave the listed tables
  // as they were.
  void ExpectAnswers(IDBBackend& iBackend, std::span<const TRequestCase> iCases, std::span<const char* const> iTables);

  QString fConnectionString;
  Ref<ISQLConnection> fConnection;
};
