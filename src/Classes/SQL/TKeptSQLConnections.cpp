#include "Classes/SQL/TKeptSQLConnections.h"

#include "Classes/SQL/SQLConnectionFactory.h"
#include "Classes/SQL/TSQLConnectionString.h"

#include <QFile>

#include <exception>
#include <utility>

#include <sys/stat.h>

TKeptSQLConnections::TKeptSQLConnections(TSetUp iSetUp) : fSetUp(std::move(iSetUp)) {}

std::optional<TKeptSQLConnections::TFileIdentity> TKeptSQLConnections::IdentityOf(const QString& iConnectionString) {
  const QString database = TSQLConnectionString(iConnectionString).Value(QStringLiteral("Database"));
  struct stat status {};
  if (database.isEmpty() || ::stat(QFile::encodeName(database).constData(), &status) != 0) return std::nullopt;
  return TFileIdentity{status.st_dev, status.st_ino};
}

TKeptSQLConnections::TLease TKeptSQLConnections::Take(const QString& iConnectionString) {
  std::optional<TFileIdentity> file = IdentityOf(iConnectionString);
  std::vector<TIdle> stale;
  Ref<ISQLConnection> connection;
  {
    const std::lock_guard lock(fLock);
    while (!fIdle.empty() && !connection) {
      TIdle idle = std::move(fIdle.back());
      fIdle.pop_back();
      if (file && idle.ConnectionString == iConnectionString && idle.File == *file)
        connection = std::move(idle.Connection);
      else
        stale.push_back(std::move(idle));
    }
  }
  // Connections to another file, or to a file that went, are closed outside the lock.
  stale.clear();
  if (!connection) {
    connection = CreateSQLConnection(iConnectionString);
    fSetUp(*connection);
    // The file exists now, made by the connection if it was missing.
    file = IdentityOf(iConnectionString);
  }
  return TLease(*this, std::move(connection), iConnectionString, file);
}

void TKeptSQLConnections::GiveBack(TIdle iIdle) {
  const std::lock_guard lock(fLock);
  fIdle.push_back(std::move(iIdle));
}

TKeptSQLConnections::TLease::TLease(TKeptSQLConnections& iOwner, Ref<ISQLConnection> iConnection,
                                    QString iConnectionString, std::optional<TFileIdentity> iFile)
    : fOwner(iOwner),
      fConnection(std::move(iConnection)),
      fConnectionString(std::move(iConnectionString)),
      fFile(iFile),
      fExceptionsAtStart(std::uncaught_exceptions()) {}

TKeptSQLConnections::TLease::~TLease() {
  // A connection whose file cannot be told apart from a later one of the same name (an in-memory
  // database, a file that went) is not kept: it might no longer show what its name names.
  if (std::uncaught_exceptions() > fExceptionsAtStart || !fFile) return;
  try {
    fOwner.GiveBack({std::move(fConnection), fConnectionString, *fFile});
  } catch (...) {
    // Only memory can fail here; the connection is then closed instead of kept.
  }
}
