/*
 * Runs tables of requests against a database back end and compares each answer, and the rows left
 * behind, with expected text. CreateLibrary must come first, since it sets the connection string
 * and the connection that the other steps use. NewBackend opens a further connection to the same
 * library, so the checks read through fConnection and not through the back end under test.
 * ExpectAnswers takes each case through Outcome and Request, and QueryRows turns rows into
 * comparable text.
 */
#include "DB/SQL/SQLRequestTable.h"

#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/SQL/SQLConnectionFactory.h"
#include "DB/EDBBackendException.h"
#include "DB/SQL/DBSchemaSetup.h"
#include "DB/SQL/SQLDBBackends.h"
#include "DB/TDBPermissions.h"
#include "support/SQLTestServers.h"

#include <QStringList>

#include <string>

// Result columns are numbered from 1. Rows (1, a) and (2, b) give "1 a;2 b"; a query without rows
// gives an empty text, as does a single row with one empty column.
QString QueryRows(ISQLConnection& iConnection, const QString& iSQL, bool iSorted) {
  QStringList rows;
  const Ref<ISQLResultSet> result = iConnection.PrepareStatement(iSQL)->ExecuteQueryPrepared();
  while (result->Next()) {
    QStringList columns;
    for (int column = 1; column <= result->GetColumnCount(); ++column) columns << result->GetString(column);
    rows << columns.join(u' ');
  }
  // The row texts are sorted, not the values, so "10 x" comes before "9 x". That is enough to
  // compare two dumps of a table, whose SELECT has no ORDER BY.
  if (iSorted) rows.sort();
  return rows.join(u';');
}

namespace {

QString DumpTables(ISQLConnection& iConnection, std::span<const char* const> iTables) {
  QString result;
  for (const char* table : iTables)
    result += QString::fromLatin1(table) + u'=' +
              QueryRows(iConnection, QStringLiteral("SELECT * FROM ") + QString::fromLatin1(table), true) + u'\n';
  return result;
}

}  // namespace

bool SQLRequestTableTest::CreateLibrary() {
  const QString dialect = Dialect();
  const QString connectionString =
      dialect == u"pg"      ? TSQLTestServers::PostgreSQL()
      : dialect == u"mysql" ? TSQLTestServers::MariaDB()
                            : QStringLiteral("DriverID=SQLite;Database=") + TempPath(QStringLiteral("library.trdb"));
  // The SQLite text is never empty, so only "pg" and "mysql" can end here, with fConnection still
  // unset.
  if (connectionString.isEmpty()) return false;
  fConnectionString = connectionString;
  fConnection = CreateSQLConnection(connectionString);
  CreateDBSchema(*fConnection, dialect);
  return true;
}

Ref<ISQLDBBackend> SQLRequestTableTest::NewBackend() {
  return CreateSQLDBBackend(Instance(), CreateSQLConnection(fConnectionString), Dialect());
}

Ref<IPersistentStorage> SQLRequestTableTest::Request(IDBBackend& iBackend, const TRequestCase& iCase) {
  TDBRequest request;
  request.APIVersion = iCase.APIVersion;
  request.Method = QString::fromLatin1(iCase.Method);
  request.Document = QString::fromLatin1(iCase.Path);
  request.Station = QString::fromLatin1(iCase.Station);
  const Ref<TDBPermissions> permissions = MakeRef<TDBPermissions>(Instance());
  permissions->SetUserLevel(iCase.Level);
  permissions->SetStations(QString::fromLatin1(iCase.Stations));
  request.Permissions = permissions;
  // Empty Params add no list to the request. "a=1&b=2" adds the lines "a=1" and "b=2"; nothing is
  // unescaped here.
  if (*iCase.Params) {
    request.Parameters = MakeRef<TStringsAdapter>();
    for (const QString& line : QString::fromUtf8(iCase.Params).split(u'&')) request.Parameters->Add(line);
  }
  if (iCase.Upload) request.UploadDocument = JSONToPersistentStorage(QString::fromUtf8(iCase.Upload));
  return iBackend.ProcessRequest(request, {});
}

QString SQLRequestTableTest::Outcome(IDBBackend& iBackend, const TRequestCase& iCase) {
  try {
    return QStringLiteral("200 ") + Request(iBackend, iCase)->AsJSon(false, false);
  } catch (const EDBBackendException& error) {
    return QString::number(error.Code()) + u' ' + error.Message() + QStringLiteral(" / ") + error.Content();
  } catch (const Exception& error) {
    return error.Message();
  }
}

void SQLRequestTableTest::ExpectAnswers(IDBBackend& iBackend, std::span<const TRequestCase> iCases,
                                        std::span<const char* const> iTables) {
  for (const TRequestCase& requestCase : iCases) {
    SCOPED_TRACE(std::string(requestCase.Method) + ' ' + requestCase.Path + " station " + requestCase.Station + " " +
                 requestCase.Params);
    if (requestCase.Before) Execute(QString::fromLatin1(requestCase.Before));
    // Taken after Before has run, so that its changes do not count as the request's.
    const QString before = DumpTables(*fConnection, iTables);
    const QString outcome = Outcome(iBackend, requestCase);
    EXPECT_EQ(outcome, QString::fromUtf8(requestCase.Expected));
    if (!outcome.startsWith(u"200 ")) {
      EXPECT_EQ(DumpTables(*fConnection, iTables), before);
    }
    if (requestCase.Check) {
      // The rows are not sorted here, so a Check that yields several rows needs its own ORDER BY.
      EXPECT_EQ(QueryRows(*fConnection, QString::fromLatin1(requestCase.Check)), QString::fromUtf8(requestCase.Checked));
    }
  }
}
