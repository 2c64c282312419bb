/*
 * Checks how SQL text is fitted to a database driver: brace escapes are expanded for the driver
 * named, and parameter markers are rewritten to a given style. The first test calls the static
 * expansion on a table of cases. The other two build whole objects and compare the rewritten text,
 * the parameter names and the list that maps markers to names.
 */
#include "Classes/SQL/TSQLStatementText.h"

#include <gtest/gtest.h>

TEST(TSQLStatementText, ExpandsDialectEscapesPerDriver) {
  struct Case {
    const char* sql;
    const char* driver;
    const char* expected;
  };
  // Driver names match whatever their letter case. An IF that doesn't apply leaves the blanks
  // around it, hence two before FROM for PG, and an empty IIF branch yields nothing. Commas inside
  // parentheses don't end a branch.
  const Case cases[] = {
      {"SELECT a {IF SQLite}COLLATE NOCASE{FI} FROM t", "SQLite", "SELECT a COLLATE NOCASE FROM t"},
      {"SELECT a {IF SQLite}COLLATE NOCASE{FI} FROM t", "PG", "SELECT a  FROM t"},
      {"SELECT a {if sqlite}x{fi}", "SQLITE", "SELECT a x"},
      {"WHERE a {IIF (PG, ILIKE, LIKE)} :p", "PG", "WHERE a ILIKE :p"},
      {"WHERE a {IIF (PG, ILIKE, LIKE)} :p", "MySQL", "WHERE a LIKE :p"},
      {"SELECT {if MSSQL}TOP 10 {fi}a FROM t {iif (MSSQL,,LIMIT 10)}", "MSSQL", "SELECT TOP 10 a FROM t "},
      {"SELECT {if MSSQL}TOP 10 {fi}a FROM t {iif (MSSQL,,LIMIT 10)}", "SQLite", "SELECT a FROM t LIMIT 10"},
      {"SELECT {iif (MySQL,`condition`,condition)}", "MySQL", "SELECT `condition`"},
      {"SELECT {IIF(PG, coalesce(a, b), ifnull(a, b))}", "SQLite", "SELECT ifnull(a, b)"},
      {"SELECT MAX(slot) {IF SQLite}AS \"slot::DATETIME\"{FI} FROM p", "SQLite",
       "SELECT MAX(slot) AS \"slot::DATETIME\" FROM p"},
      {"SELECT '{IF PG}kept in quotes{FI}'", "SQLite", "SELECT '{IF PG}kept in quotes{FI}'"},
      {"SELECT {fn NOW()}", "ODBC", "SELECT {fn NOW()}"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TSQLStatementText::ExpandEscapes(QString::fromUtf8(c.sql), QString::fromUtf8(c.driver)),
              QString::fromUtf8(c.expected))
        << c.sql << " for " << c.driver;
}

TEST(TSQLStatementText, RewritesMarkersForEachStyle) {
  const QString sql = QStringLiteral(
      "SELECT x::text, ':no', \"a:b\" FROM t -- :comment\n"
      "WHERE a=:item AND b=:Other AND c=:ITEM AND d=? /* :x */");
  // Names match whatever their letter case and keep the first spelling, while a bare ? gets an
  // entry of its own with an empty name. So :item, :Other, :ITEM, ? map to 0, 1, 0, 2 and become
  // ?1, ?2, ?1, ?3.
  const TSQLStatementText sqlite(sql, QStringLiteral("SQLite"), msNumberedQuestion);
  EXPECT_EQ(sqlite.Text(), QStringLiteral("SELECT x::text, ':no', \"a:b\" FROM t -- :comment\n"
                                          "WHERE a=?1 AND b=?2 AND c=?1 AND d=?3 /* :x */"));
  EXPECT_EQ(sqlite.ParamNames(), (QStringList{"item", "Other", ""}));
  EXPECT_EQ(sqlite.Occurrences(), (std::vector<int>{0, 1, 0, 2}));

  const TSQLStatementText pg(sql, QStringLiteral("PG"), msDollar);
  EXPECT_TRUE(pg.Text().contains(QStringLiteral("a=$1 AND b=$2 AND c=$1 AND d=$3")));

  const TSQLStatementText mysql(sql, QStringLiteral("MySQL"), msQuestion);
  EXPECT_TRUE(mysql.Text().contains(QStringLiteral("a=? AND b=? AND c=? AND d=?")));
  // Plain ? markers carry no number, so only this list tells that the first and third take the
  // same value.
  EXPECT_EQ(mysql.Occurrences(), (std::vector<int>{0, 1, 0, 2}));
}

TEST(TSQLStatementText, LeavesAssignmentsAndTimesAlone) {
  const TSQLStatementText text(QStringLiteral("SET @a := 1; SELECT '10:00:00'"), QStringLiteral("MySQL"),
                               msQuestion);
  EXPECT_EQ(text.Text(), QStringLiteral("SET @a := 1; SELECT '10:00:00'"));
  EXPECT_TRUE(text.ParamNames().isEmpty());
}
