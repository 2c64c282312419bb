/*
 * Accepts clients on one thread and gives each a thread that cuts the incoming bytes into lines
 * and calls the handlers, which therefore can run at the same time for different clients. Start
 * binds, creates the wake pipe and starts Listen; Listen puts each accepted TConnection with its
 * Serve thread into fClients; Stop ends the listener first and the clients after it. Output is
 * sent on the thread that calls Write, and what the socket refuses is sent later by the client's
 * own thread in WaitForTraffic. fWriteMutex guards a connection's queue, fClientsMutex the client
 * list.
 */
#include "Classes/Net/TTCPLineServer.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/OSUtils.h"
#include "Classes/Base/Translate.h"
#include "Classes/Net/ENetError.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// What may wait for one client beyond its socket's buffer: a backlog of thousands of lines.
constexpr qsizetype kMaxQueuedBytes = 8 * 1024 * 1024;
// The socket's own buffer for a client, fixed so that the queue, not the kernel's autotuning,
// holds a slow client's backlog.
constexpr int kClientSendBufferBytes = 256 * 1024;
// Clients served at once: each has a thread, and a flood of connections must not take them all.
constexpr std::size_t kMaxClients = 64;
// Clients of one address served at once: a flood from one host leaves room for the others.
constexpr std::size_t kMaxClientsPerAddress = 16;
// A silent connection is probed after a minute and closed after three unanswered probes.
constexpr int kKeepAliveIdleSeconds = 60;
// With 60 s of silence and 3 probes 10 s apart, a vanished client is dropped after about 90 s.
constexpr int kKeepAliveIntervalSeconds = 10;
constexpr int kKeepAliveProbes = 3;

QString SocketErrorText(int iError) {
  return QString::fromLocal8Bit(std::strerror(iError));
}

// The listening socket of one local address; -1 with the reason in oError.
int ListenOn(const QString& iAddress, int iPort, QString& oError) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const QByteArray host = iAddress.toUtf8();
  // An empty address becomes a null host, which together with AI_PASSIVE yields the wildcard
  // address.
  if (const int result = ::getaddrinfo(host.isEmpty() ? nullptr : host.constData(),
                                       QByteArray::number(iPort).constData(), &hints, &found);
      result != 0) {
    oError = QString::fromLocal8Bit(::gai_strerror(result));
    return -1;
  }
  int descriptor = -1;
  // The first entry that can be bound ends the loop. oError may hold the reason of an earlier
  // entry even then, so it counts only when -1 is returned.
  for (addrinfo* entry = found; entry && descriptor < 0; entry = entry->ai_next) {
    descriptor = ::socket(entry->ai_family, entry->ai_socktype | SOCK_CLOEXEC, entry->ai_protocol);
    if (descriptor < 0) {
      oError = SocketErrorText(errno);
      continue;
    }
    // Lets a restarted server bind its port again while old connections still linger in TIME_WAIT.
    const int on = 1;
    ::setsockopt(descriptor, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    if (::bind(descriptor, entry->ai_addr, entry->ai_addrlen) != 0 || ::listen(descriptor, 16) != 0) {
      oError = SocketErrorText(errno);
      ::close(descriptor);
      descriptor = -1;
    }
  }
  ::freeaddrinfo(found);
  return descriptor;
}

int LocalPort(int iSocket) {
  sockaddr_storage address{};
  socklen_t length = sizeof(address);
  if (::getsockname(iSocket, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
  if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
  return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
}

// An IPv4 client accepted through an IPv6 socket appears in the mapped IPv6 form. ClientsOf
// compares these texts.
QString PeerAddress(const sockaddr_storage& iAddress) {
  char text[INET6_ADDRSTRLEN] = {};
  if (iAddress.ss_family == AF_INET6)
    ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(&iAddress)->sin6_addr, text, sizeof(text));
  else
    ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&iAddress)->sin_addr, text, sizeof(text));
  return QString::fromLatin1(text);
}

}  // namespace

TTCPLineServer::TConnection::TConnection(int iSocket, int iQueueStarted, QString iPeerAddress,
                                         std::chrono::milliseconds iSendTimeout)
    : fSocket(iSocket), fPeerAddress(std::move(iPeerAddress)), fQueueStarted(iQueueStarted),
      fSendTimeout(iSendTimeout) {}

TTCPLineServer::TConnection::~TConnection() {
  ::close(fSocket);
  ::close(fQueueStarted);
}

// New bytes go to the end of the queue and sending starts at its front, all under one lock, so the
// blocks of several threads leave whole and in the order of their calls.
bool TTCPLineServer::TConnection::Write(const QByteArray& iBytes) {
  std::lock_guard lock(fWriteMutex);
  if (fFailed) return false;
  // The limit counts the new bytes too: with 8388600 bytes waiting, 8 more still fit into the
  // 8388608, while 9 end the connection.
  if (fQueued.size() + iBytes.size() > kMaxQueuedBytes) return Fail();
  const bool started = fQueued.isEmpty();
  // The time-out runs from the moment something starts to wait; the idle time before must not
  // count against the client.
  if (started) fQueueMovedAt = std::chrono::steady_clock::now();
  fQueued.append(iBytes);
  if (!SendQueued()) return false;
  // Only the step from an empty to a waiting queue needs the wake-up. With a queue already
  // waiting, the connection's thread watches for room anyway.
  if (started && !fQueued.isEmpty()) {
    const std::uint64_t one = 1;
    while (::write(fQueueStarted, &one, sizeof(one)) < 0 && errno == EINTR) {
    }
  }
  return true;
}

bool TTCPLineServer::TConnection::SendQueued() {
  qsizetype sent = 0;
  while (sent < fQueued.size()) {
    const ssize_t result =
        ::send(fSocket, fQueued.constData() + sent, std::size_t(fQueued.size() - sent), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (result < 0 && errno == EINTR) continue;
    if (result < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (result < 0) return Fail();
    sent += result;
  }
  // Some progress restarts the client's time-out: of 100 queued bytes the socket may take 60, then
  // 40 stay and the full send time-out begins anew. Without progress fQueueMovedAt stays as it is.
  if (sent > 0) {
    fQueued.remove(0, sent);
    fQueueMovedAt = std::chrono::steady_clock::now();
  }
  return true;
}

bool TTCPLineServer::TConnection::Fail() {
  // Later calls of Write return false at once instead of filling the queue of a dead connection.
  fFailed = true;
  fQueued.clear();
  // The connection's thread sees the end and says goodbye.
  Shutdown();
  return false;
}

std::optional<std::chrono::steady_clock::time_point> TTCPLineServer::TConnection::QueueDeadline() {
  std::lock_guard lock(fWriteMutex);
  if (fQueued.isEmpty()) return std::nullopt;
  return fQueueMovedAt + fSendTimeout;
}

// Shuts down without closing: the connection's thread may be in poll or recv on this descriptor,
// and a closed number could be given to another socket meanwhile. The destructor closes it.
void TTCPLineServer::TConnection::Shutdown() {
  ::shutdown(fSocket, SHUT_RDWR);
}

TTCPLineServer::TTCPLineServer(QString iName, THandlers iHandlers, qsizetype iMaxLineLength,
                               std::chrono::milliseconds iSendTimeout)
    : fName(std::move(iName)), fHandlers(std::move(iHandlers)), fMaxLineLength(iMaxLineLength),
      fSendTimeout(iSendTimeout) {}

TTCPLineServer::~TTCPLineServer() {
  Stop();
}

void TTCPLineServer::Start(const QStringList& iAddresses, int iPort) {
  Stop();
  QStringList addresses = iAddresses;
  if (addresses.isEmpty()) addresses.append(QString());
  int port = iPort;
  for (const QString& address : addresses) {
    QString error;
    const int listener = ListenOn(address, port, error);
    if (listener < 0) {
      CloseListeners();
      throw ENetError(FormatText(Translate("Cannot listen on %s port %d: %s"),
                                 {address.isEmpty() ? QStringLiteral("*") : address, port, error}));
    }
    fListeners.push_back(listener);
    // With port 0 the first address picks the port: if it gets 50123, the next address is bound to
    // 50123 as well.
    if (port == 0) port = LocalPort(listener);
  }
  if (::pipe2(fWakePipe, O_CLOEXEC) != 0) {
    // Saved before CloseListeners, whose close calls may change errno.
    const int error = errno;
    CloseListeners();
    throw ENetError(SocketErrorText(error));
  }
  fBoundPort = port;
  // Started last, since Listen reads fListeners and fWakePipe without a lock.
  fListenThread = std::thread([this] { Listen(); });
}

void TTCPLineServer::Stop() {
  // The joinable thread is the mark of a running server, so a second Stop, or one before Start,
  // does nothing.
  if (!fListenThread.joinable()) return;
  const char wake = 0;
  while (::write(fWakePipe[1], &wake, 1) < 0 && errno == EINTR) {
  }
  // Once this thread is gone no client can be added, so the list taken below is complete.
  fListenThread.join();
  CloseListeners();
  std::list<TClient> clients;
  {
    std::lock_guard lock(fClientsMutex);
    clients.swap(fClients);
  }
  // Shutting down all clients before the first join lets them end side by side. A handler that
  // called Stop would have its thread wait for itself here.
  for (TClient& client : clients) client.Connection->Shutdown();
  for (TClient& client : clients) client.Thread.join();
  fBoundPort = 0;
}

void TTCPLineServer::CloseListeners() {
  for (const int listener : fListeners) ::close(listener);
  fListeners.clear();
  for (int& end : fWakePipe) {
    if (end >= 0) ::close(end);
    // The -1 makes a repeated call harmless, also when Start fails before the pipe exists.
    end = -1;
  }
}

void TTCPLineServer::Listen() {
  SetCurrentThreadName(fName + QStringLiteral(" ListenThread"));
  // Entry 0 is the wake pipe, the listeners follow from 1.
  std::vector<pollfd> waiting{{fWakePipe[0], POLLIN, 0}};
  for (const int listener : fListeners) waiting.push_back({listener, POLLIN, 0});
  for (;;) {
    if (::poll(waiting.data(), waiting.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (waiting[0].revents != 0) return;
    // Done before counting, so that clients that have gone do not take up places among
    // kMaxClients.
    ReapFinished();
    for (std::size_t i = 1; i < waiting.size(); ++i) {
      if ((waiting[i].revents & POLLIN) == 0) continue;
      sockaddr_storage peer{};
      socklen_t length = sizeof(peer);
      const int socket = ::accept4(waiting[i].fd, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
      if (socket < 0) continue;
      const int on = 1;
      ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
      ::setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &kClientSendBufferBytes, sizeof(kClientSendBufferBytes));
      // A client that vanished without a word (power cut, cable) is found out and its slot freed.
      ::setsockopt(socket, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof(on));
      ::setsockopt(socket, IPPROTO_TCP, TCP_KEEPIDLE, &kKeepAliveIdleSeconds, sizeof(kKeepAliveIdleSeconds));
      ::setsockopt(socket, IPPROTO_TCP, TCP_KEEPINTVL, &kKeepAliveIntervalSeconds, sizeof(kKeepAliveIntervalSeconds));
      ::setsockopt(socket, IPPROTO_TCP, TCP_KEEPCNT, &kKeepAliveProbes, sizeof(kKeepAliveProbes));
      const QString address = PeerAddress(peer);
      std::lock_guard lock(fClientsMutex);
      if (fClients.size() >= kMaxClients || ClientsOf(address) >= kMaxClientsPerAddress) {
        ::close(socket);
        continue;
      }
      // Non-blocking, so that neither a read of an unset counter nor a write can hold a thread.
      const int queueStarted = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
      if (queueStarted < 0) {
        ::close(socket);
        continue;
      }
      auto connection = std::make_shared<TConnection>(socket, queueStarted, address, fSendTimeout);
      // The thread holds its own shared pointer, so the connection outlives its entry in fClients
      // if need be.
      fClients.push_back({connection, std::thread([this, connection] { Serve(connection); })});
    }
  }
}

std::size_t TTCPLineServer::ClientsOf(const QString& iAddress) const {
  return std::size_t(std::count_if(fClients.begin(), fClients.end(), [&](const TClient& iClient) {
    // A finished client may still be in the list until it is joined, but no longer counts for its
    // address.
    return !iClient.Connection->fFinished.load(std::memory_order_acquire) &&
           iClient.Connection->PeerAddress() == iAddress;
  }));
}

void TTCPLineServer::ReapFinished() {
  std::list<TClient> finished;
  {
    std::lock_guard lock(fClientsMutex);
    for (auto client = fClients.begin(); client != fClients.end();) {
      // Taken before the splice, after which the iterator belongs to the other list.
      const auto next = std::next(client);
      if (client->Connection->fFinished.load(std::memory_order_acquire))
        finished.splice(finished.end(), fClients, client);
      client = next;
    }
  }
  // Joined outside the lock. fFinished is the last thing Serve sets, so the wait is short.
  for (TClient& client : finished) client.Thread.join();
}

bool TTCPLineServer::WaitForTraffic(TConnection& ioConnection, bool iReading) {
  using Clock = std::chrono::steady_clock;
  for (;;) {
    // Asked anew in each round, because Write on another thread may have started or emptied the
    // queue meanwhile.
    const std::optional<Clock::time_point> deadline = ioConnection.QueueDeadline();
    if (!deadline && !iReading) return true;
    int timeout = -1;
    if (deadline) {
      // Rounded up: with 0.4 ms left, rounding down would give 0 and drop the client before its
      // deadline.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
      if (left <= 0) return false;
      timeout = int(std::min<long long>(left, std::numeric_limits<int>::max()));
    }
    // POLLOUT is asked for only while bytes wait; a socket with room would otherwise end each poll
    // at once and keep the thread spinning.
    pollfd watched[2] = {
        {ioConnection.fSocket, short((iReading ? POLLIN : 0) | (deadline ? POLLOUT : 0)), 0},
        {ioConnection.fQueueStarted, POLLIN, 0}};
    if (::poll(watched, 2, timeout) < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (watched[1].revents & POLLIN) {
      // Reading resets the counter, else the next poll would return immediately. The next round
      // then finds the deadline and watches for room.
      std::uint64_t count = 0;
      while (::read(ioConnection.fQueueStarted, &count, sizeof(count)) < 0 && errno == EINTR) {
      }
    }
    if (watched[0].revents & POLLOUT) {
      std::lock_guard lock(ioConnection.fWriteMutex);
      if (!ioConnection.SendQueued()) return false;
    }
    const bool ended = (watched[0].revents & (POLLHUP | POLLERR)) != 0;
    // While reading, the receive says how the connection ended.
    if (iReading && ((watched[0].revents & POLLIN) || ended)) return true;
    if (ended) return false;
  }
}

void TTCPLineServer::Serve(const std::shared_ptr<TConnection>& iConnection) {
  SetCurrentThreadName(fName + QStringLiteral(" Connection"));
  TConnection& connection = *iConnection;
  if (fHandlers.OnConnect) fHandlers.OnConnect(connection);
  // Holds the start of a line whose end has not arrived yet, across several receives.
  QByteArray pending;
  char block[4096];
  bool open = true;
  while (open) {
    if (!WaitForTraffic(connection, true)) break;
    const ssize_t received = ::recv(connection.fSocket, block, sizeof(block), MSG_DONTWAIT);
    if (received < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (received == 0) {
      // A client that ended its sending side still gets the answers queued for it.
      WaitForTraffic(connection, false);
      break;
    }
    if (received < 0) break;
    pending.append(block, received);
    qsizetype start = 0;
    // For "ab", CR, LF, "cd" the LF is at 3: the length 3 shrinks to 2, OnLine gets "ab", start
    // becomes 4 and "cd" stays for the next receive.
    for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n', start)) {
      qsizetype length = end - start;
      // The length check keeps the look back within this line; a lone LF is handed on as an empty
      // line.
      if (length > 0 && pending.at(end - 1) == '\r') --length;
      // Lines before the overlong one in the same block have already been handled.
      if (length > fMaxLineLength) {
        open = false;
        break;
      }
      if (fHandlers.OnLine) fHandlers.OnLine(connection, pending.mid(start, length));
      start = end + 1;
    }
    pending.remove(0, start);
    // A line end may still come for a line at the limit followed by its CR.
    if (pending.size() > fMaxLineLength + 1) open = false;
  }
  // Tells the client at once that it is over; the descriptor itself stays open until the last
  // shared pointer is gone.
  connection.Shutdown();
  if (fHandlers.OnDisconnect) fHandlers.OnDisconnect(connection);
  // Must stay last: whoever sees the flag may join this thread, and release with acquire makes the
  // work of OnDisconnect visible to it.
  connection.fFinished.store(true, std::memory_order_release);
}
