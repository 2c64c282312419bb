#include "platform/encoder/TStreamServer.h"

#include "Classes/Base/OSUtils.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using TSteadyClock = std::chrono::steady_clock;
constexpr int kSocketSendBytes = 65536;

// Sends what a socket that does not block takes now; false when the peer is gone.
bool SendSome(int iSocket, const char* iData, std::size_t iBytes, std::size_t& oSent) {
  oSent = 0;
  while (oSent < iBytes) {
    const ssize_t sent = ::send(iSocket, iData + oSent, iBytes - oSent, MSG_NOSIGNAL);
    if (sent > 0) {
      oSent += std::size_t(sent);
      continue;
    }
    if (sent < 0 && errno == EINTR) continue;
    return sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
  return true;
}

}  // namespace

struct TStreamServer::TImpl {
  struct TClient {
    int Socket = -1;
    // Before the request head is complete: what came of it, and when it must be whole.
    bool Streaming = false;
    QByteArray Head;
    TSteadyClock::time_point HeadDeadline;
    // Streaming: the response head still to send, then the ring from Position on.
    QByteArray Pending;
    std::uint64_t Position = 0;
  };

  QByteArray ContentType;
  std::size_t Capacity = 0;
  std::size_t Burst = 0;
  int MaxClients = 0;
  int Port = 0;
  int ListenSocket = -1;
  // Wakes the serving thread: stream bytes came, or the server stops.
  int Wake = -1;
  std::thread Thread;
  std::atomic<int> Listeners{0};
  std::atomic<bool> Stopping{false};

  // The ring and its byte count; the serving thread sends from the ring under the lock (sends
  // never block, so Push waits for no listener).
  std::mutex Lock;
  std::vector<char> Ring;
  std::uint64_t Written = 0;

  std::list<TClient> Clients;

  void Serve();
  void Accept();
  // False when the client is to be dropped.
  bool ReadHead(TClient& ioClient);
  bool SendStream(TClient& ioClient);
  // Tells a client why it is not served (as far as its socket takes it now).
  void Answer(int iSocket, const char* iStatus);
  void Drop(std::list<TClient>::iterator iClient);
};

void TStreamServer::TImpl::Answer(int iSocket, const char* iStatus) {
  const QByteArray answer = QByteArray("HTTP/1.0 ") + iStatus + "\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
  std::size_t sent = 0;
  SendSome(iSocket, answer.constData(), std::size_t(answer.size()), sent);
}

void TStreamServer::TImpl::Drop(std::list<TClient>::iterator iClient) {
  if (iClient->Streaming) Listeners.fetch_sub(1);
  ::close(iClient->Socket);
  Clients.erase(iClient);
}

void TStreamServer::TImpl::Accept() {
  for (;;) {
    const int socket = ::accept4(ListenSocket, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (socket < 0) return;
    if (int(Clients.size()) >= MaxClients) {
      Answer(socket, "503 Service Unavailable");
      ::close(socket);
      continue;
    }
    // A listener's backlog is the ring's to hold, not the system's: a small send buffer lets a slow
    // listener fall behind (and be dropped) instead of piling megabytes up per socket.
    const int sendBuffer = kSocketSendBytes;
    ::setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof(sendBuffer));
    TClient client;
    client.Socket = socket;
    client.HeadDeadline = TSteadyClock::now() + std::chrono::milliseconds(kRequestHeadMilliseconds);
    Clients.push_back(std::move(client));
  }
}

bool TStreamServer::TImpl::ReadHead(TClient& ioClient) {
  char buffer[2048];
  for (;;) {
    const ssize_t count = ::recv(ioClient.Socket, buffer, sizeof(buffer), 0);
    if (count == 0) return false;
    if (count < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    if (ioClient.Streaming) continue;  // a listener says nothing more that matters
    ioClient.Head.append(buffer, count);
    const qsizetype end = ioClient.Head.indexOf("\r\n\r\n");
    if (end < 0) {
      if (ioClient.Head.size() <= kRequestHeadBytes) continue;
      Answer(ioClient.Socket, "431 Request Header Fields Too Large");
      return false;
    }
    if (!ioClient.Head.startsWith("GET ")) {
      Answer(ioClient.Socket, "405 Method Not Allowed");
      return false;
    }
    ioClient.Head.clear();
    ioClient.Streaming = true;
    ioClient.Pending = "HTTP/1.0 200 OK\r\nContent-Type: " + ContentType +
                       "\r\nCache-Control: no-cache\r\nConnection: close\r\n\r\n";
    std::lock_guard lock(Lock);
    ioClient.Position = Written - std::min<std::uint64_t>(Written, Burst);
    Listeners.fetch_add(1);
  }
}

bool TStreamServer::TImpl::SendStream(TClient& ioClient) {
  std::size_t sent = 0;
  if (!ioClient.Pending.isEmpty()) {
    if (!SendSome(ioClient.Socket, ioClient.Pending.constData(), std::size_t(ioClient.Pending.size()), sent))
      return false;
    ioClient.Pending.remove(0, qsizetype(sent));
    if (!ioClient.Pending.isEmpty()) return true;
  }
  std::lock_guard lock(Lock);
  while (ioClient.Position < Written) {
    // A whole ring behind: what it has not got is gone.
    if (Written - ioClient.Position > Capacity) return false;
    const std::size_t offset = std::size_t(ioClient.Position % Capacity);
    const std::size_t bytes = std::min<std::size_t>(std::size_t(Written - ioClient.Position), Capacity - offset);
    if (!SendSome(ioClient.Socket, Ring.data() + offset, bytes, sent)) return false;
    ioClient.Position += sent;
    if (sent < bytes) break;
  }
  return true;
}

void TStreamServer::TImpl::Serve() {
  SetCurrentThreadName(QStringLiteral("EncoderStreamServer"));
  std::vector<pollfd> polled;
  while (!Stopping.load()) {
    std::uint64_t written = 0;
    {
      std::lock_guard lock(Lock);
      written = Written;
    }
    polled.clear();
    polled.push_back({Wake, POLLIN, 0});
    polled.push_back({ListenSocket, POLLIN, 0});
    TSteadyClock::time_point nextDeadline = TSteadyClock::time_point::max();
    for (const TClient& client : Clients) {
      const bool sending = client.Streaming && (!client.Pending.isEmpty() || client.Position < written);
      polled.push_back({client.Socket, short(POLLIN | (sending ? POLLOUT : 0)), 0});
      if (!client.Streaming) nextDeadline = std::min(nextDeadline, client.HeadDeadline);
    }
    int timeout = -1;
    if (nextDeadline != TSteadyClock::time_point::max())
      timeout = int(std::clamp<std::int64_t>(
          std::chrono::duration_cast<std::chrono::milliseconds>(nextDeadline - TSteadyClock::now()).count() + 1, 0,
          kRequestHeadMilliseconds));
    if (::poll(polled.data(), nfds_t(polled.size()), timeout) < 0 && errno != EINTR) break;
    if (polled[0].revents != 0) {
      std::uint64_t count = 0;
      [[maybe_unused]] const ssize_t drained = ::read(Wake, &count, sizeof(count));
    }
    const TSteadyClock::time_point now = TSteadyClock::now();
    std::size_t index = 2;
    for (auto client = Clients.begin(); client != Clients.end(); ++index) {
      const short events = polled[index].revents;
      bool keep = true;
      if (events & (POLLIN | POLLERR | POLLHUP)) keep = ReadHead(*client);
      if (keep && client->Streaming) keep = SendStream(*client);
      if (keep && !client->Streaming && now >= client->HeadDeadline) keep = false;
      if (keep)
        ++client;
      else
        Drop(client++);
    }
    // New clients last: the loop above walks the descriptors polled.
    if (polled[1].revents != 0) Accept();
  }
  while (!Clients.empty()) Drop(Clients.begin());
}

TStreamServer::TStreamServer(QByteArray iContentType, int iBufferBytes, int iBurstBytes, int iMaxClients)
    : fImpl(std::make_unique<TImpl>()) {
  fImpl->ContentType = std::move(iContentType);
  fImpl->Capacity = std::size_t(std::max(iBufferBytes, 1));
  fImpl->Burst = std::size_t(std::clamp(iBurstBytes, 0, iBufferBytes));
  fImpl->MaxClients = std::max(iMaxClients, 1);
  fImpl->Ring.resize(fImpl->Capacity);
}

TStreamServer::~TStreamServer() {
  Stop();
  // Only now: a Push may still come while the server stops.
  if (fImpl->Wake >= 0) ::close(fImpl->Wake);
}

bool TStreamServer::Listen(const QString& iAddress, int iPort, QString& oError) {
  if (iPort < 0 || iPort > 65535) {
    oError = QStringLiteral("Invalid port %1").arg(iPort);
    return false;
  }
  addrinfo hints{};
  hints.ai_family = iAddress.isEmpty() ? AF_INET : AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE;
  addrinfo* found = nullptr;
  const QByteArray host = iAddress.toUtf8();
  if (const int result = ::getaddrinfo(iAddress.isEmpty() ? nullptr : host.constData(),
                                       QByteArray::number(iPort).constData(), &hints, &found);
      result != 0) {
    oError = QString::fromLocal8Bit(::gai_strerror(result));
    return false;
  }
  int error = EADDRNOTAVAIL;
  int socket = -1;
  for (addrinfo* entry = found; entry && socket < 0; entry = entry->ai_next) {
    socket = ::socket(entry->ai_family, entry->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, entry->ai_protocol);
    if (socket < 0) {
      error = errno;
      continue;
    }
    // Without SO_REUSEPORT: a second server on a port in use must fail, not share it.
    int on = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    if (::bind(socket, entry->ai_addr, entry->ai_addrlen) != 0 || ::listen(socket, SOMAXCONN) != 0) {
      error = errno;
      ::close(socket);
      socket = -1;
    }
  }
  ::freeaddrinfo(found);
  if (socket < 0) {
    oError = QString::fromLocal8Bit(std::strerror(error));
    return false;
  }
  sockaddr_storage bound{};
  socklen_t length = sizeof(bound);
  ::getsockname(socket, reinterpret_cast<sockaddr*>(&bound), &length);
  fImpl->Port = bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                                            : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
  fImpl->ListenSocket = socket;
  fImpl->Wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  fImpl->Thread = std::thread([impl = fImpl.get()] { impl->Serve(); });
  return true;
}

int TStreamServer::Port() const {
  return fImpl->Port;
}

int TStreamServer::Push(const char* iData, std::size_t iBytes) {
  {
    std::lock_guard lock(fImpl->Lock);
    // Only the newest ring's worth can be kept.
    const std::size_t skipped = iBytes > fImpl->Capacity ? iBytes - fImpl->Capacity : 0;
    fImpl->Written += skipped;
    for (std::size_t i = skipped; i < iBytes; ++i)
      fImpl->Ring[(fImpl->Written + i - skipped) % fImpl->Capacity] = iData[i];
    fImpl->Written += iBytes - skipped;
  }
  if (fImpl->Wake >= 0) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t signalled = ::write(fImpl->Wake, &one, sizeof(one));
  }
  return 0;
}

int TStreamServer::ListenerCount() const {
  return fImpl->Listeners.load();
}

void TStreamServer::Stop() {
  fImpl->Stopping.store(true);
  if (fImpl->Wake >= 0) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t signalled = ::write(fImpl->Wake, &one, sizeof(one));
  }
  if (fImpl->Thread.joinable()) fImpl->Thread.join();
  if (fImpl->ListenSocket >= 0) ::close(fImpl->ListenSocket);
  fImpl->ListenSocket = -1;
}
