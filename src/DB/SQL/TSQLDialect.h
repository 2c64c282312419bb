#pragma once

#include "Classes/SQL/ISQLConnection.h"
#include "DB/IDBPermissions.h"

#include <QList>
#include <QString>

#include <memory>

// What the library's SQL cannot say the same way on every server: the key of an inserted row,
// temporary tables of item IDs and the user level from the server's security roles. One object per
// dialect key ("sqlite", "pg", "mssql", "mysql"); it keeps no state, so one may serve any number
// of connections and threads.
class TSQLDialect {
public:
  // Raises "Invalid database type: %s" for an unknown key.
  static std::unique_ptr<TSQLDialect> ForKey(const QString& iDialect);
  virtual ~TSQLDialect() = default;

  // Prepares an INSERT so that GetLastInsertID can give the key it generates in iIDColumn.
  virtual Ref<ISQLPreparedStatement> PrepareInsertStatement(ISQLConnection& iConnection, const QString& iIDColumn,
                                                            const QString& iSQL);
  // Runs a statement from PrepareInsertStatement and gives the generated key; raises "Cannot
  // retrieve insert ID" when the server names none.
  virtual int GetLastInsertID(ISQLConnection& iConnection, ISQLPreparedStatement& iStatement);
  // Creates an empty temporary table with the one INT column idx (its primary key when
  // iPrimaryKey is set) and gives its new name.
  virtual QString CreateTempIDTable(ISQLConnection& iConnection, bool iPrimaryKey);
  // The highest user level whose role (GetDBRoleName) the logged-in user is a direct member of,
  // role names compared without regard to letter case; false when none is, and always on servers
  // without roles.
  virtual bool TryReadUserLevel(ISQLConnection& iConnection, TDBUserLevel& oLevel);
  // Whether the items of an ID table are loaded from a copy of its distinct IDs: MySQL cannot open
  // one temporary table twice within a statement.
  virtual bool LoadsItemsFromIDCopy() const { return false; }
  // The condition that finds a stored file name in any letter case (non-ASCII letters included)
  // and with either separator, given the name with "/" as :filename and with "\" as :filename2,
  // and the value bound for such a name as written: folded as the condition folds the column, and
  // where the condition is a LIKE, with the name's wildcards escaped so that "a_b.mp3" does not
  // also find "axb.mp3".
  virtual QString FilenameLookupCondition() const;
  virtual QString FilenameLookupValue(const QString& iName) const;
  // A text that a pattern "LIKE :x ESCAPE '!'" (kLikeEscapeClause) matches as it stands: its
  // wildcards and the escape are escaped, so that a search for "%" or "_" finds those characters
  // and not every item.
  static constexpr char kLikeEscapeClause[] = " ESCAPE '!'";
  virtual QString LikeLiteral(const QString& iText) const;
  // The condition that keeps the rows whose iColumn is one of a list of IDs bound as the one
  // parameter :ids (in the form BoundIDList gives), so that a statement's text is the same whatever
  // the IDs and it can stay prepared; empty on servers that take no list as one value, where the
  // IDs are written into the text.
  virtual QString BoundIDListCondition(const QString& iColumn) const;
  virtual QString BoundIDList(const QList<int>& iIDs) const;
  // Whether ORDER BY of a text column without a collation of its own orders by code point with
  // NULL first (SQLite's BINARY: the bytes of UTF-8), an order the program can take over
  // (CompareCodePoints); other servers order by a collation only they know.
  virtual bool OrdersTextByCodePoint() const { return false; }

protected:
  // "SELECT last_insert_rowid()" and its kind: a query giving the key of the connection's last
  // insert.
  virtual QString LastInsertIDQuery() const = 0;
  // The query giving the role names of the logged-in user; empty on servers without roles.
  virtual QString UserRolesQuery() const { return {}; }
  // The start of a temporary table's name and the statement that creates one.
  virtual QString TempTablePrefix() const { return QStringLiteral("temp"); }
  virtual QString CreateTempTableStatement() const { return QStringLiteral("CREATE TEMPORARY TABLE "); }
};
