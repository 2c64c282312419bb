#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/SQL/ISQLConnection.h"

#include <QHash>
#include <QString>

#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include <sys/types.h>

// Connections to a database file kept open between the operations of a cache: opening the file,
// reading its schema and filling a page cache anew is most of what a lookup in a small SQLite file
// costs. An operation takes a connection of its own (a kept one, or a new one on which the set-up
// statements run first) and gives it back when it ends; a connection whose operation raised is
// closed, so that nothing of a failure lasts into the next operation. A kept connection serves
// only the connection string it was opened with, and only while its file is the one it opened: a
// file removed or replaced meanwhile is opened afresh. A kept connection keeps the statements its
// operations prepared through Statement, so a lookup repeated is not parsed and planned again. Any thread; the lock of the idle connections
// is held only to take or give back one, so operations of several threads run side by side.
class TKeptSQLConnections {
public:
  using TSetUp = std::function<void(ISQLConnection& ioConnection)>;
  explicit TKeptSQLConnections(TSetUp iSetUp);

private:
  // A file by its device and inode, which a new file of the same name does not have.
  struct TFileIdentity {
    dev_t Device;
    ino_t Inode;
    bool operator==(const TFileIdentity&) const = default;
  };

  // A connection's statements by their text.
  using TStatements = QHash<QString, Ref<ISQLPreparedStatement>>;

public:
  // One operation's connection; given back when the lease ends, closed when it ends by an exception.
  class TLease {
  public:
    TLease(TLease&&) = delete;
    ~TLease();
    ISQLConnection& operator*() const { return *fConnection; }
    ISQLConnection* operator->() const { return fConnection.Get(); }
    // The connection's statement of this text, prepared by an earlier operation or now. Its values
    // stay bound from the last operation that used it: bind every parameter.
    ISQLPreparedStatement& Statement(const QString& iSQL) const;

  private:
    friend class TKeptSQLConnections;
    TLease(TKeptSQLConnections& iOwner, Ref<ISQLConnection> iConnection, TStatements iStatements,
           QString iConnectionString, QString iDatabase, std::optional<TFileIdentity> iFile);

    TKeptSQLConnections& fOwner;
    Ref<ISQLConnection> fConnection;
    // Filled by Statement, which like operator-> leaves the lease itself as it is.
    mutable TStatements fStatements;
    QString fConnectionString;
    QString fDatabase;
    // The file the connection opened; a connection without one is not kept.
    std::optional<TFileIdentity> fFile;
    int fExceptionsAtStart;
  };

  // Raises what opening or setting up a new connection raises.
  TLease Take(const QString& iConnectionString);

private:
  struct TIdle {
    Ref<ISQLConnection> Connection;
    TStatements Statements;
    QString ConnectionString;
    // The connection string's "Database", read once when the connection was opened.
    QString Database;
    TFileIdentity File;
  };

  // The identity of the database file; none when it cannot be read.
  static std::optional<TFileIdentity> IdentityOf(const QString& iDatabase);
  void GiveBack(TIdle iIdle);

  const TSetUp fSetUp;
  std::mutex fLock;
  std::vector<TIdle> fIdle;
};
