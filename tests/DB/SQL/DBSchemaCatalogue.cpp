/*
 * Reads the tables and indices of a SQLite, PostgreSQL or MySQL database from the server's own
 * catalogue and flattens them to text that compares across servers. ReadDBSchemaCatalogue picks
 * the reader by dialect. The readers differ in their queries but share CatalogueTableText for
 * tables, and build index texts in the same shape themselves. Two further helpers run a fixture
 * script and fetch a single value.
 */
#include "DBSchemaCatalogue.h"

#include "DB/SQL/SQLScriptRunner.h"
#include "support/TestFolders.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Groups the second result column under the first. Rows keep their query order within a list, so a
// caller that needs key order must ask for it with ORDER BY.
std::map<QString, QStringList> CatalogueRows(ISQLConnection& iConnection, const QString& iSQL) {
  std::map<QString, QStringList> rows;
  const Ref<ISQLResultSet> result = iConnection.PrepareStatement(iSQL)->ExecuteQueryPrepared();
  while (result->Next()) rows[result->GetString(1)] << result->GetString(2);
  return rows;
}

// PostgreSQL folds unquoted names to lower case ("defaultLocation"): names compare in lower case.
QString CatalogueTableText(QStringList iColumns, const QStringList& iKey) {
  // Only the columns are sorted, because the order of key columns is part of the schema. Columns
  // "pos", "defaultLocation" with key "pos" give "defaultlocation pos | pos"; without a key the
  // text ends after the bar.
  iColumns.sort(Qt::CaseInsensitive);
  return (iColumns.join(u' ') + QStringLiteral(" | ") + iKey.join(u' ')).toLower();
}

TDBSchemaCatalogue ReadSQLiteCatalogue(ISQLConnection& iConnection) {
  TDBSchemaCatalogue catalogue;
  // The constant first column puts all table names under one map key. The name filter drops
  // SQLite's internal tables, such as sqlite_sequence.
  const auto tables = CatalogueRows(
      iConnection, QStringLiteral("SELECT 'tables', name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%'"));
  // A database without tables gives an empty map, where begin() must not be dereferenced.
  for (const QString& table : tables.empty() ? QStringList() : tables.begin()->second) {
    QStringList columns;
    std::map<int, QString> key;
    const Ref<ISQLResultSet> info =
        iConnection.PrepareStatement(QStringLiteral("PRAGMA table_info(%1)").arg(table))->ExecuteQueryPrepared();
    while (info->Next()) {
      columns << info->GetString(2);
      // Column 6 of table_info is 0 outside the primary key, otherwise the 1-based position within
      // it. The map sorts by that position: for a key (b, a), b has 1 and a has 2, so the key
      // reads "b a" whatever the column order of the table.
      if (info->GetInt(6) > 0) key[info->GetInt(6)] = info->GetString(2);
    }
    QStringList keyColumns;
    for (const auto& [position, column] : key) keyColumns << column;
    catalogue.Tables[table] = CatalogueTableText(columns, keyColumns);
  }
  // Indices that SQLite makes itself for PRIMARY KEY and UNIQUE constraints have no SQL text, so
  // the NULL test leaves them out.
  const Ref<ISQLResultSet> indices =
      iConnection
          .PrepareStatement(QStringLiteral("SELECT name, tbl_name FROM sqlite_master WHERE type='index' AND sql IS NOT NULL"))
          ->ExecuteQueryPrepared();
  while (indices->Next()) {
    QStringList columns;
    const Ref<ISQLResultSet> info =
        iConnection.PrepareStatement(QStringLiteral("PRAGMA index_info(%1)").arg(indices->GetString(1)))
            ->ExecuteQueryPrepared();
    while (info->Next()) columns << info->GetString(3);
    catalogue.Indices[indices->GetString(1)] = indices->GetString(2) + QStringLiteral(" (") + columns.join(u", ") + u')';
  }
  return catalogue;
}

TDBSchemaCatalogue ReadPostgreSQLCatalogue(ISQLConnection& iConnection) {
  TDBSchemaCatalogue catalogue;
  const auto columns = CatalogueRows(
      iConnection, QStringLiteral("SELECT table_name, column_name FROM information_schema.columns "
                                  "WHERE table_schema='public' ORDER BY table_name, ordinal_position"));
  // Ordered by position within the key, which CatalogueTableText keeps as it comes.
  const auto keys = CatalogueRows(
      iConnection,
      QStringLiteral("SELECT k.table_name, k.column_name FROM information_schema.table_constraints c "
                     "JOIN information_schema.key_column_usage k ON k.constraint_name=c.constraint_name "
                     "AND k.table_schema=c.table_schema WHERE c.constraint_type='PRIMARY KEY' "
                     "AND c.table_schema='public' ORDER BY k.table_name, k.ordinal_position"));
  // A table without a primary key is missing from the keys, and at() would throw for it.
  for (const auto& [table, tableColumns] : columns)
    catalogue.Tables[table] = CatalogueTableText(tableColumns, keys.count(table) ? keys.at(table) : QStringList());
  const Ref<ISQLResultSet> indices =
      iConnection
          .PrepareStatement(QStringLiteral("SELECT indexname, tablename, indexdef FROM pg_indexes "
                                           "WHERE schemaname='public' AND indexname NOT LIKE '%_pkey'"))
          ->ExecuteQueryPrepared();
  // Takes the bracketed list that ends the index definition: "... USING btree (a, b)" gives "a,
  // b". A definition with no such ending gives an empty list.
  static const QRegularExpression columnList(QStringLiteral("\\(([^)]*)\\)$"));
  while (indices->Next())
    catalogue.Indices[indices->GetString(1)] = indices->GetString(2) + QStringLiteral(" (") +
                                               columnList.match(indices->GetString(3)).captured(1) + u')';
  return catalogue;
}

TDBSchemaCatalogue ReadMySQLCatalogue(ISQLConnection& iConnection) {
  TDBSchemaCatalogue catalogue;
  const auto columns = CatalogueRows(
      iConnection, QStringLiteral("SELECT table_name, column_name FROM information_schema.columns "
                                  "WHERE table_schema=DATABASE() ORDER BY table_name, ordinal_position"));
  const auto keys = CatalogueRows(
      iConnection, QStringLiteral("SELECT table_name, column_name FROM information_schema.statistics "
                                  "WHERE table_schema=DATABASE() AND index_name='PRIMARY' "
                                  "ORDER BY table_name, seq_in_index"));
  for (const auto& [table, tableColumns] : columns)
    catalogue.Tables[table] = CatalogueTableText(tableColumns, keys.count(table) ? keys.at(table) : QStringList());
  // The server makes an index of its own for every foreign key that no index starts with; those
  // carry the constraint's or the column's name and are no part of the schema's index list.
  const Ref<ISQLResultSet> indices =
      iConnection
          .PrepareStatement(QStringLiteral(
              "SELECT index_name, table_name, column_name, sub_part FROM information_schema.statistics "
              "WHERE table_schema=DATABASE() AND index_name<>'PRIMARY' AND index_name LIKE '%\\_%' "
              "AND index_name NOT LIKE '%\\_ibfk\\_%' ORDER BY index_name, seq_in_index"))
          ->ExecuteQueryPrepared();
  // The query returns one row per index column, so the columns are gathered by index name before
  // any text is built.
  std::map<QString, std::pair<QString, QStringList>> found;
  while (indices->Next()) {
    // The first row of an index creates its entry, and the references let later rows append to it.
    // Rows for a whole column a and a 20-character prefix of b in table t end up as "t (a,
    // b(20))".
    auto& [table, indexColumns] = found[indices->GetString(1)];
    table = indices->GetString(2);
    indexColumns << indices->GetString(3) +
                        (indices->IsNull(4) ? QString() : QStringLiteral("(%1)").arg(indices->GetString(4)));
  }
  for (const auto& [name, index] : found)
    catalogue.Indices[name] = index.first + QStringLiteral(" (") + index.second.join(u", ") + u')';
  return catalogue;
}

}  // namespace

// Any dialect other than "sqlite" and "pg" is read as MySQL.
TDBSchemaCatalogue ReadDBSchemaCatalogue(ISQLConnection& iConnection, const QString& iDialect) {
  if (iDialect == u"sqlite") return ReadSQLiteCatalogue(iConnection);
  if (iDialect == u"pg") return ReadPostgreSQLCatalogue(iConnection);
  return ReadMySQLCatalogue(iConnection);
}

void LoadDBFixture(ISQLConnection& iConnection, const QString& iFixtureName, const QString& iDialect) {
  QFile file(FixturePath(QStringLiteral("db/") + iFixtureName));
  // A failed ASSERT leaves only this function, so the calling test goes on without the fixture's
  // data. The macro also requires the void return type.
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
  for (TSQLScriptStatement& statement : SplitSQLScript(file.readAll())) {
    // The statement is edited in place before it runs, since PostgreSQL does not know
    // AUTOINCREMENT.
    if (iDialect == u"pg")
      statement.SQL.replace(QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"), QStringLiteral("SERIAL PRIMARY KEY"));
    iConnection.PrepareStatement(statement.SQL)->ExecuteUpdatePrepared();
  }
}

QString QueryDBValue(ISQLConnection& iConnection, const QString& iSQL) {
  const Ref<ISQLResultSet> rows = iConnection.PrepareStatement(iSQL)->ExecuteQueryPrepared();
  // A missing row and an empty value look the same to the caller.
  return rows->First() ? rows->GetString(1) : QString();
}
