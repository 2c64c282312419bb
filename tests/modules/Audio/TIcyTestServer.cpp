/*
 * Serves a looped piece of audio over loopback as an internet radio stream, with titles woven in
 * on request, or a playlist that points to that stream. One thread accepts connections and gives
 * each its own serving thread, which reads the request, answers it and closes the socket. Atomic
 * flags, read while serving, change the behaviour; fLock guards the list of open sockets and the
 * last request.
 */
#include "TIcyTestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace {

// Repeats after partial sends, and returns false once the connection is gone, which ends the
// caller's loop. MSG_NOSIGNAL matters: without it, writing to a socket the client has closed would
// raise SIGPIPE and end the test program.
bool SendAll(int iSocket, const char* iData, std::size_t iSize) {
  while (iSize > 0) {
    const ssize_t sent = ::send(iSocket, iData, iSize, MSG_NOSIGNAL);
    if (sent <= 0) return false;
    iData += sent;
    iSize -= std::size_t(sent);
  }
  return true;
}

}  // namespace

TIcyTestServer::TIcyTestServer(QByteArray iAudio, std::function<QByteArray(int)> iTitle)
    : fAudio(std::move(iAudio)), fTitle(std::move(iTitle)) {
  fListener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port is left at 0, so the system picks a free one and getsockname reads it back for URL.
  socklen_t length = sizeof(address);
  if (fListener < 0 || ::bind(fListener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      ::listen(fListener, 16) != 0 || ::getsockname(fListener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw std::runtime_error("cannot listen on loopback");
  fPort = ntohs(address.sin_port);
  fAcceptor = std::thread([this] { Accept(); });
}

TIcyTestServer::~TIcyTestServer() {
  fStopping.store(true);
  DropConnections();
  // The acceptor is joined first: after that nothing adds to fThreads, and it can be walked
  // without the lock.
  fAcceptor.join();
  for (std::thread& thread : fThreads) thread.join();
  ::close(fListener);
}

QByteArray TIcyTestServer::URL(const QByteArray& iPath) const {
  return "http://127.0.0.1:" + QByteArray::number(fPort) + iPath;
}

void TIcyTestServer::DropConnections() {
  std::lock_guard lock(fLock);
  // Only shuts the sockets down, which wakes threads blocked in recv or send; each serving thread
  // closes its own socket.
  for (const int socket : fOpen) ::shutdown(socket, SHUT_RDWR);
}

QByteArray TIcyTestServer::LastRequest() const {
  std::lock_guard lock(fLock);
  return fLastRequest;
}

void TIcyTestServer::Accept() {
  while (!fStopping.load()) {
    pollfd waiting{fListener, POLLIN, 0};
    // The 50 ms time-out lets the loop notice fStopping even when no client connects.
    if (::poll(&waiting, 1, 50) <= 0) continue;
    const int socket = ::accept(fListener, nullptr, nullptr);
    if (socket < 0) continue;
    ++fConnections;
    std::lock_guard lock(fLock);
    fOpen.push_back(socket);
    fThreads.emplace_back([this, socket] { Serve(socket); });
  }
}

void TIcyTestServer::Serve(int iSocket) {
  QByteArray request;
  char chunk[1024];
  while (!request.contains("\r\n\r\n") && request.size() < 16384) {
    const ssize_t got = ::recv(iSocket, chunk, sizeof(chunk), 0);
    if (got <= 0) break;
    request.append(chunk, got);
  }
  {
    std::lock_guard lock(fLock);
    fLastRequest = request;
  }
  // The second word of the request line: "GET /stream HTTP/1.0" gives "/stream". A request without
  // one gives an empty path and gets the stream.
  const QByteArray path = request.split(' ').value(1);
  if (fRefusing.load() || fStopping.load()) {
    // Closed without an answer.
  } else if (path.endsWith(".pls")) {
    // "/big.pls" pads the playlist beyond what a client should read.
    const QByteArray padding = path == "/big.pls" ? QByteArray(70 * 1024, ';') + "\n" : QByteArray();
    const QByteArray body = "[playlist]\n" + padding + "NumberOfEntries=1\nFile1=" + URL("/stream") + "\nTitle1=Test\n";
    const QByteArray head = "HTTP/1.0 200 OK\r\nContent-Type: audio/x-scpls\r\nContent-Length: " +
                            QByteArray::number(body.size()) + "\r\n\r\n";
    SendAll(iSocket, head.constData(), std::size_t(head.size()));
    SendAll(iSocket, body.constData(), std::size_t(body.size()));
  } else {
    const bool metadata = request.toLower().contains("icy-metadata: 1");
    QByteArray head = fShoutcast.load() ? "ICY 200 OK\r\nicy-name: Test\r\n"
                                        : "HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\nicy-name: Test\r\n";
    if (metadata) head += "icy-metaint: " + QByteArray::number(kInterval) + "\r\n";
    head += "\r\n";
    bool open = SendAll(iSocket, head.constData(), std::size_t(head.size()));
    // Sends one byte every 100 ms, about ten a second, until the flag is cleared; the regular
    // stream then starts from the beginning of the audio.
    for (qsizetype at = 0; open && fTrickling.load() && !fStopping.load(); at = (at + 1) % fAudio.size()) {
      open = SendAll(iSocket, fAudio.constData() + at, 1);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    qsizetype at = 0;
    for (int block = 0; open && !fStopping.load(); ++block) {
      QByteArray data;
      // Fills exactly kInterval bytes, wrapping round the end of the audio as often as needed,
      // since the client counts audio bytes to find the metadata.
      while (data.size() < kInterval) {
        const qsizetype take = std::min<qsizetype>(kInterval - data.size(), fAudio.size() - at);
        data.append(fAudio.constData() + at, take);
        at = (at + take) % fAudio.size();
      }
      if (metadata) {
        QByteArray meta = fTitle(block);
        // The length byte counts units of 16, rounded up: a text of 20 bytes gives 2 and is padded
        // with zeros to 32. An empty one gives a single 0 byte and no text.
        const char count = char((meta.size() + 15) / 16);
        meta.resize(qsizetype(count) * 16, '\0');
        data.append(count);
        data.append(meta);
      }
      open = SendAll(iSocket, data.constData(), std::size_t(data.size()));
      if (fPaced.load()) std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
  }
  // Held through the close, so that DropConnections cannot shut down a descriptor number the
  // system has already given to another socket.
  std::lock_guard lock(fLock);
  std::erase(fOpen, iSocket);
  ::close(iSocket);
}
