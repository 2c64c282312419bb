#pragma once

#include "Classes/Net/TTCPClientSocket.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class TSimpleThread;

// A remote's link to a TCP peer: "<name> ConnectThread" connects while the link is wanted (a failed
// attempt is retried 2 s later; otherwise it checks every 10 s) and disconnects when it is not;
// "<name> ReceiveThread" takes arrived bytes every 10 ms and hands them on. The connection lock
// serialises connecting, the receive poll and every write. Neither thread takes any lock of the
// link's owner: what the link needs of the settings is handed to it by SetWanted, so an owner may
// stop the link while it holds its own lock (a list sharing that lock destroys it so). The hooks
// run on the link's threads, outside the connection lock, so they may write.
class TTCPClientLink {
public:
  struct THooks {
    // Right after each successful connect, on the connect thread.
    std::function<void()> AfterConnect;
    // Every block received, on the receive thread.
    std::function<void(const QByteArray& iData)> DataReceived;
    // What the owner logs: a status change ("Connected", "Disconnected", on the thread that noticed
    // it, inside the connection lock), a failed connect or a failed receive, with the reason.
    enum TEvent { leStatus, leConnectError, leReceiveError };
    std::function<void(TEvent iEvent, const QString& iText)> Log;
  };

  explicit TTCPClientLink(int iConnectTimeoutMs = 10000);
  // Stops the threads first.
  ~TTCPClientLink();
  TTCPClientLink(const TTCPClientLink&) = delete;
  TTCPClientLink& operator=(const TTCPClientLink&) = delete;

  // Starts both threads, named iName + " ConnectThread" and " ReceiveThread".
  void Start(const QString& iName, THooks iHooks);
  // Ends both threads (the receive thread first: it calls the owner's hooks) and disconnects.
  void Stop();
  // Whether the link should be up, and to which peer; wakes the connect thread.
  void SetWanted(bool iWanted, const QString& iHost = {}, int iPort = 0);
  // Writes all bytes; raises ENetError "Not connected" without a connection.
  void Write(const QByteArray& iBytes);
  // Queues bytes that the receive thread writes at its next pass when the connection is up (and
  // drops when it is not): for a sender that must not wait for the network.
  void WriteWhenConnected(const QByteArray& iBytes);
  bool Connected();

private:
  void ConnectPass();
  void ReceivePass();

  THooks fHooks;
  std::mutex fWantedMutex;
  bool fWanted = false;
  QString fWantedHost;
  int fWantedPort = 0;
  std::recursive_mutex fConnectionMutex;
  TTCPClientSocket fClient;
  std::mutex fOutboxMutex;
  QByteArray fOutbox;
  std::unique_ptr<TSimpleThread> fConnectThread;
  std::unique_ptr<TSimpleThread> fReceiveThread;
};
