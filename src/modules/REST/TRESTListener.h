#pragma once

#include "modules/REST/TRESTConnectionLimits.h"
#include "modules/REST/TRESTRequestInfo.h"
#include "modules/REST/TRESTResponseInfo.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include <httplib.h>

class TRESTConnectionPool;
class TRESTTLSContext;

// One listening socket of a REST server, plain or TLS, on cpp-httplib: it parses requests and
// writes responses; accepting, the connections, their TLS sessions and their streams are our own
// (so that TLS is at least version 1.2, responses carry the reason phrase the handler chose, and
// the connection limits hold). Every request of every method goes to one handler, on the
// connection's thread. On a plain listener the accepting thread reads each new connection's first
// request head itself, all of them in one poll loop, and hands a connection to a thread only once
// its head is whole (or its client stopped sending), so that clients trickling their heads hold no
// thread; one that misses the head deadline is closed. A connection beyond the limits is answered
// 503 with "Retry-After" and closed; on a TLS listener it is closed at once, as a handshake would
// cost the thread it lacks.
class TRESTListener : public httplib::Server {
public:
  using THandler = std::function<void(TRESTRequestInfo& ioRequest, TRESTResponseInfo& oResponse)>;
  // Told of every response that cpp-httplib gave itself, without the handler: a request it could
  // not parse, or one too large or cut short. The request holds what was read of it.
  using TLibraryResponseEvent = std::function<void(const TRESTRequestInfo& iRequest, int iStatus)>;

  // iTLS is null for plain HTTP. iServerSoftware is the Server header of every response.
  // iStreamedBodyLimit picks the requests whose handler reads the body itself; empty for none.
  TRESTListener(std::shared_ptr<TRESTTLSContext> iTLS, const QString& iServerSoftware,
                const TRESTConnectionLimits& iLimits, THandler iHandler,
                TLibraryResponseEvent iOnLibraryResponse, TRESTStreamedBodyLimit iStreamedBodyLimit = {});
  ~TRESTListener() override;

  // Binds iAddress:iPort (0 picks a free port) and starts accepting on a thread of its own,
  // "REST <port> accept"; connections run on threads named "REST <port>". Returns the bound port.
  // Raises ERESTServerError when the port cannot be bound. Called once.
  int Start(const QString& iAddress, int iPort);
  // Stops accepting, cuts open connections (a handler that runs is waited for) and waits for the
  // threads. Idempotent.
  void Stop();

  // The largest request body read whole (413 above); bodies are read only after the head was read.
  // A body its handler streams has the limit the server's owner chose for it instead.
  static constexpr std::size_t kMaxBodyBytes = 16 * 1024 * 1024;
  // The largest request line and headers together (400 above; cpp-httplib bounds each line to
  // 8 KB but neither their number nor a line before its end), and what a chunked body may spend on
  // its chunk sizes beyond kMaxBodyBytes. A request beyond either closes its connection.
  static constexpr std::size_t kMaxHeadBytes = 64 * 1024;
  static constexpr std::size_t kMaxChunkFramingBytes = 1024 * 1024;
  // Requests served on one connection before it is closed.
  static constexpr std::size_t kKeepAliveMaxRequests = 100;
  static constexpr int kListenBacklog = 128;
  // What a streamed response (TRESTResponseInfo::ContentStream) reads and sends at a time.
  static constexpr std::size_t kStreamedContentPieceBytes = 256 * 1024;

private:
  bool process_and_close_socket(int iSocket) override;
  // A new plain connection whose first request head is still arriving.
  struct TPendingHead {
    int Socket;
    std::string Address;
    QByteArray Received;
    std::chrono::steady_clock::time_point Deadline;
  };
  void AcceptConnections();
  void AcceptConnection();
  // Reads what the pending connection sent; true when it is done with (handed on or closed).
  bool ReadPendingHead(TPendingHead& ioPending);
  // Hands a connection with its bytes read so far to the pool; refuses it when the pool is full.
  void HandOver(int iSocket, const std::string& iAddress, const QByteArray& iReceived);
  void ClosePending(const TPendingHead& iPending);
  // Milliseconds until the nearest head deadline; -1 with none pending.
  int NextHeadDeadlineMSecs() const;
  void RefuseConnection(int iSocket);
  void ServeAndClose(int iSocket, const QByteArray& iReceived);
  void ServeConnection(int iSocket, const QByteArray& iReceived);
  // The requests that may carry a body: checked against their limit, read whole or streamed.
  void ReadAndHandleRequest(const httplib::Request& iRequest, httplib::Response& oResponse,
                            const httplib::ContentReader& iReader);
  // The body of a request whose method takes none, so that it is no second request.
  static void DropUnreadBody(const httplib::Request& iRequest);
  void HandleStreamedRequest(const httplib::Request& iRequest, httplib::Response& oResponse,
                             const httplib::ContentReader& iReader, std::size_t iLimit);
  void HandleRequest(const httplib::Request& iRequest, httplib::Response& oResponse, const std::string& iBody,
                     std::function<TRESTBodyRead(const TRESTBodySink&)> iReadBody);
  static void SetStreamedContent(const TRESTResponseInfo& iResponse, httplib::Response& oResponse);
  void TrackSocket(int iSocket, bool iOpen);
  static TRESTRequestInfo RequestInfo(const httplib::Request& iRequest);

  QString fThreadName;
  const std::shared_ptr<TRESTTLSContext> fTLS;
  const TRESTConnectionLimits fLimits;
  const QByteArray fServerSoftware;
  const THandler fHandler;
  const TLibraryResponseEvent fOnLibraryResponse;
  const TRESTStreamedBodyLimit fStreamedBodyLimit;
  std::unique_ptr<TRESTConnectionPool> fPool;
  // Used by the accepting thread only, oldest first.
  std::deque<TPendingHead> fPendingHeads;
  std::thread fAcceptThread;
  // Wakes the accept loop when the listener stops.
  int fWakeUp = -1;
  std::atomic<bool> fStopping{false};
  std::mutex fSocketsMutex;
  std::set<int> fOpenSockets;
};
