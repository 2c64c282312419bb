/*
 * Resolves a host name and tries its addresses in turn until one accepts a TCP connection. Each
 * attempt starts on a non-blocking socket, so the wait can be bounded by poll, and the socket is
 * switched back to blocking before it is handed out. The caller owns the returned descriptor;
 * failed attempts close their own.
 */
#include "Classes/Net/ConnectTCP.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Connects one resolved address; the descriptor, or -1 with the error number in ioError.
int ConnectAddress(const addrinfo& iAddress, int iTimeoutMs, int& ioError) {
  const int descriptor =
      ::socket(iAddress.ai_family, iAddress.ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, iAddress.ai_protocol);
  if (descriptor < 0) {
    ioError = errno;
    return -1;
  }
  int result = ::connect(descriptor, iAddress.ai_addr, iAddress.ai_addrlen);
  if (result != 0 && errno == EINPROGRESS) {
    pollfd waiting{descriptor, POLLOUT, 0};
    int ready = 0;
    do ready = ::poll(&waiting, 1, iTimeoutMs);
    while (ready < 0 && errno == EINTR);
    // A time-out leaves poll at 0, so getsockopt is skipped and ETIMEDOUT stands. Otherwise
    // SO_ERROR holds the real outcome, since a refused connection makes the socket ready as well.
    int error = ETIMEDOUT;
    socklen_t length = sizeof(error);
    if (ready == 1) ::getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &length);
    result = error == 0 ? 0 : -1;
    if (result != 0) ioError = error;
  } else if (result != 0) {
    ioError = errno;
  }
  if (result != 0) {
    ::close(descriptor);
    return -1;
  }
  ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
  return descriptor;
}

}  // namespace

int ConnectTCP(const QByteArray& iHost, int iPort, int iTimeoutMs, QString& oError) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (const int result = ::getaddrinfo(iHost.constData(), QByteArray::number(iPort).constData(), &hints, &found);
      result != 0) {
    oError = QString::fromLocal8Bit(::gai_strerror(result));
    return -1;
  }
  // Each failed attempt overwrites this, so the reason reported is that of the last address tried.
  int error = ECONNREFUSED;
  int descriptor = -1;
  for (addrinfo* entry = found; entry && descriptor < 0; entry = entry->ai_next)
    descriptor = ConnectAddress(*entry, iTimeoutMs, error);
  ::freeaddrinfo(found);
  if (descriptor < 0) oError = QString::fromLocal8Bit(std::strerror(error));
  return descriptor;
}
