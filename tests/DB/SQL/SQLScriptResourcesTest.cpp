/*
 * Checks the SQL scripts compiled into the program without running them on a server. The scripts
 * are loaded by name and split into statements, which are then compared with fixed texts or with
 * the tables of the expected schema catalogue. The permission scripts are read as lines of the
 * form key=objects instead, with keys built from the role names. A new script, table or role
 * therefore usually needs a change to the lists here as well.
 */
#include "DBSchemaExpectation.h"

#include "DB/IDBPermissions.h"
#include "DB/SQL/DBRoles.h"
#include "DB/SQL/SQLScriptRunner.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Gives 30 names: 6 written out, 8 for the schema and step 24 of four dialects, 4 for steps 17 and
// 19, and 12 for steps 20 to 23. Step 18 is one script without a dialect in its name.
QStringList CompiledDBScriptNames() {
  QStringList names = {QStringLiteral("sql_indices"), QStringLiteral("sql_indices_mysql"), QStringLiteral("sql_initdata"),
                       QStringLiteral("db_upgrade_18"), QStringLiteral("db_permissions_pg"),
                       QStringLiteral("db_permissions_mssql")};
  for (const char* dialect : {"sqlite", "pg", "mssql", "mysql"}) {
    names << QStringLiteral("sql_schema_%1").arg(QLatin1String(dialect));
    names << QStringLiteral("db_upgrade_24_%1").arg(QLatin1String(dialect));
  }
  // The first arg fills %1 with the version and the second fills %2 with the dialect, as in
  // "db_upgrade_17_sqlite".
  for (const char* dialect : {"sqlite", "pg"})
    for (const int version : {17, 19}) names << QStringLiteral("db_upgrade_%1_%2").arg(version).arg(QLatin1String(dialect));
  for (const char* dialect : {"sqlite", "pg", "mssql"})
    for (const int version : {20, 21, 22, 23})
      names << QStringLiteral("db_upgrade_%1_%2").arg(version).arg(QLatin1String(dialect));
  return names;
}

// Puts the fail-safe mark back in front of the statement, so that a plain text comparison also
// checks whether a statement carries it.
QStringList DBScriptStatements(const QString& iName) {
  QStringList statements;
  for (const TSQLScriptStatement& statement : SplitSQLScript(LoadSQLResource(iName)))
    statements << (statement.FailSafe ? QStringLiteral("#FAILSAFE# ") : QString()) + statement.SQL;
  return statements;
}

TEST(SQLScriptResourcesTest, EveryDialectsScriptsAreCompiledInWithoutEscapes) {
  for (const QString& name : CompiledDBScriptNames()) {
    // Asked for in upper case, so the lookup has to disregard letter case. ASSERT ends the test at
    // the first missing name instead of going on to load it.
    ASSERT_TRUE(SQLResourceExists(name.toUpper())) << name.toStdString();
    for (const QString& statement : DBScriptStatements(name)) {
      // Scripts reach the server as they stand: no dialect escapes, no line breaks, no ";".
      EXPECT_FALSE(statement.contains(QLatin1Char('{')) || statement.contains(QLatin1Char(';')) ||
                   statement.contains(QLatin1Char('\n')))
          << name.toStdString() << ": " << statement.toStdString();
    }
  }
  // Where a dialect's upgrades start: SQL Server at 19, MySQL at 23.
  for (const char* missing : {"db_upgrade_17", "db_upgrade_19", "db_upgrade_19_mssql", "db_upgrade_23_mysql",
                              "db_upgrade_16_sqlite", "db_upgrade_25_pg"})
    EXPECT_FALSE(SQLResourceExists(QString::fromLatin1(missing))) << missing;
}

// No SQL Server runs here: its scripts are checked by the statements they split into.
TEST(SQLScriptResourcesTest, SQLServerScriptsSplitIntoTheirStatements) {
  QSet<QString> created;
  static const QRegularExpression createTable(QStringLiteral("^CREATE TABLE (\\w+) \\("));
  // A statement that is not a CREATE TABLE captures an empty text, which would join the set and
  // break the comparison. The schema script may therefore hold nothing but table definitions.
  for (const QString& statement : DBScriptStatements(QStringLiteral("sql_schema_mssql")))
    created << createTable.match(statement).captured(1);
  QSet<QString> expected;
  for (const auto& [table, columns] : ExpectedDBSchemaCatalogue(QStringLiteral("mssql")).Tables) expected << table;
  EXPECT_EQ(created, expected);
  // The pattern is anchored at both ends, so a statement with the fail-safe mark or with anything
  // after the column list is not counted among the 17.
  EXPECT_EQ(DBScriptStatements(QStringLiteral("sql_indices")).filter(QRegularExpression(QStringLiteral("^CREATE INDEX \\w+ ON \\w+ \\([\\w, ]+\\)$"))).size(), 17);

  EXPECT_TRUE(DBScriptStatements(QStringLiteral("db_upgrade_20_mssql"))
                  .contains(QStringLiteral("EXEC sp_rename 'items.artists', 'artist', 'COLUMN'")));
  // Indentation stays in the statements; it is compared as single blanks.
  QStringList step24;
  for (const QString& statement : DBScriptStatements(QStringLiteral("db_upgrade_24_mssql"))) step24 << statement.simplified();
  // ASSERT rather than EXPECT, because the lines below read the list by index, up to 15.
  ASSERT_EQ(step24.size(), 19);
  // The first five statements rebuild the table without losing its rows: copy them to temp, drop
  // the table, create it anew, copy the rows back, drop temp. In another order the rows would be
  // gone before they are saved.
  EXPECT_EQ(step24[0], "SELECT * INTO temp FROM template_assignment");
  EXPECT_EQ(step24[1], "DROP TABLE template_assignment");
  EXPECT_TRUE(step24[2].startsWith(QStringLiteral("CREATE TABLE template_assignment ( station INT NOT NULL REFERENCES stations,")));
  EXPECT_EQ(step24[3], "INSERT INTO template_assignment (station, subplaylist, weekday, hour, template) "
                       "SELECT station, subplaylist, weekday, hour, template FROM temp");
  EXPECT_EQ(step24[4], "DROP TABLE temp");
  EXPECT_EQ(step24[15], "#FAILSAFE# ALTER TABLE playlist ADD starttime DATETIME DEFAULT NULL");
}

// Each role gets every table once, either with all privileges or for reading (PostgreSQL also the
// sequence of each auto-numbered table).
TEST(SQLScriptResourcesTest, GrantListsGiveEveryRoleEveryTableOnce) {
  // All names the tables on which the role has all privileges; the tables it may only read are
  // worked out from it below.
  struct TRoleGrants {
    TDBUserLevel Level;
    QStringList All;
  };
  // The table names of the "mssql" catalogue serve for both dialects checked here.
  const QStringList everyTable = [] {
    QStringList tables;
    for (const auto& [table, columns] : ExpectedDBSchemaCatalogue(QStringLiteral("mssql")).Tables) tables << table;
    return tables;
  }();
  // Managers get all privileges on everything but these two tables, which thereby land in their
  // reading list.
  QStringList managerTables = everyTable;
  managerTables.removeAll(QStringLiteral("config"));
  managerTables.removeAll(QStringLiteral("subplaylists"));
  const TRoleGrants grants[] = {
      {ulReadOnly, {}},
      {ulStudio, {QStringLiteral("playlistlog")}},
      {ulDJ,
       {QStringLiteral("playlist"), QStringLiteral("playlist_info"), QStringLiteral("playlist_attributes"),
        QStringLiteral("playlistlog")}},
      {ulFolderManager, {QStringLiteral("folders"), QStringLiteral("item_folders")}},
      {ulManager, managerTables},
      {ulAdmin, everyTable},
  };
  // In PostgreSQL each of these tables brings a second object into the lists, for example
  // "folders_idx_seq" for "folders".
  const QStringList autoNumbered = {QStringLiteral("stations"), QStringLiteral("folders"), QStringLiteral("storages"),
                                    QStringLiteral("items"), QStringLiteral("templates"),
                                    QStringLiteral("musictemplates"), QStringLiteral("transitiontemplates")};
  for (const char* dialect : {"pg", "mssql"}) {
    const QStringList lines =
        QString::fromLatin1(LoadSQLResource(QStringLiteral("db_permissions_") + QLatin1String(dialect))).split(u'\n');
    for (const TRoleGrants& role : grants) {
      const QString name = GetDBRoleName(role.Level);
      // Finds the line of a key and returns its objects sorted: "x_ALL=b a" gives a, b. A missing
      // or repeated key fails the count, and value(0) then still yields a text, empty if there is
      // no line, so the test can go on. The objects stay a list and not a set, so a table named
      // twice also shows as a difference.
      auto listed = [&](const QString& iKey) {
        const QStringList found = lines.filter(QRegularExpression(QStringLiteral("^") + iKey + QStringLiteral("=")));
        EXPECT_EQ(found.size(), 1) << iKey.toStdString();
        QStringList objects = found.value(0).section(u'=', 1).split(u' ', Qt::SkipEmptyParts);
        objects.sort();
        return objects;
      };
      QStringList all = role.All;
      // Starting from every table and taking out those in All puts each table in exactly one of
      // the two lists.
      QStringList select = everyTable;
      for (const QString& table : role.All) select.removeAll(table);
      if (QLatin1String(dialect) == QLatin1String("pg")) {
        // The inner loop walks over a copy, because appending to the list being walked would
        // invalidate its iterators. A sequence goes into the same list as its table and so gets
        // the same kind of grant.
        for (QStringList* list : {&all, &select})
          for (const QString& table : QStringList(*list))
            if (autoNumbered.contains(table)) *list << table + QStringLiteral("_idx_seq");
      }
      all.sort();
      select.sort();
      // The read-only role expects an empty list here, yet its "_ALL" line must still be present,
      // since listed wants exactly one.
      EXPECT_EQ(listed(name + QStringLiteral("_ALL")), all) << dialect << " " << name.toStdString();
      EXPECT_EQ(listed(name + QStringLiteral("_SELECT")), select) << dialect << " " << name.toStdString();
    }
  }
}

// The grant test builds its keys with GetDBRoleName too, so a rename made in both the function and
// the scripts would pass there. These fixed names catch it for three of the levels.
TEST(SQLScriptResourcesTest, RoleNamesFollowTheUserLevels) {
  EXPECT_EQ(GetDBRoleName(ulReadOnly), "trevalon_readonly");
  EXPECT_EQ(GetDBRoleName(ulFolderManager), "trevalon_foldermanager");
  EXPECT_EQ(GetDBRoleName(ulAdmin), "trevalon_admin");
}

}  // namespace
