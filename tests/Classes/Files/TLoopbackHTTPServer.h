#pragma once

#include <QByteArray>

#include <functional>
#include <thread>

// A one-connection-at-a-time HTTP server on 127.0.0.1 with an ephemeral port, whose responses the
// test writes itself (headers, pauses, endless bodies), so a download can be caught half done.
class TLoopbackHTTPServer {
public:
  // Writes the response on the connection; false from Send means the client has gone.
  class TConnection {
  public:
    explicit TConnection(int iSocket) : fSocket(iSocket) {}
    bool Send(const QByteArray& iData);

  private:
    int fSocket;
  };
  using THandler = std::function<void(const QByteArray& iRequest, TConnection& iConnection)>;

  explicit TLoopbackHTTPServer(THandler iHandler);
  ~TLoopbackHTTPServer();

  QByteArray URL(const QByteArray& iPath) const;

private:
  void Serve();

  THandler fHandler;
  int fListener = -1;
  int fPort = 0;
  std::thread fThread;
};
