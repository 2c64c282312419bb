/*
 * Keeps the connection of an SQL database and turns query rows into tree nodes. A derived class
 * stores the connection through SetConnection(); updates, pings and tree queries then use it until
 * DoDisconnect() drops it. For the tree, the parameters are bound, the query runs, and the columns
 * of each row are formatted into a caption and data.
 */
#include "modules/MiscDatabases/TBaseSQLDatabase.h"

#include "Playlist/IPlaylistItem.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Instance/IDatabaseTree.h"
#include "Classes/SQL/ISQLConnection.h"
#include "Classes/SQL/ISQLPreparedStatement.h"
#include "Classes/SQL/ISQLResultSet.h"

namespace {

// The format applied to the columns' texts (up to four columns make a node's caption or data).
QString FormatColumns(const QString& iFormat, const QList<int>& iColumns, const Ref<ISQLResultSet>& iRows) {
  QStringList v;
  // Columns are counted from 0 in the list and from 1 in the result set, so entry 0 reads
  // GetString(1).
  for (const int column : iColumns) v.append(iRows->GetString(column + 1));
  // A list in braces has its length fixed in the source, so each count needs its own case. No
  // columns make the format a fixed text; five end in the exception.
  switch (v.size()) {
    case 0:
      return FormatText(iFormat, {});
    case 1:
      return FormatText(iFormat, {v[0]});
    case 2:
      return FormatText(iFormat, {v[0], v[1]});
    case 3:
      return FormatText(iFormat, {v[0], v[1], v[2]});
    case 4:
      return FormatText(iFormat, {v[0], v[1], v[2], v[3]});
    default:
      throw Exception(QStringLiteral("A tree node is made of at most four columns"));
  }
}

}  // namespace

const TInstanceObjectClass& TBaseSQLDatabase::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBaseSQLDatabase, TBaseAutoLockingDatabase>(
      QStringLiteral("TBaseSQLDatabase"), {});
  return info;
}

Ref<ISQLConnection> TBaseSQLDatabase::GetConnection() {
  TUpdateGuard guard(*this);
  // The check and the read share one guard, so the connection is not replaced between them by code
  // that takes the same lock.
  RequireConnected();
  return fConnection;
}

void TBaseSQLDatabase::DoDisconnect() {
  // Drops this object's reference; a caller that got the connection from GetConnection() still
  // holds its own.
  fConnection = {};
}

void TBaseSQLDatabase::DoExecuteSQL(const QString& iSQL) {
  GetConnection()->PrepareStatement(iSQL)->ExecuteUpdatePrepared();
}

bool TBaseSQLDatabase::CheckConnectionAlive() {
  // The reference is copied under the lock and pinged after ReadLocked() returns. With fPingServer
  // on, a missing connection counts as dead.
  const Ref<ISQLConnection> connection = ReadLocked(fConnection);
  return !ReadLocked(fPingServer) || (connection && connection->PingServer());
}

void TBaseSQLDatabase::AddNodesFromQuery(const Ref<IDatabaseTree>& iTree, std::uint32_t iParent,
                                         const QString& iSQL, const QVariantList& iParameters,
                                         const TNodeQuery& iQuery) {
  // Uses fConnection directly, without the check that GetConnection() makes, so a connection must
  // be set before the call.
  AddNodesFromQuery(iTree, iParent, fConnection->PrepareStatement(iSQL), iParameters, iQuery);
}

void TBaseSQLDatabase::AddNodesFromQuery(const Ref<IDatabaseTree>& iTree, std::uint32_t iParent,
                                         const Ref<ISQLPreparedStatement>& iStatement,
                                         const QVariantList& iParameters, const TNodeQuery& iQuery) {
  for (int i = 0; i < iParameters.size(); ++i) iStatement->SetValue(i + 1, iParameters[i]);
  const Ref<ISQLResultSet> rows = iStatement->ExecuteQueryPrepared();
  const Ref<IDatabase> self(this);
  while (rows->Next()) {
    const QString caption = FormatColumns(iQuery.CaptionFormat, iQuery.CaptionColumns, rows);
    const QString data =
        iQuery.DataColumns.isEmpty() ? QString() : FormatColumns(iQuery.DataFormat, iQuery.DataColumns, rows);
    // A DurationColumn of 3 is the column that CaptionColumns and DataColumns call 2.
    const TTimeValue duration = iQuery.DurationColumn < 1 ? 0 : rows->GetFloat(iQuery.DurationColumn);
    iTree->AddNode(iParent, self, iQuery.NodeType, caption, iQuery.ExpectChildren, duration, data, {}, 0, {});
  }
}
