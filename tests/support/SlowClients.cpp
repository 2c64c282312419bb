/*
 * Plays awkward clients on plain IPv4 sockets. Connect opens each connection and sets its
 * timeouts; the other functions send, read or watch on the descriptor it returns. Reading ends at
 * the server's close, at a failure, at a caller's condition or at a time bound, depending on the
 * function. The caller closes a descriptor unless it hands it to TClientSockets; RawHTTPExchange
 * closes its own.
 */
#include "support/SlowClients.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Real time: the bound only keeps a broken server from hanging a test.
constexpr auto kStateBound = std::chrono::seconds(60);
// Limits one blocking send or receive, not a whole exchange: a server that sends a byte every 19
// seconds keeps a read going.
constexpr int kReadBoundSeconds = 20;

int Connect(const char* iSource, const char* iTarget, int iPort, int iReceiveBuffer) {
  const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const timeval timeout{kReadBoundSeconds, 0};
  ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  if (iReceiveBuffer > 0) ::setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &iReceiveBuffer, sizeof iReceiveBuffer);
  sockaddr_in source{};
  source.sin_family = AF_INET;
  // The source port stays 0, so the system picks a free one. An address that cannot be parsed or
  // bound counts as a failed connection.
  const bool bound = iSource == nullptr || (::inet_pton(AF_INET, iSource, &source.sin_addr) == 1 &&
                                            ::bind(socket, reinterpret_cast<sockaddr*>(&source), sizeof source) == 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(iPort));
  ::inet_pton(AF_INET, iTarget, &address.sin_addr);
  if (bound && ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return socket;
  ::close(socket);
  return -1;
}

}  // namespace

int ConnectLoopback(int iPort, const char* iSource, int iReceiveBuffer) {
  return Connect(iSource, "127.0.0.1", iPort, iReceiveBuffer);
}

int ConnectToLoopbackAddress(const char* iAddress, int iPort) {
  return Connect(nullptr, iAddress, iPort, 0);
}

QByteArray LoopbackSource(int iIndex) {
  return "127.0." + QByteArray::number(1 + iIndex / 250) + '.' + QByteArray::number(1 + iIndex % 250);
}

bool SendAll(int iSocket, const QByteArray& iData) {
  for (qsizetype sent = 0; sent < iData.size();) {
    // send may take only part of the data, so the loop goes on from what was sent. MSG_NOSIGNAL
    // turns a closed connection into an error result instead of a SIGPIPE that would end the test
    // program.
    const ssize_t result =
        ::send(iSocket, iData.constData() + sent, static_cast<size_t>(iData.size() - sent), MSG_NOSIGNAL);
    if (result <= 0) return false;
    sent += result;
  }
  return true;
}

// A close, an error and a timeout all end the loop alike, so the result does not tell which it
// was.
QByteArray ReceiveUntilClosed(int iSocket) {
  QByteArray answer;
  char buffer[4096];
  for (ssize_t received; (received = ::recv(iSocket, buffer, sizeof buffer, 0)) > 0;)
    answer.append(buffer, received);
  return answer;
}

bool ReceiveUntilClosedWithin(int iSocket, QByteArray& oAnswer) {
  for (const auto bound = std::chrono::steady_clock::now() + kStateBound;
       std::chrono::steady_clock::now() < bound;) {
    pollfd entry{iSocket, POLLIN, 0};
    // Waits in slices of 100 ms, so that the bound is checked even when nothing arrives.
    if (::poll(&entry, 1, 100) <= 0) continue;
    char buffer[4096];
    const ssize_t received = ::recv(iSocket, buffer, sizeof buffer, MSG_DONTWAIT);
    // Only an orderly close gives 0. Data is appended to what oAnswer already holds and stays
    // there when the bound passes.
    if (received == 0) return true;
    if (received > 0) oAnswer.append(buffer, received);
  }
  return false;
}

QByteArray ReceiveUntil(int iSocket, const std::function<bool(const QByteArray&)>& iDone) {
  QByteArray received;
  char buffer[4096];
  // Asked before the first read too, so a condition that holds for empty data returns at once.
  while (!iDone(received)) {
    pollfd readable{iSocket, POLLIN, 0};
    // The bound applies to each wait anew, not to the whole call.
    if (::poll(&readable, 1, static_cast<int>(std::chrono::milliseconds(kStateBound).count())) != 1) break;
    const ssize_t count = ::recv(iSocket, buffer, sizeof buffer, 0);
    if (count <= 0) break;
    received.append(buffer, count);
  }
  return received;
}

QByteArray ReceiveResponse(int iSocket, const QByteArray& iBodyEnd) {
  return ReceiveUntil(iSocket, [&](const QByteArray& iAnswer) {
    // Checked after each piece received, so iBodyEnd should be text that occurs only at the body's
    // end; otherwise a piece that happens to stop there ends the read early.
    return iAnswer.contains("\r\n\r\n") && iAnswer.endsWith(iBodyEnd);
  });
}

QByteArray RawHTTPExchange(int iPort, const QList<QByteArray>& iPieces, bool iEndSending) {
  const int socket = ConnectLoopback(iPort);
  if (socket < 0) return {};
  for (const QByteArray& piece : iPieces)
    if (!SendAll(socket, piece)) break;
  // Closes only the sending direction: the server sees the end of the input while its answer can
  // still be read. This also runs after a failed send, since the server may have answered before
  // it stopped reading.
  if (iEndSending) ::shutdown(socket, SHUT_WR);
  const QByteArray answer = ReceiveUntilClosed(socket);
  ::close(socket);
  return answer;
}

bool TrickleUntilClosed(int iSocket) {
  for (const auto bound = std::chrono::steady_clock::now() + kStateBound;
       std::chrono::steady_clock::now() < bound;) {
    char buffer[512];
    const ssize_t received = ::recv(iSocket, buffer, sizeof buffer, MSG_DONTWAIT);
    if (received == 0 || (received < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) return true;
    // Reads until nothing is waiting before sending again, so that a close behind an answer is
    // noticed.
    if (received > 0) continue;
    if (::send(iSocket, "a", 1, MSG_NOSIGNAL) != 1) return true;
    // Sends at most about 50 bytes a second, so some 3000 within the bound.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

bool OneIsClosed(const std::vector<int>& iSockets) {
  std::vector<pollfd> entries;
  for (const int socket : iSockets) entries.push_back({socket, POLLIN, 0});
  for (const auto bound = std::chrono::steady_clock::now() + kStateBound;
       !entries.empty() && std::chrono::steady_clock::now() < bound;) {
    if (::poll(entries.data(), entries.size(), 100) <= 0) continue;
    for (auto entry = entries.begin(); entry != entries.end();) {
      char byte;
      // Sockets without an event get -1 and stay watched. The read takes a byte from an answered
      // socket, which a later read will lack.
      const ssize_t received =
          (entry->revents & (POLLIN | POLLHUP | POLLERR)) ? ::recv(entry->fd, &byte, 1, MSG_DONTWAIT) : -1;
      if (received == 0) return true;
      // A socket that got an answer (a refusal) was not cut off: the others are watched on.
      entry = received > 0 ? entries.erase(entry) : std::next(entry);
    }
  }
  return false;
}

int CutOffNow(const std::vector<int>& iSockets) {
  int cutOff = 0;
  for (const int socket : iSockets) {
    char byte;
    // Peeking leaves an answer in place for later reads. An open, silent connection gives -1, so
    // only a close with nothing unread counts.
    if (::recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0) ++cutOff;
  }
  return cutOff;
}

TClientSockets::~TClientSockets() {
  for (const int socket : fSockets) ::close(socket);
}

int TClientSockets::Add(int iSocket) {
  if (iSocket >= 0) fSockets.push_back(iSocket);
  return iSocket;
}

bool TClientSockets::AddTricklers(int iPort, int iCount, int iAddresses, const QByteArray& iStart) {
  for (int i = 0; i < iCount; ++i) {
    const QByteArray source = iAddresses <= 1 ? QByteArray("127.0.0.2") : LoopbackSource(i % iAddresses);
    const int socket = Add(ConnectLoopback(iPort, source.constData()));
    // The sockets opened so far stay in the list and are closed by the destructor.
    if (socket < 0) return false;
    // A server may refuse it at once (its places are taken): it then is no trickler, as intended.
    SendAll(socket, iStart);
  }
  return true;
}
