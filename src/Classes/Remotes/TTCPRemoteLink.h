#pragma once

#include "Classes/Net/TTCPClientSocket.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>

class ITCPRemoteLinkOwner;
class TSimpleThread;

// The connection of a remote to its TCP peer, with the two threads that serve it, named after the
// remote: "<name> ConnectThread" connects while the link is wanted (a failed attempt is retried 2 s
// later; without a wake-up it passes again every 10 s) and closes it when it is no longer wanted;
// "<name> ReceiveThread" takes what arrived every 10 ms and hands it to the owner. The connection
// lock serialises connecting, the receive poll and every write; the owner's hooks always run
// outside it, and the threads take no other lock of the owner's. The client's status changes are
// only noted while the lock is held and handed to the owner by the connect thread afterwards.
class TTCPRemoteLink {
public:
  explicit TTCPRemoteLink(ITCPRemoteLinkOwner& iOwner);
  // Ends the threads and closes the connection.
  ~TTCPRemoteLink();
  TTCPRemoteLink(const TTCPRemoteLink&) = delete;
  TTCPRemoteLink& operator=(const TTCPRemoteLink&) = delete;

  // Starts both threads, once.
  void Start(const QString& iName);
  // Whether to be connected, and to which peer (taken up at the next connect); wakes the connect
  // thread.
  void SetWanted(bool iWanted, const QString& iHost = {}, int iPort = 0);
  // The peer of the next connect, without a wake-up.
  void SetTarget(const QString& iHost, int iPort);
  // Ends both threads (the receive thread first); the connection stays as it is. The owner calls
  // it before it is torn down, so that no thread calls its hooks meanwhile.
  void StopThreads();
  // Closes the connection.
  void Close();
  bool Connected();
  // Writes the bytes unchanged; false without a connection, also at once while a connect is under
  // way (which holds the lock up to its 10-s time-out). Raises ENetError when the write fails.
  bool TryWrite(const QByteArray& iBytes);

private:
  void ConnectPass();
  void ReceivePass();
  void HandleStatusChanges();

  ITCPRemoteLinkOwner& fOwner;
  std::mutex fWantedMutex;
  bool fWanted = false;
  QString fHost;
  int fPort = 0;
  std::recursive_mutex fConnectionMutex;
  // While the connect thread is inside a connect (and holds the connection lock).
  std::atomic<bool> fConnecting{false};
  TTCPClientSocket fClient;
  std::mutex fStatusMutex;
  QStringList fStatusChanges;
  std::unique_ptr<TSimpleThread> fConnectThread;
  std::unique_ptr<TSimpleThread> fReceiveThread;
};
