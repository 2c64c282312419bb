/*
 * Keeps one outgoing TCP connection in fSocket, where -1 stands for no connection, and collects
 * arrived bytes in fInput. The owner polls: Connected moves what the kernel holds into fInput and
 * notices a closed peer, then TakeInput hands the bytes over. Disconnect leaves fInput alone, so
 * bytes that came just before the peer closed can still be taken afterwards.
 */
#include "Classes/Net/TTCPClientSocket.h"

#include "Classes/Base/Translate.h"
#include "Classes/Net/ConnectTCP.h"
#include "Classes/Net/ENetError.h"

#include <cerrno>
#include <cstring>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A write that a peer who stopped reading cannot hold longer than this.
constexpr int kSendTimeoutSeconds = 10;

}  // namespace

TTCPClientSocket::TTCPClientSocket(int iConnectTimeoutMs) : fConnectTimeoutMs(iConnectTimeoutMs) {}

TTCPClientSocket::~TTCPClientSocket() {
  if (fSocket >= 0) ::close(fSocket);
}

void TTCPClientSocket::Connect(const QByteArray& iHost, int iPort) {
  Disconnect();
  QString error;
  const int descriptor = ConnectTCP(iHost, iPort, fConnectTimeoutMs, error);
  // fSocket is still -1 here, so a failed attempt leaves the object disconnected and the handler
  // hears nothing of it.
  if (descriptor < 0) throw ENetError(error);
  const int on = 1;
  ::setsockopt(descriptor, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
  timeval timeout{kSendTimeoutSeconds, 0};
  ::setsockopt(descriptor, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
  fSocket = descriptor;
  if (fOnStatus) fOnStatus(QStringLiteral("Connected"));
}

void TTCPClientSocket::Disconnect() {
  if (fSocket < 0) return;
  CloseSocket();
  if (fOnStatus) fOnStatus(QStringLiteral("Disconnected"));
}

void TTCPClientSocket::CloseSocket() {
  ::close(fSocket);
  fSocket = -1;
}

bool TTCPClientSocket::Connected() {
  if (fSocket < 0) return false;
  char block[4096];
  for (;;) {
    const ssize_t received = ::recv(fSocket, block, sizeof(block), MSG_DONTWAIT);
    if (received > 0) {
      fInput.append(block, received);
      continue;
    }
    if (received < 0 && errno == EINTR) continue;
    if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    // 0: the peer closed; else the connection failed.
    Disconnect();
    return false;
  }
}

QByteArray TTCPClientSocket::TakeInput() {
  QByteArray input;
  input.swap(fInput);
  return input;
}

void TTCPClientSocket::Write(const QByteArray& iBytes) {
  if (fSocket < 0) throw ENetError(Translate("Not connected"));
  const char* data = iBytes.constData();
  qsizetype left = iBytes.size();
  while (left > 0) {
    const ssize_t sent = ::send(fSocket, data, std::size_t(left), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    // A send that outlasts the send time-out fails with EAGAIN and ends here too. Part of the
    // bytes may have left by then, so the stream cannot be continued and the connection is given
    // up.
    if (sent < 0) {
      // The text is taken first, because closing the socket may change errno.
      const QString reason = QString::fromLocal8Bit(std::strerror(errno));
      Disconnect();
      throw ENetError(reason);
    }
    data += sent;
    left -= sent;
  }
}
