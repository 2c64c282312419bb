/*
 * Plays the server side of a TCP connection on loopback. The constructor binds and listens, so a
 * client can already connect before Accept is called; Accept then stores the connection in
 * fConnection, on which sending, receiving and the check for a close all work.
 */
#include "TLoopbackPeer.h"

#include "support/SlowClients.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kBoundMs = 60000;

}  // namespace

TLoopbackPeer::TLoopbackPeer() {
  fListener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The zeroed address asks for port 0, so the system picks a free one. On failure fPort stays 0,
  // which callers can test.
  if (::bind(fListener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(fListener, 4) != 0)
    return;
  socklen_t length = sizeof(address);
  ::getsockname(fListener, reinterpret_cast<sockaddr*>(&address), &length);
  fPort = ntohs(address.sin_port);
}

TLoopbackPeer::~TLoopbackPeer() {
  CloseConnection();
  ::close(fListener);
}

bool TLoopbackPeer::Accept() {
  CloseConnection();
  pollfd waiting{fListener, POLLIN, 0};
  if (::poll(&waiting, 1, kBoundMs) != 1) return false;
  fConnection = ::accept4(fListener, nullptr, nullptr, SOCK_CLOEXEC);
  return fConnection >= 0;
}

bool TLoopbackPeer::ConnectionWaiting() {
  pollfd waiting{fListener, POLLIN, 0};
  return ::poll(&waiting, 1, 0) == 1;
}

bool TLoopbackPeer::Send(const QByteArray& iData) {
  return SendAll(fConnection, iData);
}

QByteArray TLoopbackPeer::ReceiveUntil(const std::function<bool(const QByteArray&)>& iDone) {
  return ::ReceiveUntil(fConnection, iDone);
}

bool TLoopbackPeer::ClosedByRemote() {
  QByteArray answer;
  return ReceiveUntilClosedWithin(fConnection, answer);
}

void TLoopbackPeer::CloseConnection() {
  if (fConnection >= 0) ::close(fConnection);
  // The -1 makes a repeated call do nothing, so the destructor cannot close a descriptor number
  // that has since been reused.
  fConnection = -1;
}
