#include "Classes/SQL/TKeptSQLConnections.h"

#include "Classes/SQL/SQLConnectionFactory.h"
#include "Classes/SQL/TSQLConnectionString.h"

#include <QFile>

#include <exception>
#include <utility>

#include <sys/stat.h>

TKeptSQLConnections::TKeptSQLConnections(TSetUp iSetUp) : fSetUp(std::move(iSetUp)) {}

std::optional<TKeptSQLConnections::TFileIdentity> TKeptSQLConnections::IdentityOf(const QString& iDatabase) {
  struct stat status {};
  if (iDatabase.isEmpty() || ::stat(QFile::encodeName(iDatabase).constData(), &status) != 0) return std::nullopt;
  return TFileIdentity{status.st_dev, status.st_ino};
}

TKeptSQLConnections::TLease TKeptSQLConnections::Take(const QString& iConnectionString) {
  std::optional<TIdle> kept;
  std::vector<TIdle> stale;
  {
    const std::lock_guard lock(fLock);
    while (!fIdle.empty() && !kept) {
      TIdle idle = std::move(fIdle.back());
      fIdle.pop_back();
      if (idle.ConnectionString == iConnectionString)
        kept = std::move(idle);
      else
        stale.push_back(std::move(idle));
    }
  }
  // Connections to another file are closed, outside the lock; so is one whose file went.
  stale.clear();
  if (kept && IdentityOf(kept->Database) == kept->File)
    return TLease(*this, std::move(kept->Connection), std::move(kept->Statements), iConnectionString,
                  std::move(kept->Database), kept->File);
  kept.reset();
  Ref<ISQLConnection> connection = CreateSQLConnection(iConnectionString);
  fSetUp(*connection);
  // The file exists now, made by the connection if it was missing.
  QString database = TSQLConnectionString(iConnectionString).Value(QStringLiteral("Database"));
  const std::optional<TFileIdentity> file = IdentityOf(database);
  return TLease(*this, std::move(connection), {}, iConnectionString, std::move(database), file);
}

void TKeptSQLConnections::GiveBack(TIdle iIdle) {
  const std::lock_guard lock(fLock);
  fIdle.push_back(std::move(iIdle));
}

TKeptSQLConnections::TLease::TLease(TKeptSQLConnections& iOwner, Ref<ISQLConnection> iConnection,
                                    TStatements iStatements, QString iConnectionString, QString iDatabase,
                                    std::optional<TFileIdentity> iFile)
    : fOwner(iOwner),
      fConnection(std::move(iConnection)),
      fStatements(std::move(iStatements)),
      fConnectionString(std::move(iConnectionString)),
      fDatabase(std::move(iDatabase)),
      fFile(iFile),
      fExceptionsAtStart(std::uncaught_exceptions()) {}

TKeptSQLConnections::TLease::~TLease() {
  // A connection whose file cannot be told apart from a later one of the same name (an in-memory
  // database, a file that went) is not kept: it might no longer show what its name names.
  if (std::uncaught_exceptions() > fExceptionsAtStart || !fFile) return;
  try {
    fOwner.GiveBack({std::move(fConnection), std::move(fStatements), fConnectionString, fDatabase, *fFile});
  } catch (...) {
    // Only memory can fail here; the connection is then closed instead of kept.
  }
}

ISQLPreparedStatement& TKeptSQLConnections::TLease::Statement(const QString& iSQL) const {
  Ref<ISQLPreparedStatement>& statement = fStatements[iSQL];
  if (!statement) statement = fConnection->PrepareStatement(iSQL);
  return *statement;
}
