#pragma once

#include "Classes/Net/TTCPClientSocket.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class TSimpleThread;

// A remote's link to a TCP peer: "<name> ConnectThread" connects while the link is wanted (a failed
// attempt is retried 2 s later, the pause doubling with every further failure up to 30 s, and only
// the first failure of a run is logged; otherwise it checks every 10 s or on a wake-up) and
// disconnects when it is not; "<name> ReceiveThread" takes arrived bytes every 10 ms and hands them on. The
// connection lock serialises connecting, the receive poll and every write. Neither thread takes
// any lock of the link's owner: what the link needs of the settings is handed to it by SetWanted
// and SetTarget, so an owner may stop the link while it holds its own lock (a list sharing that
// lock destroys it so). The hooks other than Log's status run on the link's threads outside the
// connection lock, so they may write and take the owner's lock.
class TTCPClientLink {
public:
  struct THooks {
    // Right after each successful connect (and its status change), on the connect thread.
    std::function<void()> AfterConnect;
    // At the end of every pass of the connect thread that finds the link wanted and connected,
    // after AfterConnect: about every 10 s and on every wake-up (a keep-alive goes here).
    std::function<void()> KeepAlive;
    // Before the connect thread closes a connection that is no longer wanted.
    std::function<void()> BeforeClose;
    // Every block received, on the receive thread.
    std::function<void(const QByteArray& iData)> DataReceived;
    // On the receive thread before the first block of every new connection: what is left of the
    // connection before (a line it broke off) is not continued by this one.
    std::function<void()> ConnectionRenewed;
    // A status change ("Connected", "Disconnected") for an owner that acts on it under its own
    // lock: only noted while the connection lock is held, handed over by the connect thread after
    // it. When set, Log gets no leStatus.
    std::function<void(const QString& iStatus)> StatusChanged;
    // What the owner logs: a status change (without StatusChanged: on the thread that noticed it,
    // inside the connection lock), a failed pass of the connect thread (a refused connect, a hook
    // that raised) or a failed receive, with the reason.
    enum TEvent { leStatus, leConnectError, leReceiveError };
    std::function<void(TEvent iEvent, const QString& iText)> Log;
  };

  explicit TTCPClientLink(int iConnectTimeoutMs = 10000);
  // Stops the threads first.
  ~TTCPClientLink();
  TTCPClientLink(const TTCPClientLink&) = delete;
  TTCPClientLink& operator=(const TTCPClientLink&) = delete;

  // Starts both threads, once, named iName + " ConnectThread" and " ReceiveThread".
  void Start(const QString& iName, THooks iHooks);
  // Ends both threads and disconnects.
  void Stop();
  // Ends both threads (the receive thread first: it calls the owner's hooks); the connection stays
  // as it is, so that an owner being torn down can still write a last word before Close.
  void StopThreads();
  // Closes the connection, without a status change to the owner.
  void Close();
  // Whether the link should be up, and to which peer; wakes the connect thread.
  void SetWanted(bool iWanted, const QString& iHost = {}, int iPort = 0);
  // The peer of the next connect, without a wake-up.
  void SetTarget(const QString& iHost, int iPort);
  // Writes all bytes; raises ENetError "Not connected" without a connection.
  void Write(const QByteArray& iBytes);
  // Writes the bytes; false without a connection, also at once while a connect is under way (which
  // holds the lock up to its time-out). Raises ENetError when the write fails.
  bool TryWrite(const QByteArray& iBytes);
  // Queues bytes that the receive thread writes at its next pass when the connection is up (and
  // drops when it is not): for a sender that must not wait for the network.
  void WriteWhenConnected(const QByteArray& iBytes);
  bool Connected();

private:
  void ConnectPass();
  void ReceivePass();
  void HandOverStatusChanges();
  // The pause after the latest of fFailedAttempts failed connects in a row.
  std::uint32_t RetryPause() const;

  THooks fHooks;
  std::mutex fWantedMutex;
  bool fWanted = false;
  QString fWantedHost;
  int fWantedPort = 0;
  // Set by SetWanted: the connect thread's next pass begins a new run of attempts.
  bool fFreshStart = false;
  // Connects that failed in a row since the last connect or new start (the connect thread's).
  int fFailedAttempts = 0;
  std::recursive_mutex fConnectionMutex;
  // While the connect thread is inside a connect (and holds the connection lock).
  std::atomic<bool> fConnecting{false};
  // A connect happened that the receive thread has not passed on yet, and what the connection
  // before left unread when it was made; under the connection lock.
  bool fRenewed = false;
  QByteArray fLeftover;
  TTCPClientSocket fClient;
  std::mutex fStatusMutex;
  QStringList fStatusChanges;
  std::mutex fOutboxMutex;
  QByteArray fOutbox;
  std::unique_ptr<TSimpleThread> fConnectThread;
  std::unique_ptr<TSimpleThread> fReceiveThread;
};
