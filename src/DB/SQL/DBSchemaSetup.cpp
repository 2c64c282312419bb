/*
 * Creates the library schema on an empty database and raises an existing one version by version.
 * Both paths run SQL scripts held as resources, chosen by dialect, and both record their result in
 * the "schemaversion" row of config, which decides where the next upgrade starts. Table scripts
 * must succeed, while index scripts may fail in part without stopping the work.
 */
#include "DB/SQL/DBSchemaSetup.h"

#include "DB/SQL/DBSchemaConversions.h"
#include "DB/SQL/SQLScriptRunner.h"

#include "Classes/Base/EConvertError.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/GUIDText.h"
#include "Classes/Base/Translate.h"

namespace {

QString DBIndexScriptName(const QString& iDialect) {
  return iDialect == u"mysql" ? QStringLiteral("sql_indices_mysql") : QStringLiteral("sql_indices");
}

// The script of one upgrade step: the one for every dialect where there is one, else the
// dialect's own (whose absence fails the step with the missing resource's error).
QString DBUpgradeScriptName(int iVersion, const QString& iDialect) {
  const QString common = QStringLiteral("db_upgrade_%1").arg(iVersion);
  // On "pg", version 17 uses "db_upgrade_17" if that resource exists, otherwise
  // "db_upgrade_17_pg".
  return SQLResourceExists(common) ? common : common + QStringLiteral("_") + iDialect;
}

// One upgrade step inside the caller's transaction: the data that the script will drop is read
// first and written back in its new form after it.
void RunDBUpgradeStep(const Ref<IInstanceData>& iInstance, ISQLConnection& iConnection, const QString& iDialect,
                      int iVersion, ISQLPreparedStatement& iSetVersion) {
  std::vector<TOldHourTemplate> oldTemplates;
  QString artistGroups;
  if (iVersion == 17) oldTemplates = ReadOldHourTemplates(iConnection);
  if (iVersion == 23) artistGroups = ReadArtistGroupsAsJSON(iConnection);
  ExecuteSQLResource(iConnection, DBUpgradeScriptName(iVersion, iDialect), false);
  // The version changes in the same transaction as the tables, so where the server can roll table
  // changes back the two cannot disagree. Parameter 1 is the value; the caller has already bound
  // the name.
  iSetVersion.SetString(1, QString::number(iVersion));
  iSetVersion.ExecuteUpdatePrepared();
  if (iVersion == 17) WriteHourTemplatesXML(iInstance, iConnection, oldTemplates);
  if (iVersion == 23) WriteArtistGroups(iConnection, artistGroups);
}

}  // namespace

QString CreateDBSchema(ISQLConnection& iConnection, const QString& iDialect) {
  // The last argument tells whether failing statements are tolerated: false for the tables, true
  // for the indices and initial rows.
  ExecuteSQLResource(iConnection, QStringLiteral("sql_schema_") + iDialect, false);
  ExecuteSQLResource(iConnection, DBIndexScriptName(iDialect), true);
  ExecuteSQLResource(iConnection, QStringLiteral("sql_initdata"), true);
  const QString databaseID = CreateGUIDString();
  const Ref<ISQLPreparedStatement> insert =
      iConnection.PrepareStatement(QStringLiteral("INSERT INTO config VALUES(:name, :value)"));
  insert->SetStringByName(QStringLiteral("name"), QStringLiteral("dbid"));
  insert->SetStringByName(QStringLiteral("value"), databaseID);
  insert->ExecuteUpdatePrepared();
  // The same statement is used again, now by position: 1 is the name and 2 the value.
  insert->SetString(1, QStringLiteral("schemaversion"));
  insert->SetString(2, QString::number(kDBSchemaVersion));
  insert->ExecuteUpdatePrepared();
  return databaseID;
}

int ReadDBSchemaVersion(ISQLConnection& iConnection) {
  const Ref<ISQLResultSet> rows =
      iConnection.PrepareStatement(QStringLiteral("SELECT value FROM config WHERE name='schemaversion'"))
          ->ExecuteQueryPrepared();
  if (!rows->First()) throw EMessage(Translate("Cannot retrieve schema version."));
  bool isNumber = false;
  // Blanks around the number are accepted, so " 23 " reads as 23; the error message shows the
  // stored text untrimmed.
  const int version = rows->GetString(1).trimmed().toInt(&isNumber);
  if (!isNumber)
    throw EConvertError(FormatText(Translate("'%s' is not a valid integer value"), {rows->GetString(1)}));
  return version;
}

void UpgradeDBSchema(const Ref<IInstanceData>& iInstance, ISQLConnection& iConnection, const QString& iDialect,
                     const std::function<void(int iVersion)>& iOnVersion) {
  const int stored = ReadDBSchemaVersion(iConnection);
  const Ref<ISQLPreparedStatement> setVersion =
      iConnection.PrepareStatement(QStringLiteral("UPDATE config SET value=:value WHERE name=:name"));
  setVersion->SetStringByName(QStringLiteral("name"), QStringLiteral("schemaversion"));
  // A stored 22 runs the steps 23 and 24; a stored 24 or higher runs none.
  for (int version = stored + 1; version <= kDBSchemaVersion; ++version) {
    try {
      iConnection.BeginTransaction();
      try {
        RunDBUpgradeStep(iInstance, iConnection, iDialect, version, *setVersion);
        iConnection.CommitTransaction();
      } catch (...) {
        // The step's own error says what went wrong; a rollback that fails too adds nothing.
        try {
          iConnection.RollbackTransaction();
        } catch (const Exception&) {
        }
        // Passes on the step's own error. The outer handler adds the version number to an
        // Exception; an error of another type leaves unchanged.
        throw;
      }
      // Runs after the commit, so an index that cannot be built does not undo the finished step.
      ExecuteSQLResource(iConnection, DBIndexScriptName(iDialect), true);
      if (iOnVersion) iOnVersion(version);
    } catch (const Exception& error) {
      throw EMessage(FormatText(Translate("Error upgrading to version %d: %s"), {version, error.Message()}));
    }
  }
}
