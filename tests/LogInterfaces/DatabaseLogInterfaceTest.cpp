/*
 * Checks that plays reach a database through SQL templates with bound values.
 * BindStatementTemplate is tested alone first; the other tests create a table, add an output with
 * a start and a stop statement, log one play and read the rows back. Failures while logging do not
 * reach the caller but end up in the log of the instance, which is why the tests also look at
 * LoggingErrors. The same path runs against a SQLite file and a PostgreSQL server.
 */
#include "TLogInterfaceTest.h"

#include "LogInterfaces/TDatabaseLogInterface.h"
#include "Playlist/TPlaylistTemplateItem.h"
#include "Classes/SQL/ISQLConnection.h"
#include "Classes/SQL/ISQLPreparedStatement.h"
#include "Classes/SQL/ISQLResultSet.h"
#include "Classes/SQL/SQLConnectionFactory.h"
#include "support/SQLTestServers.h"

#include <gtest/gtest.h>

namespace {

void RunSQL(const QString& iConnection, const QString& iSQL) {
  // The statement and its connection are temporaries that last until the end of this expression,
  // so nothing is left open for the output to collide with.
  CreateSQLConnection(iConnection)->PrepareStatement(iSQL)->ExecuteUpdatePrepared();
}

// Every row of the table "plays" as "a|b|c", ordered by the first column.
QStringList Rows(const QString& iConnection) {
  const Ref<ISQLResultSet> rows =
      CreateSQLConnection(iConnection)->PrepareStatement("SELECT a, b, c FROM plays ORDER BY n")->ExecuteQueryPrepared();
  QStringList result;
  // First reports false for an empty table, which gives an empty list. Columns are counted from 1.
  for (bool more = rows->First(); more; more = rows->Next())
    result << rows->GetString(1) + '|' + rows->GetString(2) + '|' + rows->GetString(3);
  return result;
}


}  // namespace

class DatabaseLogInterface : public TLogInterfaceTest {
protected:
  // Start and stop of the opener on a database with the table "plays" (n counts the rows).
  QStringList LogOnePlay(const QString& iConnection, const QString& iStart, const QString& iStop,
                        const QString& iCounterType = "INTEGER PRIMARY KEY") {
    // The table has to exist before the first event. The inserts never name n, so iCounterType
    // must be a type that the database fills by itself; Rows depends on it for the order of start
    // and stop.
    RunSQL(iConnection, "CREATE TABLE plays (n " + iCounterType + ", a VARCHAR(100), b VARCHAR(100), c VARCHAR(100))");
    AddOutput<TDatabaseLogInterface>({"URL=" + iConnection, "StartStatement=" + iStart, "StopStatement=" + iStop});
    Start(fOpener, "{U1}");
    // The 90 is the played duration that "%e" writes.
    Stop(fOpener, "{U1}", 90);
    return Rows(iConnection);
  }
};

TEST_F(DatabaseLogInterface, BindsEveryPlaceholderOfAStatementAsText) {
  struct TCase {
    const char* Template;
    const char* SQL;
    QStringList Values;
  };
  // Each occurrence gets a number and a value of its own, even when the same placeholder is
  // repeated. "%++b" looks two items ahead in a list of two and binds an empty text. For "%S" the
  // duration is taken off the time passed in: 12:00:00 less 30 s is 11:59:30, hence "11:59". "%+"
  // without a letter is still a placeholder and binds an empty text.
  const std::vector<TCase> cases = {
      {"DELETE FROM plays", "DELETE FROM plays", {}},
      {"VALUES (%b, %b, '%a')", "VALUES (:p1, :p2, ':p3')", {"Opener", "Opener", "Alpha"}},
      {"VALUES (%+b, %++b)", "VALUES (:p1, :p2)", {"Jingle", ""}},
      {"%S{hh:nn} %e %g", ":p1 :p2 :p3", {"11:59", "30", "{U}"}},
      // No upper-case form: the caret is the letter. A "%" before a blank or at the end is text.
      {"%^b 50% %+ end%", ":p1b 50% :p2 end%", {"", ""}},
  };
  // The first entry is the item being logged, the second the one that "%+" reaches.
  const TTemplateItemList items = {{TemplateItemOf(fOpener), 0}, {TemplateItemOf(fJingle), 0}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Template);
    const TBoundStatement bound = BindStatementTemplate(c.Template, fPlayout, items, "{U}", 30, fClock.Now());
    EXPECT_EQ(bound.SQL, QString::fromLatin1(c.SQL));
    EXPECT_EQ(bound.Values, c.Values);
  }
}

TEST_F(DatabaseLogInterface, WritesRowsIntoASQLiteFile) {
  const QString connection = "DriverID=SQLite;Database=" + Path("plays.db");
  // The quoted 'stop' is plain SQL and tells the two rows apart. The start time arrives as
  // formatted text, so the column can be a VARCHAR.
  EXPECT_EQ(LogOnePlay(connection, "INSERT INTO plays (a, b, c) VALUES (%b, %a, %S{yyyy-mm-dd hh:nn:ss})",
                       "INSERT INTO plays (a, b, c) VALUES ('stop', %e, %g)"),
            (QStringList{"Opener|Alpha|2024-01-15 12:00:00", "stop|90|{U1}"}));
  // A failed statement would show up here with its message, not as an exception from Start or
  // Stop.
  EXPECT_EQ(LoggingErrors(), QStringList());
}

TEST_F(DatabaseLogInterface, AnEmptyStopStatementRunsNothingAtStops) {
  // The single expected row comes from the start. "%++++b" points past the end of the playlist and
  // leaves the last column empty.
  const QString connection = "DriverID=SQLite;Database=" + Path("plays.db");
  EXPECT_EQ(LogOnePlay(connection, "INSERT INTO plays (a, b, c) VALUES (%b, %+b, %++++b)", ""),
            QStringList{"Opener|Jingle|"});
}

TEST_F(DatabaseLogInterface, AFailureIsReportedUnderItsCaptionWithoutThePassword) {
  // Debug mode is added to the options already set; the test then expects the line with the
  // connection in the log.
  fPlayout->SetOptions(fPlayout->GetOptions() + TGlobalOptions{goDebugMode});
  // SQLite creates a missing database file but not a missing folder, so opening this one fails.
  const QString connection = "DriverID=SQLite;Database=" + Path("missing/plays.db") + ";Password=hunter2";
  AddOutput<TDatabaseLogInterface>({"URL=" + connection, "StartStatement=INSERT INTO plays VALUES (%b)"});
  Start(fOpener, "{U1}");
  const QStringList lines = PlayoutLogLines();
  EXPECT_TRUE(lines.contains("Info:Database log: url=DriverID=SQLite;Database=" + Path("missing/plays.db") +
                             ";Password=***"))
      << lines.join('\n').toStdString();
  ASSERT_EQ(LoggingErrors().size(), 1);
  EXPECT_TRUE(LoggingErrors()[0].startsWith("Error:Logging error (SQL Database): "));
  // The whole log is searched, so the error text of the driver is covered as well as the line with
  // the connection.
  EXPECT_FALSE(lines.join('\n').contains("hunter2"));
}

// A suite name of its own lets a test filter select or leave out the tests that need a server.
class DatabaseLogInterfaceIntegration : public DatabaseLogInterface {};

TEST_F(DatabaseLogInterfaceIntegration, WritesRowsIntoAPostgreSQLDatabase) {
  const QString connection = TSQLTestServers::PostgreSQL();
  // Without a configured server the test fails here and is not skipped.
  ASSERT_FALSE(connection.isEmpty());
  // SERIAL lets PostgreSQL number the rows, as INTEGER PRIMARY KEY does in SQLite. The table is
  // created without a check for an existing one, so the database must not contain "plays" yet.
  EXPECT_EQ(LogOnePlay(connection, "INSERT INTO plays (a, b, c) VALUES (%b, %a, %+b)",
                       "INSERT INTO plays (a, b, c) VALUES (%b, %e, %g)", "SERIAL"),
            (QStringList{"Opener|Alpha|Jingle", "Opener|90|{U1}"}));
  EXPECT_EQ(LoggingErrors(), QStringList());
}
