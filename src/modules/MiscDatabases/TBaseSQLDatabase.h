#pragma once

#include "DB/TBaseAutoLockingDatabase.h"
#include "Classes/Instance/ISQLDatabase.h"
#include "Classes/Instance/IDatabaseTree.h"
#include "Classes/SQL/ISQLConnection.h"

#include <QString>
#include <QVariantList>

#include <cstdint>

class ISQLPreparedStatement;

// The base of databases read from an SQL server through the access layer: the connection lives from
// the derived class's connect step to the disconnect. ExecuteSQL runs an update on it.
class TBaseSQLDatabase : public TBaseAutoLockingDatabase, public virtual ISQLDatabase {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TBaseAutoLockingDatabase::TBaseAutoLockingDatabase;

  Ref<ISQLConnection> GetConnection() override;

  // One node of a query's row.
  struct TNodeQuery {
    TDatabaseTreeNodeType NodeType = 0;
    QString CaptionFormat;
    // Counted from 0.
    QList<int> CaptionColumns;
    QString DataFormat;
    QList<int> DataColumns;
    // Counted from 1; below 1 the nodes have no duration.
    int DurationColumn = 0;
    bool ExpectChildren = false;
  };

protected:
  void DoDisconnect() override;
  void DoExecuteSQL(const QString& iSQL) override;
  // Asks the server with fPingServer, else counts the connection as alive.
  bool CheckConnectionAlive() override;

  // A node per row of the statement, run with iParameters bound from parameter 1 on.
  void AddNodesFromQuery(const Ref<IDatabaseTree>& iTree, std::uint32_t iParent, const QString& iSQL,
                         const QVariantList& iParameters, const TNodeQuery& iQuery);
  void AddNodesFromQuery(const Ref<IDatabaseTree>& iTree, std::uint32_t iParent,
                         const Ref<ISQLPreparedStatement>& iStatement, const QVariantList& iParameters,
                         const TNodeQuery& iQuery);
  // Under the lock, from the derived connect step.
  void SetConnection(const Ref<ISQLConnection>& iConnection) { fConnection = iConnection; }

  Ref<ISQLConnection> fConnection;
  bool fPingServer = false;
};
