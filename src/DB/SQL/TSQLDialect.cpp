/*
 * Supplies the SQL that differs between SQLite, PostgreSQL, SQL Server and MySQL. ForKey picks the
 * subclass; the base class holds the general procedures and fills them with small pieces such as
 * LastInsertIDQuery and TempTablePrefix, so a subclass replaces either a piece or a whole method.
 * Some methods form pairs that must change together: PrepareInsertStatement with GetLastInsertID,
 * FilenameLookupCondition with FilenameLookupValue, and BoundIDListCondition with BoundIDList.
 */
#include "DB/SQL/TSQLDialect.h"

#include "DB/SQL/DBRoles.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"

#include <QRandomGenerator>
#include <QStringList>

namespace {

// The escape character of file-name patterns: neither a separator nor a wildcard.
constexpr QChar kLikeEscape = u'!';

// "1,2,3" for a list's brackets.
QString JoinedIDs(const QList<int>& iIDs) {
  // Seven characters per ID hold six digits and a comma; longer IDs only make the string grow. An
  // empty list gives an empty string, so the callers' brackets become "[]" or "{}", which match no
  // row.
  QString result;
  result.reserve(iIDs.size() * 7);
  for (const int id : iIDs) {
    if (!result.isEmpty()) result += u',';
    result += QString::number(id);
  }
  return result;
}

class TSQLiteDialect final : public TSQLDialect {
public:
  // A JSON array read by the built-in table function, which the planner turns into index probes.
  QString BoundIDListCondition(const QString& iColumn) const override {
    return iColumn + QStringLiteral(" IN (SELECT value FROM json_each(:ids))");
  }
  QString BoundIDList(const QList<int>& iIDs) const override { return u'[' + JoinedIDs(iIDs) + u']'; }
  bool OrdersTextByCodePoint() const override { return true; }
  // LIKE and LOWER of SQLite fold ASCII letters only: "Ärger.mp3" would not find "ärger.mp3".
  QString FilenameLookupCondition() const override {
    // casefold is not built into SQLite: the connection has to provide it, and it must fold as
    // toCaseFolded does, or names with non-ASCII letters are missed.
    return QStringLiteral("casefold(filename)=:filename OR casefold(filename)=:filename2");
  }
  QString FilenameLookupValue(const QString& iName) const override { return iName.toCaseFolded(); }

protected:
  QString LastInsertIDQuery() const override { return QStringLiteral("SELECT last_insert_rowid()"); }
};

class TPostgreSQLDialect final : public TSQLDialect {
public:
  // RETURNING makes the INSERT yield its key as a row. The column name is appended as it stands,
  // so iSQL must not end in a semicolon.
  Ref<ISQLPreparedStatement> PrepareInsertStatement(ISQLConnection& iConnection, const QString& iIDColumn,
                                                    const QString& iSQL) override {
    return iConnection.PrepareStatement(iSQL + QStringLiteral(" RETURNING ") + iIDColumn);
  }
  int GetLastInsertID(ISQLConnection&, ISQLPreparedStatement& iStatement) override {
    // This call performs the insert as well as reading the key; running the statement separately
    // too would insert a second row.
    const Ref<ISQLResultSet> rows = iStatement.ExecuteQueryPrepared();
    if (!rows->First()) throw EMessage(Translate("Cannot retrieve insert ID"));
    return rows->GetInt(1);
  }
  QString FilenameLookupCondition() const override {
    // ILIKE folds letters as the column's collation does: under a database locale "C" only ASCII
    // ones. ICU's root collation folds every letter, whatever the database's locale.
    return QStringLiteral(
        "filename COLLATE \"und-x-icu\" ILIKE :filename ESCAPE '!' OR "
        "filename COLLATE \"und-x-icu\" ILIKE :filename2 ESCAPE '!'");
  }
  // An array literal: "= ANY" of an array is an index scan like "IN" of a list.
  QString BoundIDListCondition(const QString& iColumn) const override {
    return iColumn + QStringLiteral(" = ANY(CAST(:ids AS INT[]))");
  }
  QString BoundIDList(const QList<int>& iIDs) const override { return u'{' + JoinedIDs(iIDs) + u'}'; }

protected:
  // Unused here, since GetLastInsertID is replaced as a whole, but the base requires a definition.
  QString LastInsertIDQuery() const override { return {}; }
  // r2 is the login and r1 a role it belongs to; a role reached only through another role gives no
  // row.
  QString UserRolesQuery() const override {
    return QStringLiteral(
        "SELECT r1.rolname FROM pg_roles r1, pg_roles r2, pg_auth_members am "
        "WHERE am.roleid=r1.oid AND am.member=r2.oid AND r2.rolname=USER");
  }
};

class TMSSQLDialect final : public TSQLDialect {
public:
  // The server's LIKE also knows character classes in brackets.
  QString LikeLiteral(const QString& iText) const override {
    // Brackets are escaped after the base's pass: "a[1]_b" becomes "a[1]!_b", then "a![1]!_b". In
    // the other order the base would double the new "!", and the bracket would open a character
    // class again.
    QString result = TSQLDialect::LikeLiteral(iText);
    return result.replace(u'[', QString(kLikeEscape) + u'[');
  }

protected:
  // @@IDENTITY would give a key that a trigger made in another table; SCOPE_IDENTITY() gives the
  // one of the statement itself.
  QString LastInsertIDQuery() const override { return QStringLiteral("SELECT SCOPE_IDENTITY()"); }
  QString UserRolesQuery() const override {
    return QStringLiteral("SELECT USER_NAME(groupuid) FROM sys.sysmembers WHERE memberuid=USER_ID()");
  }
  // "#" is how the server marks a temporary table.
  QString TempTablePrefix() const override { return QStringLiteral("#TEMP"); }
  // The "#" of the prefix alone makes the table temporary, so these two overrides belong together;
  // with the default prefix this statement would create a permanent table.
  QString CreateTempTableStatement() const override { return QStringLiteral("CREATE TABLE "); }
};

class TMySQLDialect final : public TSQLDialect {
public:
  bool LoadsItemsFromIDCopy() const override { return true; }
  // Compared whole, so nothing in the name is a wildcard.
  QString FilenameLookupCondition() const override {
    return QStringLiteral("LOWER(filename)=:filename OR LOWER(filename)=:filename2");
  }
  // Not escaped, unlike the base's value: under "=" an escaped "a!_b.mp3" would not equal the
  // stored "a_b.mp3".
  QString FilenameLookupValue(const QString& iName) const override { return iName.toLower(); }

protected:
  QString LastInsertIDQuery() const override { return QStringLiteral("SELECT LAST_INSERT_ID()"); }
};

// Gives 16 hexadecimal digits, each number padded to eight: 255 and 1 become "000000FF00000001".
QString RandomTempTableDigits() {
  constexpr int kLargestPositiveInt32 = 2147483647;
  QRandomGenerator& random = *QRandomGenerator::global();
  return QStringLiteral("%1%2")
      .arg(random.bounded(kLargestPositiveInt32), 8, 16, QLatin1Char('0'))
      .arg(random.bounded(kLargestPositiveInt32), 8, 16, QLatin1Char('0'))
      .toUpper();
}

}  // namespace

// Keys are compared with regard to letter case, so "PG" raises the error.
std::unique_ptr<TSQLDialect> TSQLDialect::ForKey(const QString& iDialect) {
  if (iDialect == u"sqlite") return std::make_unique<TSQLiteDialect>();
  if (iDialect == u"pg") return std::make_unique<TPostgreSQLDialect>();
  if (iDialect == u"mssql") return std::make_unique<TMSSQLDialect>();
  if (iDialect == u"mysql") return std::make_unique<TMySQLDialect>();
  throw EMessage(FormatText(Translate("Invalid database type: %s"), {iDialect}));
}

Ref<ISQLPreparedStatement> TSQLDialect::PrepareInsertStatement(ISQLConnection& iConnection, const QString&,
                                                               const QString& iSQL) {
  return iConnection.PrepareStatement(iSQL);
}

// The insert runs first and the key is asked for on the same connection, because servers track it
// per connection; another insert in between could replace it.
int TSQLDialect::GetLastInsertID(ISQLConnection& iConnection, ISQLPreparedStatement& iStatement) {
  iStatement.ExecuteUpdatePrepared();
  const Ref<ISQLResultSet> rows = iConnection.PrepareStatement(LastInsertIDQuery())->ExecuteQueryPrepared();
  if (!rows->First()) throw EMessage(Translate("Cannot retrieve insert ID"));
  return rows->GetInt(1);
}

// With a primary key, inserting the same ID twice fails; without one, duplicates are kept.
QString TSQLDialect::CreateTempIDTable(ISQLConnection& iConnection, bool iPrimaryKey) {
  const QString name = TempTablePrefix() + RandomTempTableDigits();
  iConnection
      .PrepareStatement(CreateTempTableStatement() + name +
                        (iPrimaryKey ? QStringLiteral(" (idx INT PRIMARY KEY)") : QStringLiteral(" (idx INT)")))
      ->ExecuteUpdatePrepared();
  return name;
}

// The OR stands without brackets, so a caller that adds an AND condition must put them around it.
QString TSQLDialect::FilenameLookupCondition() const {
  return QStringLiteral("filename LIKE :filename ESCAPE '!' OR filename LIKE :filename2 ESCAPE '!'");
}

// Only the searched name is lower-cased; ignoring the case of the column is left to the server's
// comparison.
QString TSQLDialect::FilenameLookupValue(const QString& iName) const {
  return LikeLiteral(iName.toLower());
}

QString TSQLDialect::LikeLiteral(const QString& iText) const {
  QString result;
  result.reserve(iText.size());
  for (const QChar c : iText) {
    // The escape character needs escaping too: "50%!" becomes "50!%!!".
    if (c == kLikeEscape || c == u'%' || c == u'_') result += kLikeEscape;
    result += c;
  }
  return result;
}

QString TSQLDialect::BoundIDListCondition(const QString&) const {
  return {};
}

QString TSQLDialect::BoundIDList(const QList<int>&) const {
  return {};
}

// oLevel is written only when the result is true; otherwise the caller's value stays.
bool TSQLDialect::TryReadUserLevel(ISQLConnection& iConnection, TDBUserLevel& oLevel) {
  const QString query = UserRolesQuery();
  if (query.isEmpty()) return false;
  QStringList roles;
  const Ref<ISQLResultSet> rows = iConnection.PrepareStatement(query)->ExecuteQueryPrepared();
  while (rows->Next()) roles << rows->GetString(1);
  // Runs from the highest level down, so a user holding several roles gets the strongest one. This
  // relies on the levels' values rising from ulReadOnly to ulAdmin.
  for (int level = ulAdmin; level >= ulReadOnly; --level) {
    if (roles.contains(GetDBRoleName(static_cast<TDBUserLevel>(level)), Qt::CaseInsensitive)) {
      oLevel = static_cast<TDBUserLevel>(level);
      return true;
    }
  }
  return false;
}
