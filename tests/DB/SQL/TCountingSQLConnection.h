#pragma once

#include "Classes/Base/TInterfacedObject.h"
#include "Classes/SQL/ISQLConnection.h"

#include <QStringList>

#include <memory>

// A connection that hands everything on to another and records the text of every statement each
// time it runs, and each time it is prepared, so that a test can see how many statements a request
// costs and which it prepares.
class TCountingSQLConnection : public TInterfacedObject, public ISQLConnection {
public:
  explicit TCountingSQLConnection(Ref<ISQLConnection> iConnection)
      : fConnection(std::move(iConnection)), fExecuted(std::make_shared<QStringList>()) {}

  Ref<ISQLPreparedStatement> PrepareStatement(const QString& iSQL) override;
  bool PingServer() override { return fConnection->PingServer(); }
  void SetIsolationLevel(TSQLIsolationLevel iLevel) override { fConnection->SetIsolationLevel(iLevel); }
  void BeginTransaction() override { fConnection->BeginTransaction(); }
  void CommitTransaction() override { fConnection->CommitTransaction(); }
  void RollbackTransaction() override { fConnection->RollbackTransaction(); }

  // The statements run since the last call, in order.
  QStringList TakeExecuted();
  // The statements prepared since the last call, in order.
  QStringList TakePrepared();

private:
  const Ref<ISQLConnection> fConnection;
  const std::shared_ptr<QStringList> fExecuted;
  QStringList fPrepared;
};
