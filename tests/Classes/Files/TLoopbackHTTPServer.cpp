/*
 * Answers HTTP requests on the loopback interface from one background thread, passing what it read
 * of each request to the test's handler, which sends the raw response. The constructor binds,
 * listens and learns its port before it starts the thread, so URL can be used as soon as it
 * returns. One client is served to the end before the next is accepted.
 */
#include "TLoopbackHTTPServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

bool TLoopbackHTTPServer::TConnection::Send(const QByteArray& iData) {
  qsizetype sent = 0;
  // send may take only part of the data, so the remainder is offered again; MSG_NOSIGNAL makes a
  // closed peer an error result instead of a signal that ends the process.
  while (sent < iData.size()) {
    const ssize_t count =
        ::send(fSocket, iData.constData() + sent, static_cast<size_t>(iData.size() - sent), MSG_NOSIGNAL);
    if (count <= 0) return false;
    sent += count;
  }
  return true;
}

TLoopbackHTTPServer::TLoopbackHTTPServer(THandler iHandler) : fHandler(std::move(iHandler)) {
  fListener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fListener, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::listen(fListener, 8);
  // The address was bound with port 0, so the system chose a free one, which is read back here.
  socklen_t length = sizeof address;
  ::getsockname(fListener, reinterpret_cast<sockaddr*>(&address), &length);
  fPort = ntohs(address.sin_port);
  fThread = std::thread([this] { Serve(); });
}

TLoopbackHTTPServer::~TLoopbackHTTPServer() {
  ::shutdown(fListener, SHUT_RDWR);
  ::close(fListener);
  // Waits for a handler still at work, so one that writes an endless body has to return once Send
  // gives false.
  fThread.join();
}

QByteArray TLoopbackHTTPServer::URL(const QByteArray& iPath) const {
  return "http://127.0.0.1:" + QByteArray::number(fPort) + iPath;
}

void TLoopbackHTTPServer::Serve() {
  for (;;) {
    const int client = ::accept(fListener, nullptr, nullptr);
    if (client < 0) return;
    QByteArray request;
    char buffer[4096];
    // Reads up to the blank line that ends the headers. The handler sees body bytes only if they
    // came with them.
    while (!request.contains("\r\n\r\n")) {
      const ssize_t count = ::recv(client, buffer, sizeof buffer, 0);
      if (count <= 0) break;
      request.append(buffer, count);
    }
    TConnection connection(client);
    fHandler(request, connection);
    ::shutdown(client, SHUT_RDWR);
    ::close(client);
  }
}
