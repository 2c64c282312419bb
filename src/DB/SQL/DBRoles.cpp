/*
 * Sets up the database roles that stand for the program's user levels and gives them their rights
 * on the database objects. Both entry points walk the same range of levels and get the role names
 * from the same function, so they agree on the names. Creating has to come first, since a GRANT to
 * a role that does not exist fails.
 */
#include "DB/SQL/DBRoles.h"

#include "DB/SQL/SQLScriptRunner.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"

#include <QStringList>

namespace {

bool IsPostgreSQL(const QString& iDialect) {
  return iDialect == u"pg";
}

// On PostgreSQL pg_group lists just the roles that cannot log in, which is the kind created below.
QStringList ReadDBRoles(ISQLConnection& iConnection, const QString& iDialect) {
  const Ref<ISQLResultSet> rows =
      iConnection
          .PrepareStatement(IsPostgreSQL(iDialect) ? QStringLiteral("SELECT groname FROM pg_group")
                                                   : QStringLiteral("SELECT name FROM sysusers WHERE issqlrole=1"))
          ->ExecuteQueryPrepared();
  QStringList roles;
  while (rows->Next()) roles << rows->GetString(1);
  return roles;
}

// The name=value lines of a grant list; names without regard to letter case.
QString DBGrantListValue(const QStringList& iLines, const QString& iName) {
  // The first matching line wins. Lines without "=" or with nothing before it are skipped, and a
  // name not found gives empty text.
  for (const QString& line : iLines) {
    const qsizetype separator = line.indexOf(QLatin1Char('='));
    if (separator > 0 && line.left(separator).trimmed().compare(iName, Qt::CaseInsensitive) == 0)
      return line.mid(separator + 1);
  }
  return {};
}

// Object and role names go into the text because GRANT takes no parameters for them. An empty list
// grants nothing.
void GrantOnDBObjects(ISQLConnection& iConnection, const QString& iPrivilege, const QString& iObjects,
                      const QString& iRole) {
  for (const QString& object : iObjects.split(QLatin1Char(' '), Qt::SkipEmptyParts))
    iConnection.PrepareStatement(QStringLiteral("GRANT %1 ON %2 TO %3").arg(iPrivilege, object, iRole))
        ->ExecuteUpdatePrepared();
}

}  // namespace

QString CreateDBRoles(ISQLConnection& iConnection, const QString& iDialect) {
  const QStringList existing = ReadDBRoles(iConnection, iDialect);
  QString report;
  for (int level = ulReadOnly; level <= ulAdmin; ++level) {
    const QString role = GetDBRoleName(static_cast<TDBUserLevel>(level));
    // Existing roles are skipped, so a repeated run adds just the missing ones.
    if (existing.contains(role, Qt::CaseInsensitive)) {
      report += FormatText(Translate("%s: already exists"), {role}) + QLatin1Char('\r');
      continue;
    }
    iConnection
        .PrepareStatement((IsPostgreSQL(iDialect) ? QStringLiteral("CREATE ROLE %1 NOLOGIN")
                                                  : QStringLiteral("CREATE ROLE %1"))
                              .arg(role))
        ->ExecuteUpdatePrepared();
    report += FormatText(Translate("%s: created"), {role}) + QLatin1Char('\r');
  }
  return report;
}

void SetDBRolePermissions(ISQLConnection& iConnection, const QString& iDialect) {
  // Without removing the carriage returns, the last object name of each line would end in one.
  const QStringList lines = QString::fromLatin1(LoadSQLResource(QStringLiteral("db_permissions_") + iDialect))
                                .remove(QLatin1Char('\r'))
                                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  for (int level = ulReadOnly; level <= ulAdmin; ++level) {
    const QString role = GetDBRoleName(static_cast<TDBUserLevel>(level));
    GrantOnDBObjects(iConnection, QStringLiteral("ALL"), DBGrantListValue(lines, role + QStringLiteral("_ALL")), role);
    GrantOnDBObjects(iConnection, QStringLiteral("SELECT"), DBGrantListValue(lines, role + QStringLiteral("_SELECT")),
                     role);
  }
}
