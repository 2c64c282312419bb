#pragma once

#include "DB/SQL/ISQLDBBackend.h"
#include "DB/SQL/TSQLDialect.h"
#include "DB/TBaseDBBackend.h"

#include <QHash>

#include <memory>

class TSQLRequest;

// The back end that serves the library from an SQL database of schema version 24 (DBSchemaSetup.h)
// through the request table of TSQLRoute.h. A request is one unit of work: under the update lock,
// in one transaction (serialisable; a GET's reads one snapshot), committed when its route succeeds
// and rolled back when it fails, so a failing request leaves the database as it was. A transaction
// that the server aborts because it collided with another back end's (a serialisation failure, a
// deadlock, a busy SQLite file) is run again from the start, up to kRequestRetries times. One
// request at a time; parallel requests need several back ends on several connections.
class TSQLDBBackend : public TBaseDBBackend, public virtual ISQLDBBackend {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  static constexpr int kRequestRetries = 3;

  // Sets serialisable transactions on the connection, refuses a database whose schema version is
  // missing ("Unable to retrieve schema version"), older or newer than 24 (EDBSchemaMismatch), and reads
  // the login's user level from the server's roles where the dialect has them.
  TSQLDBBackend(const Ref<IInstanceData>& iInstance, const Ref<ISQLConnection>& iConnection,
                std::unique_ptr<TSQLDialect> iDialect, TDBBackendOptions iOptions);

  bool IsConnectionAlive() override;
  TDBBackendCapabilities GetCapabilities() override { return TDBBackendCapabilities::AllValues(); }
  Ref<ISQLConnection> GetConnection() override { return fConnection; }
  void GetFilenamesForStorage(const QString& iStorage, Ref<IStrings>& oFilenames, Ref<IStrings>& oIDs) override;

  // What differs between servers (TSQLDialect).
  Ref<ISQLPreparedStatement> PrepareInsertStatement(const QString& iIDColumn, const QString& iSQL);
  int GetLastInsertID(ISQLPreparedStatement& iStatement);
  QString CreateTempIDTable(bool iUnique);
  const TSQLDialect& Dialect() const { return *fDialect; }
  // The connection's statement of this text, prepared by an earlier request or now and kept for
  // the next ones, so that a statement every request runs is not parsed and planned each time.
  // Its values stay bound from its last use.
  Ref<ISQLPreparedStatement> KeptStatement(const QString& iSQL);

protected:
  void LoadPermissions() override;
  Ref<IPersistentStorage> DoProcessRequest(const TDBRequest& iRequest,
                                           const Ref<IProgressIndicator>& iProgressIndicator) override;

private:
  // One attempt: transaction, routing, commit; rollback and the temporary tables dropped on
  // failure.
  Ref<IPersistentStorage> ServeInTransaction(const TDBRequest& iRequest, const Ref<IProgressIndicator>& iProgress);
  static Ref<IPersistentStorage> Route(TSQLRequest& iRequest);
  void CheckSchemaVersion();

  // Kept statements come from a few texts of the code; the bound guards against texts that do
  // not repeat, which are dropped all at once when it is reached.
  static constexpr qsizetype kMaxKeptStatements = 64;

  const Ref<ISQLConnection> fConnection;
  const std::unique_ptr<TSQLDialect> fDialect;
  QHash<QString, Ref<ISQLPreparedStatement>> fKeptStatements;
};
