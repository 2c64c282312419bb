#include "DB/SQL/TSQLDBBackend.h"

#include "DB/SQL/DBSchemaSetup.h"
#include "DB/SQL/TSQLRequest.h"
#include "DB/SQL/TSQLRoute.h"
#include "DB/EDBBackendException.h"
#include "DB/EDBSchemaMismatch.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TDummyProgressIndicator.h"
#include "Classes/Base/Translate.h"
#include "Classes/Base/ValueText.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Formats/TTrevalonRegExpr.h"
#include "Classes/Objects/TUpdateGuard.h"
#include "Classes/SQL/ESQLError.h"

const TInstanceObjectClass& TSQLDBBackend::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TSQLDBBackend, TBaseDBBackend>(QStringLiteral("TSQLDBBackend"), {});
  return info;
}

TSQLDBBackend::TSQLDBBackend(const Ref<IInstanceData>& iInstance, const Ref<ISQLConnection>& iConnection,
                             std::unique_ptr<TSQLDialect> iDialect, TDBBackendOptions iOptions)
    : TBaseDBBackend(iInstance, iOptions), fConnection(iConnection), fDialect(std::move(iDialect)) {
  fConnection->SetIsolationLevel(ilSerializable);
  CheckSchemaVersion();
  LoadPermissions();
}

void TSQLDBBackend::CheckSchemaVersion() {
  const Ref<ISQLResultSet> rows =
      fConnection->PrepareStatement(QStringLiteral("SELECT value FROM config WHERE name='schemaversion'"))
          ->ExecuteQueryPrepared();
  if (!rows->First()) throw EDBSchemaMismatch(Translate("Unable to retrieve schema version"));
  // A value that is no number counts as 0, which asks for an upgrade.
  const int found = StrToIntOrDefault(rows->GetMemo(1), 0);
  if (found < kDBSchemaVersion)
    throw EDBSchemaMismatch(
        FormatText(Translate("Invalid schema version (found %d, need %d). Please upgrade your database."),
                              {found, kDBSchemaVersion}));
  if (found > kDBSchemaVersion)
    throw EDBSchemaMismatch(FormatText(
        Translate("Invalid schema version (found %d, need %d). Please upgrade the %s software on this computer."),
        {found, kDBSchemaVersion, Instance()->GetProductName()}));
}

void TSQLDBBackend::LoadPermissions() {
  TDBUserLevel level = ulReadOnly;
  if (fDialect->TryReadUserLevel(*fConnection, level)) fPermissions->SetUserLevel(level);
}

bool TSQLDBBackend::IsConnectionAlive() {
  TUpdateGuard guard(*this);
  return fConnection->PingServer();
}

void TSQLDBBackend::GetFilenamesForStorage(const QString& iStorage, Ref<IStrings>& oFilenames, Ref<IStrings>& oIDs) {
  TUpdateGuard guard(*this);
  const Ref<ISQLPreparedStatement> statement = fConnection->PrepareStatement(
      QStringLiteral("SELECT filename, idx FROM items WHERE storage=:storage ORDER BY filename"));
  statement->SetIntByName(QStringLiteral("storage"), StrToIntStrict(iStorage));
  const Ref<ISQLResultSet> rows = statement->ExecuteQueryPrepared();
  oFilenames = MakeRef<TStringsAdapter>();
  oIDs = MakeRef<TStringsAdapter>();
  while (rows->Next()) {
    oFilenames->Add(rows->GetString(1));
    oIDs->Add(rows->GetString(2));
  }
}

Ref<ISQLPreparedStatement> TSQLDBBackend::PrepareInsertStatement(const QString& iIDColumn, const QString& iSQL) {
  return fDialect->PrepareInsertStatement(*fConnection, iIDColumn, iSQL);
}

int TSQLDBBackend::GetLastInsertID(ISQLPreparedStatement& iStatement) {
  return fDialect->GetLastInsertID(*fConnection, iStatement);
}

QString TSQLDBBackend::CreateTempIDTable(bool iUnique) {
  return fDialect->CreateTempIDTable(*fConnection, iUnique);
}

Ref<ISQLPreparedStatement> TSQLDBBackend::KeptStatement(const QString& iSQL) {
  if (const auto found = fKeptStatements.constFind(iSQL); found != fKeptStatements.constEnd()) return *found;
  if (fKeptStatements.size() >= kMaxKeptStatements) fKeptStatements.clear();
  return *fKeptStatements.insert(iSQL, fConnection->PrepareStatement(iSQL));
}

Ref<IPersistentStorage> TSQLDBBackend::DoProcessRequest(const TDBRequest& iRequest,
                                                        const Ref<IProgressIndicator>& iProgressIndicator) {
  const TDBRequest request = PrepareServedRequest(iRequest);
  const Ref<IProgressIndicator> progress = EnsureProgressIndicator(iProgressIndicator);
  TUpdateGuard guard(*this);
  // A request is one unit of work, so a transaction the server gave up on can simply run again.
  for (int attempt = 0;; ++attempt) {
    try {
      return ServeInTransaction(request, progress);
    } catch (const ESQLError& error) {
      if (!error.IsSerializationFailure() || attempt >= kRequestRetries) throw;
    }
  }
}

Ref<IPersistentStorage> TSQLDBBackend::ServeInTransaction(const TDBRequest& iRequest,
                                                          const Ref<IProgressIndicator>& iProgress) {
  TSQLRequest request(*this, *fConnection, iRequest, iProgress);
  // A read sees one snapshot and waits for no other reader: serialisable transactions make SQLite
  // take its write lock at the start and MySQL lock every row read, so the library's readers
  // queued behind each other (eight whole item lists on a loaded server made a small request time
  // out as "database is locked"). A read that writes after all is a collision, run again.
  fConnection->SetIsolationLevel(iRequest.Method == QLatin1String("GET") ? ilSnapshot : ilSerializable);
  fConnection->BeginTransaction();
  // Every other transaction on the connection expects the level the back end set.
  fConnection->SetIsolationLevel(ilSerializable);
  Ref<IPersistentStorage> result;
  try {
    result = Route(request);
    request.DropTempTables(false);
    fConnection->CommitTransaction();
  } catch (...) {
    request.DropTempTables(true);
    try {
      fConnection->RollbackTransaction();
    } catch (const Exception&) {
      // The route's error is the one the caller must see; a connection that cannot even roll back
      // fails its next request.
    }
    throw;
  }
  return result ? result : Ref<IPersistentStorage>(CreatePersistentNull());
}

Ref<IPersistentStorage> TSQLDBBackend::Route(TSQLRequest& iRequest) {
  const TDBRequest& request = iRequest.Request();
  TTrevalonRegExpr expression;
  expression.SetInputString(request.Document);
  for (const TSQLRoute& route : SQLRoutes()) {
    if (route.Method != request.Method) continue;
    expression.SetExpression(route.Pattern);
    if (!expression.Exec()) continue;
    QStringList args;
    for (int group = 0; group < expression.SubExprMatchCount() + 1; ++group) args << expression.Match(group);
    iRequest.SetPathArgs(std::move(args));
    switch (route.Access) {
      case TSQLRouteAccess::Open:
        break;
      case TSQLRouteAccess::General:
        iRequest.RequireUserLevel({}, route.Level);
        break;
      case TSQLRouteAccess::RequestStation:
        iRequest.RequireUserLevel(request.Station, route.Level);
        break;
      case TSQLRouteAccess::PathStation:
        iRequest.RequireUserLevel(iRequest.PathArg(1), route.Level);
        break;
    }
    if (route.Upload) iRequest.RequireUploadDocument(*route.Upload);
    return route.Serve(iRequest);
  }
  throw EDBBackendException404(QStringLiteral("The requested resource was not found."));
}
