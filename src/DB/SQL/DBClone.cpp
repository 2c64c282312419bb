/*
 * Moves a library from one SQL connection to another by reading each selected table and inserting
 * its rows under the column names the source reports. The options are first turned into a list of
 * tables with read conditions, and that one list drives both the row count for the progress and
 * the copy itself. The schema has to be on the target before the rows, while the database ID and
 * the key sequences can be set only once the rows are there. Each table is committed by itself, so
 * a failure leaves the tables before it filled.
 */
#include "DB/SQL/DBClone.h"

#include "DB/SQL/ILocalDBConnection.h"
#include "DB/SQL/ISQLDBBackend.h"
#include "DB/SQL/SQLScriptRunner.h"
#include "DB/SQL/TDBConnectionLite.h"
#include "DB/SQL/TDBConnectionPro.h"
#include "Classes/Base/EAbort.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IProgressIndicator.h"
#include "Classes/Base/TDummyProgressIndicator.h"
#include "Classes/Base/Translate.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <filesystem>

namespace {

// Ties a table to the clone option that can leave it out; Always marks the tables no option
// touches.
enum class TCloneFilter { Always, Icons, Playlists, Log };

struct TCloneTable {
  const char* Name;
  TCloneFilter Filter;
};

// In the order of the keys between them, so that a target with its foreign keys on takes them too.
const TCloneTable kCloneTables[] = {
    {"config", TCloneFilter::Always},
    {"stations", TCloneFilter::Always},
    {"station_config", TCloneFilter::Always},
    {"folders", TCloneFilter::Always},
    {"folder_config", TCloneFilter::Always},
    {"storages", TCloneFilter::Always},
    {"items", TCloneFilter::Always},
    {"item_folders", TCloneFilter::Always},
    {"item_attributes", TCloneFilter::Always},
    {"item_cuemarkers", TCloneFilter::Always},
    {"item_cuedata", TCloneFilter::Always},
    {"item_containercontent", TCloneFilter::Always},
    {"item_icons", TCloneFilter::Icons},
    {"item_restrictions", TCloneFilter::Always},
    {"item_campaigns", TCloneFilter::Always},
    {"item_campaign_stations", TCloneFilter::Always},
    {"item_campaign_regions", TCloneFilter::Always},
    {"item_campaign_entries", TCloneFilter::Always},
    {"playlist", TCloneFilter::Playlists},
    {"playlist_info", TCloneFilter::Playlists},
    {"playlist_attributes", TCloneFilter::Playlists},
    {"subplaylists", TCloneFilter::Always},
    {"templates", TCloneFilter::Always},
    {"musictemplates", TCloneFilter::Always},
    {"transitiontemplates", TCloneFilter::Always},
    {"template_assignment", TCloneFilter::Always},
    {"musictemplate_assignment", TCloneFilter::Always},
    {"transitiontemplate_assignment", TCloneFilter::Always},
    {"playlistlog", TCloneFilter::Log},
};

// The tables whose keys a PostgreSQL sequence numbers.
const char* const kSequencedTables[] = {"folders",  "items",     "musictemplates",     "stations",
                                        "storages", "templates", "transitiontemplates"};

// A table to copy and the condition its rows are read with ("" for all of them).
struct TCloneSelection {
  QString Table;
  QString Where;
};

// The day as a literal for the source's dialect: 5 March 2024 becomes 20240305 for SQL Server,
// which reads that form the same under every language setting, and 2024-03-05 elsewhere. The time
// of day is dropped, so a condition built on it starts at midnight.
QString CloneDateText(TDateTime iDate, bool iSQLServer) {
  const TDateTimeParts parts = DecodeDateTime(iDate);
  return iSQLServer ? QString::asprintf("%04d%02d%02d", parts.Year, parts.Month, parts.Day)
                    : QString::asprintf("%04d-%02d-%02d", parts.Year, parts.Month, parts.Day);
}

// Keeps the order of kCloneTables, which the inserts depend on. The conditions are run against the
// source, so the source's dialect decides the date format, whatever the target is.
std::vector<TCloneSelection> CloneSelections(const TDBCloneOptions& iOptions, bool iSourceIsSQLServer) {
  std::vector<TCloneSelection> result;
  for (const TCloneTable& table : kCloneTables) {
    QString where;
    switch (table.Filter) {
      case TCloneFilter::Always:
        break;
      case TCloneFilter::Icons:
        // Inside the switch, continue goes on with the next table of the loop, so a table switched
        // off gets no selection at all and is neither counted nor copied.
        if (!iOptions.CopyIcons) continue;
        break;
      case TCloneFilter::Playlists:
        if (!iOptions.CopyPlaylists) continue;
        // A zero date leaves the condition empty, which reads the whole table.
        if (iOptions.PlaylistsFrom != 0)
          where = QStringLiteral("WHERE slot >= '") + CloneDateText(iOptions.PlaylistsFrom, iSourceIsSQLServer) + u'\'';
        break;
      case TCloneFilter::Log:
        if (!iOptions.CopyLog) continue;
        if (iOptions.LogFrom != 0)
          where = QStringLiteral("WHERE starttime >= '") + CloneDateText(iOptions.LogFrom, iSourceIsSQLServer) + u'\'';
        break;
    }
    result.push_back({QString::fromLatin1(table.Name), where});
  }
  return result;
}

// Whether the two names reach one file, by whatever path or link.
bool IsSameFile(const QString& iA, const QString& iB) {
  // The overload with an error code does not throw for a path it cannot resolve. A target file
  // that does not exist yet therefore simply counts as a different file.
  std::error_code error;
  return std::filesystem::equivalent(QFile::encodeName(iA).toStdString(), QFile::encodeName(iB).toStdString(), error);
}

// Type is compared exactly, letter case included, so "PG" ends in the error at the bottom. For a
// file target the comparison with the source has to come before the removal, or the library being
// copied would be deleted.
Ref<ISQLConnection> OpenCloneTarget(const TDBCloneTarget& iTarget, const Ref<IDBConnection>& iSource) {
  if (iTarget.Type == u"sqlite") {
    // The target is made anew, so the source's own file must not be it.
    if (const Ref<IDBConnectionLite> sourceFile = Supports<IDBConnectionLite>(iSource);
        sourceFile && IsSameFile(sourceFile->GetFilename(), iTarget.Database))
      throw Exception(
          FormatText(Translate("The copy cannot be written over the database it copies: %s"), {iTarget.Database}));
    // A missing file is fine; one that cannot be removed stops the copy here, before the schema
    // script could run into its old tables.
    QFile existing(iTarget.Database);
    if (existing.exists() && !existing.remove())
      throw Exception(FormatText(Translate("Error deleting %s: %s"), {iTarget.Database, existing.errorString()}));
    return TDBConnectionLite::CreateConnection(iTarget.Database, QStringLiteral("OFF"),
                                               QStringLiteral("ForeignKeys=Off;") + iTarget.ExtraOptions);
  }
  if (iTarget.Type == u"pg")
    return TDBConnectionProPG::CreateConnection(iTarget.Host, iTarget.Database, iTarget.User, iTarget.Password,
                                                iTarget.ExtraOptions);
  if (iTarget.Type == u"mssql")
    return TDBConnectionProMSSQL::CreateConnection(iTarget.Host, iTarget.Database, iTarget.User, iTarget.Password,
                                                   iTarget.ExtraOptions);
  if (iTarget.Type == u"mysql")
    return TDBConnectionProMySQL::CreateConnection(iTarget.Host, iTarget.Database, iTarget.User, iTarget.Password,
                                                   iTarget.ExtraOptions);
  throw Exception(FormatText(Translate("Invalid target type: %s"), {iTarget.Type}));
}

// For statements whose failure must not end the copy. Only Exception and what derives from it is
// swallowed; anything else still passes through.
void ExecuteIgnoringErrors(ISQLConnection& iConnection, const QString& iSQL) {
  try {
    iConnection.PrepareStatement(iSQL)->ExecuteUpdatePrepared();
  } catch (const Exception&) {
    // Only SQL Server knows the statement, and a table without identity refuses it harmlessly.
  }
}

// A value of the source row as the target's parameter of the same number, NULL staying NULL. Times
// go by their kind: as a plain value a time would reach the server as the number that holds it.
// With iWideTextAsMemo (SQL Server) wide text goes as a memo, which has no length limit there.
void CopyCloneValue(ISQLResultSet& iRow, int iColumn, ISQLPreparedStatement& iInsert, bool iWideTextAsMemo) {
  // The field type is read before the NULL test because SetNull needs it too.
  const TFieldType type = iRow.GetColumnFieldType(iColumn);
  if (iRow.IsNull(iColumn)) {
    iInsert.SetNull(iColumn, type);
    return;
  }
  switch (SQLValueKindOf(type)) {
    case vkDateTime:
      iInsert.SetTimestamp(iColumn, iRow.GetTimestamp(iColumn));
      break;
    case vkDate:
      iInsert.SetDate(iColumn, iRow.GetDate(iColumn));
      break;
    case vkTime:
      iInsert.SetTime(iColumn, iRow.GetTime(iColumn));
      break;
    default:
      if (iWideTextAsMemo && type == ftWideString)
        iInsert.SetMemo(iColumn, iRow.GetMemo(iColumn));
      else
        iInsert.SetValue(iColumn, iRow.GetValue(iColumn));
      break;
  }
}

// The rows copied.
std::int64_t CopyCloneTable(ISQLConnection& iSource, ISQLConnection& iTarget, const QString& iTargetType,
                    const TCloneSelection& iSelection, IProgressIndicator& iProgress) {
  // Copies one selection inside a transaction on the target. The statement is built from the
  // columns of the result set, so a column the source has and the target lacks makes the INSERT
  // fail rather than lose data silently.
  iProgress.SetCurrentItem(iSelection.Table);
  const Ref<ISQLResultSet> rows =
      iSource.PrepareStatement(QStringLiteral("SELECT * FROM ") + iSelection.Table + u' ' + iSelection.Where)
          ->ExecuteQueryPrepared();
  QStringList columns;
  QStringList parameters;
  bool hasIdentity = false;
  for (int column = 1; column <= rows->GetColumnCount(); ++column) {
    const QString name = rows->GetColumnName(column);
    // The name is put into both branches by the one arg call; only the MySQL branch has backticks,
    // which let a column be named like a reserved word. Column 3 is paired with parameter :p3, so
    // names and values stay in step.
    columns << QStringLiteral("{iif (MySQL,`%1`,%1)}").arg(name);
    parameters << QStringLiteral(":p%1").arg(column);
    // A column named idx is taken as the sign of a numbered key; once found, it stays noted for
    // the rest of the columns.
    hasIdentity = hasIdentity || name.compare(u"idx", Qt::CaseInsensitive) == 0;
  }
  const bool identityInsert = hasIdentity && iTargetType == u"mssql";
  // SQL Server refuses explicit values for an identity column unless this is on. The keys have to
  // be copied unchanged because other tables refer to them.
  if (identityInsert) ExecuteIgnoringErrors(iTarget, QStringLiteral("SET IDENTITY_INSERT %1 ON").arg(iSelection.Table));
  const Ref<ISQLPreparedStatement> insert =
      iTarget.PrepareStatement(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(iSelection.Table, columns.join(QStringLiteral(", ")),
                                        parameters.join(QStringLiteral(", "))));
  // One transaction per table on the target: row by row outside one, a file target would sync
  // every row.
  std::int64_t copied = 0;
  iTarget.BeginTransaction();
  try {
    while (rows->Next()) {
      for (int column = 1; column <= rows->GetColumnCount(); ++column) CopyCloneValue(*rows, column, *insert, iTargetType == u"mssql");
      insert->ExecuteUpdatePrepared();
      ++copied;
      iProgress.StepIt();
      // Checked after each row; the exception goes through the rollback below, so the table being
      // copied is undone while those already committed stay.
      if (iProgress.WasCanceled()) throw EAbort();
    }
    iTarget.CommitTransaction();
  } catch (...) {
    // The inner try keeps a failing rollback from replacing the first error: once its handler is
    // done, the plain throw below raises the outer exception again.
    try {
      iTarget.RollbackTransaction();
    } catch (const Exception&) {
      // The copy's own failure is the one to report.
    }
    throw;
  }
  // SQL Server allows this setting for just one table per session at a time, so it has to be off
  // before the next table turns it on.
  if (identityInsert) ExecuteIgnoringErrors(iTarget, QStringLiteral("SET IDENTITY_INSERT %1 OFF").arg(iSelection.Table));
  return copied;
}

// Fills an opened target. All counting is done on the source before the first change to the
// target, so a selection the source cannot read fails while the target is still empty of schema.
std::int64_t CloneInto(ISQLConnection& iSource, ISQLConnection& iTarget, const TDBCloneTarget& iTargetInfo,
                       const std::vector<TCloneSelection>& iSelections, const TDBCloneOptions& iOptions,
                       IProgressIndicator& iProgress) {
  // The count sets the progress's end; what is reported is what was copied.
  std::int64_t rowCount = 0;
  for (const TCloneSelection& selection : iSelections) {
    const Ref<ISQLResultSet> count =
        iSource.PrepareStatement(QStringLiteral("SELECT COUNT(*) FROM ") + selection.Table + u' ' + selection.Where)
            ->ExecuteQueryPrepared();
    if (count->First()) rowCount += count->GetValue(1).toLongLong();
  }
  // The type key picks the script, "pg" giving sql_schema_pg; the indices share one script except
  // on MySQL.
  ExecuteSQLResource(iTarget, QStringLiteral("sql_schema_") + iTargetInfo.Type, false);
  ExecuteSQLResource(iTarget, iTargetInfo.Type == u"mysql" ? QStringLiteral("sql_indices_mysql") : QStringLiteral("sql_indices"),
                     false);
  iProgress.SetMax(rowCount);
  iProgress.SetRateMode(rmNumber);
  iProgress.StartProgress();
  std::int64_t copied = 0;
  for (const TCloneSelection& selection : iSelections)
    copied += CopyCloneTable(iSource, iTarget, iTargetInfo.Type, selection, iProgress);
  // Has to follow the copy: the UPDATE changes the dbid row that came with the config table and
  // would find none before.
  if (!iOptions.NewDatabaseID.isEmpty()) {
    const Ref<ISQLPreparedStatement> update =
        iTarget.PrepareStatement(QStringLiteral("UPDATE config SET value=:dbid WHERE name='dbid'"));
    update->SetStringByName(QStringLiteral("dbid"), iOptions.NewDatabaseID);
    update->ExecuteUpdatePrepared();
  }
  // Inserting explicit keys does not advance a PostgreSQL sequence, so the next new row would get
  // a key already in use. With 412 as the largest idx in items, items_idx_seq is set to 412 and
  // hands out 413 next. For an empty table MAX is NULL, and setval then leaves the sequence as it
  // was.
  if (iTargetInfo.Type == u"pg")
    for (const char* table : kSequencedTables)
      iTarget
          .PrepareStatement(QStringLiteral("SELECT setval('%1_idx_seq', (SELECT MAX(idx) FROM %1))").arg(QLatin1String(table)))
          ->ExecuteQueryPrepared();
  return copied;
}

}  // namespace

// Once the target is open, StopProgress runs on success and on failure alike; the message with the
// row count is added only on success, and errors go on to the caller.
std::int64_t CloneDatabase(const Ref<IDBConnection>& iSource, const TDBCloneTarget& iTarget,
                           const TDBCloneOptions& iOptions, const Ref<IProgressIndicator>& iProgress) {
  const Ref<IProgressIndicator> progress = EnsureProgressIndicator(iProgress);
  // The source first: nothing of the target is touched for a source that cannot be copied.
  const Ref<ISQLDBBackend> backend = Supports<ISQLDBBackend>(iSource->GetBackend());
  if (!backend) throw Exception(Translate("Only a database served from SQL in this program can be copied."));
  const Ref<ISQLConnection> source = backend->GetConnection();
  const std::vector<TCloneSelection> selections =
      CloneSelections(iOptions, static_cast<bool>(Supports<IDBConnectionProMSSQL>(iSource)));
  const Ref<ISQLConnection> target = OpenCloneTarget(iTarget, iSource);
  try {
    const std::int64_t rowCount = CloneInto(*source, *target, iTarget, selections, iOptions, *progress);
    progress->AddMessage(FormatText(Translate("Dump successful, %d rows exported"), {rowCount}));
    progress->StopProgress();
    return rowCount;
  } catch (...) {
    progress->StopProgress();
    throw;
  }
}
