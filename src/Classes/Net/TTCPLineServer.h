#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// A TCP server for line protocols: it listens on one or more local addresses with one port and
// serves every client on a thread of its own ("<name> Connection"), accepting on "<name>
// ListenThread". A line ends with LF (a CR before it is dropped); a client whose line grows beyond
// the line limit is disconnected, the others go on. Writes never wait for a client: what its
// socket does not take at once is queued and sent by its connection's thread; a client that takes
// nothing of its queue for a few seconds, or lets it grow beyond 8 MiB, is disconnected, and only
// that client. At most 64 clients are served at once,
// 16 of them from one address; further ones are closed at once. A client that vanished without
// closing (found by keep-alive probes after a silent minute) is disconnected.
class TTCPLineServer {
public:
  // One connected client. Write may be called from any thread.
  class TConnection {
  public:
    // Takes over both descriptors.
    TConnection(int iSocket, int iQueueStarted, QString iPeerAddress, std::chrono::milliseconds iSendTimeout);
    ~TConnection();
    TConnection(const TConnection&) = delete;
    TConnection& operator=(const TConnection&) = delete;

    const QString& PeerAddress() const { return fPeerAddress; }
    // Sends iBytes, or queues what the socket does not take at once, without waiting; false
    // (and the connection ends) when the connection failed or the client is too far behind.
    bool Write(const QByteArray& iBytes);

  private:
    friend class TTCPLineServer;
    void Shutdown();
    // Sends of the queue what the socket takes without waiting; false when the connection failed.
    // Under fWriteMutex.
    bool SendQueued();
    // Ends the connection and drops its queue; false. Under fWriteMutex.
    bool Fail();
    // The moment the client is dropped unless it takes some of its queue; none while nothing waits.
    std::optional<std::chrono::steady_clock::time_point> QueueDeadline();

    const int fSocket;
    const QString fPeerAddress;
    // Wakes the connection's thread when its queue has been started, so it watches for room.
    const int fQueueStarted;
    const std::chrono::milliseconds fSendTimeout;
    std::mutex fWriteMutex;
    // Under fWriteMutex.
    QByteArray fQueued;
    std::chrono::steady_clock::time_point fQueueMovedAt;
    bool fFailed = false;
    std::atomic<bool> fFinished{false};
  };

  // Called on the client's connection thread: OnConnect first, OnLine per line (without its line
  // end), OnDisconnect last, also when the server stops.
  struct THandlers {
    std::function<void(TConnection&)> OnConnect;
    std::function<void(TConnection&, const QByteArray& iLine)> OnLine;
    std::function<void(TConnection&)> OnDisconnect;
  };

  // iSendTimeout: how long a client may take nothing of what waits for it.
  TTCPLineServer(QString iName, THandlers iHandlers, qsizetype iMaxLineLength = 16384,
                 std::chrono::milliseconds iSendTimeout = std::chrono::seconds(5));
  ~TTCPLineServer();
  TTCPLineServer(const TTCPLineServer&) = delete;
  TTCPLineServer& operator=(const TTCPLineServer&) = delete;

  // Stops a running server, then binds every address with the port and listens; no addresses (or
  // an empty one) listens on every local address. Port 0 takes a free port, which the further
  // addresses then share. An address that cannot be bound raises ENetError naming it, and nothing
  // stays bound.
  void Start(const QStringList& iAddresses, int iPort);
  // Closes the listeners and every connection and waits for their threads. Not from a handler.
  void Stop();
  // The port listened on (0 while stopped).
  int BoundPort() const { return fBoundPort; }

private:
  struct TClient {
    std::shared_ptr<TConnection> Connection;
    std::thread Thread;
  };
  void Listen();
  void Serve(const std::shared_ptr<TConnection>& iConnection);
  // Sends the client's queue as it takes it until the client has sent something (iReading) or the
  // queue is empty; false when the connection failed or the client took nothing of its queue for
  // the send time-out.
  static bool WaitForTraffic(TConnection& ioConnection, bool iReading);
  // How many clients of the address are being served; under fClientsMutex.
  std::size_t ClientsOf(const QString& iAddress) const;
  // Joins the threads of clients that have gone.
  void ReapFinished();
  void CloseListeners();

  const QString fName;
  const THandlers fHandlers;
  const qsizetype fMaxLineLength;
  const std::chrono::milliseconds fSendTimeout;
  std::vector<int> fListeners;
  int fWakePipe[2] = {-1, -1};
  int fBoundPort = 0;
  std::thread fListenThread;
  std::mutex fClientsMutex;
  std::list<TClient> fClients;
};
