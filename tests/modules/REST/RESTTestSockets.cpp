/*
 * Talks to a server over plain TCP sockets, so that tests decide which bytes go out and when
 * sending ends. RawHTTPExchange shows the usual path: connect, send the pieces, optionally
 * half-close, read to the end, close.
 */
#include "RESTTestSockets.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

int ConnectLoopback(int iPort, const char* iSource) {
  const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  const timeval timeout{20, 0};
  ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  // The source port stays 0, so the system picks a free one.
  sockaddr_in source{};
  source.sin_family = AF_INET;
  ::inet_pton(AF_INET, iSource, &source.sin_addr);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(iPort));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The source address must be bound before connecting, since connect would otherwise choose it.
  if (::bind(socket, reinterpret_cast<sockaddr*>(&source), sizeof source) == 0 &&
      ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
    return socket;
  ::close(socket);
  return -1;
}

bool SendAll(int iSocket, const QByteArray& iData) {
  for (qsizetype sent = 0; sent < iData.size();) {
    // MSG_NOSIGNAL turns a connection closed by the server into an error result; a SIGPIPE would
    // end the test program.
    const ssize_t result =
        ::send(iSocket, iData.constData() + sent, static_cast<size_t>(iData.size() - sent), MSG_NOSIGNAL);
    if (result <= 0) return false;
    sent += result;
  }
  return true;
}

QByteArray ReceiveUntilClosed(int iSocket) {
  QByteArray answer;
  char buffer[4096];
  // A close, an error and a timeout end the loop alike, and what arrived before is returned.
  for (ssize_t received; (received = ::recv(iSocket, buffer, sizeof buffer, 0)) > 0;)
    answer.append(buffer, received);
  return answer;
}

QByteArray RawHTTPExchange(int iPort, const QList<QByteArray>& iPieces, bool iEndSending) {
  const int socket = ConnectLoopback(iPort);
  if (socket < 0) return {};
  // After a failed piece the answer is still read, as the server may have replied before it
  // stopped taking data.
  for (const QByteArray& piece : iPieces)
    if (!SendAll(socket, piece)) break;
  if (iEndSending) ::shutdown(socket, SHUT_WR);
  const QByteArray answer = ReceiveUntilClosed(socket);
  ::close(socket);
  return answer;
}
