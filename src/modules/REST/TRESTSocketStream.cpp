#include "modules/REST/TRESTSocketStream.h"

#include "modules/REST/RESTResponseHead.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

thread_local TRESTSocketStream* TRESTSocketStream::sCurrent = nullptr;

namespace {

constexpr int kRequestPollSliceMSecs = 100;

void SocketAddressText(const sockaddr_storage& iAddress, std::string& oIP, int& oPort) {
  char text[INET6_ADDRSTRLEN] = {};
  if (iAddress.ss_family == AF_INET) {
    const auto& address = reinterpret_cast<const sockaddr_in&>(iAddress);
    inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
    oPort = ntohs(address.sin_port);
  } else if (iAddress.ss_family == AF_INET6) {
    const auto& address = reinterpret_cast<const sockaddr_in6&>(iAddress);
    inet_ntop(AF_INET6, &address.sin6_addr, text, sizeof text);
    oPort = ntohs(address.sin6_port);
  }
  oIP = text;
}

}  // namespace

TRESTSocketStream::TRESTSocketStream(int iSocket, SSL* iTLS, int iReadTimeoutMSecs, int iWriteTimeoutMSecs)
    : fSocket(iSocket), fTLS(iTLS), fReadTimeout(iReadTimeoutMSecs), fWriteTimeout(iWriteTimeoutMSecs) {}

bool TRESTSocketStream::WaitFor(short iEvents, int iMilliseconds) const {
  pollfd entry{fSocket, iEvents, 0};
  int result;
  do {
    result = ::poll(&entry, 1, iMilliseconds);
  } while (result < 0 && errno == EINTR);
  return result > 0 && (entry.revents & (iEvents | POLLHUP | POLLERR)) != 0;
}

bool TRESTSocketStream::is_readable() const {
  return fReadStart < fReadEnd || (fTLS && SSL_pending(fTLS) > 0) || WaitFor(POLLIN, fReadTimeout);
}

bool TRESTSocketStream::is_writable() const {
  return WaitFor(POLLOUT, fWriteTimeout);
}

bool TRESTSocketStream::WaitForRequest(int iMilliseconds, const std::function<bool()>& iStop) const {
  if (fReadStart < fReadEnd || (fTLS && SSL_pending(fTLS) > 0)) return true;
  for (int waited = 0; waited < iMilliseconds; waited += kRequestPollSliceMSecs) {
    if (iStop()) return false;
    if (WaitFor(POLLIN, std::min(kRequestPollSliceMSecs, iMilliseconds - waited))) {
      // A readable socket with nothing to read is a closed one.
      char byte;
      return ::recv(fSocket, &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
    }
  }
  return false;
}

void TRESTSocketStream::BeginRequest(size_t iHeadLimit, size_t iBodyLimit) {
  fReadBudget = iHeadLimit;
  fBodyLimit = iBodyLimit;
}

void TRESTSocketStream::EndRequestHead() {
  fReadBudget = fBodyLimit;
}

ssize_t TRESTSocketStream::read(char* oBuffer, size_t iSize) {
  if (fReadBudget == 0) {
    fCloseAfterResponse = true;
    return -1;
  }
  const ssize_t result = ReadBuffered(oBuffer, std::min(iSize, fReadBudget));
  if (result > 0) fReadBudget -= static_cast<size_t>(result);
  return result;
}

ssize_t TRESTSocketStream::ReadBuffered(char* oBuffer, size_t iSize) {
  if (fReadStart == fReadEnd && iSize < sizeof fReadBuffer) {
    const ssize_t received = Receive(fReadBuffer, sizeof fReadBuffer);
    if (received <= 0) return received;
    fReadStart = 0;
    fReadEnd = static_cast<size_t>(received);
  }
  if (fReadStart < fReadEnd) {
    const size_t count = std::min(iSize, fReadEnd - fReadStart);
    std::memcpy(oBuffer, fReadBuffer + fReadStart, count);
    fReadStart += count;
    return static_cast<ssize_t>(count);
  }
  return Receive(oBuffer, iSize);
}

ssize_t TRESTSocketStream::Receive(char* oBuffer, size_t iSize) {
  if (!is_readable()) return -1;
  if (fTLS) {
    const int result = SSL_read(fTLS, oBuffer, static_cast<int>(std::min<size_t>(iSize, INT_MAX)));
    return result > 0 ? result : -1;
  }
  ssize_t result;
  do {
    result = ::recv(fSocket, oBuffer, iSize, 0);
  } while (result < 0 && errno == EINTR);
  return result;
}

ssize_t TRESTSocketStream::WriteSome(const char* iData, size_t iSize) {
  if (!is_writable()) return -1;
  if (fTLS) {
    const int result = SSL_write(fTLS, iData, static_cast<int>(std::min<size_t>(iSize, INT_MAX)));
    return result > 0 ? result : -1;
  }
  ssize_t result;
  do {
    result = ::send(fSocket, iData, iSize, MSG_NOSIGNAL);
  } while (result < 0 && errno == EINTR);
  return result;
}

ssize_t TRESTSocketStream::WriteAll(const char* iData, size_t iSize) {
  size_t written = 0;
  while (written < iSize) {
    const ssize_t result = WriteSome(iData + written, iSize - written);
    if (result <= 0) return -1;
    written += static_cast<size_t>(result);
  }
  return static_cast<ssize_t>(written);
}

ssize_t TRESTSocketStream::write(const char* iData, size_t iSize) {
  static constexpr char kStatusLineStart[] = "HTTP/1.1 ";
  if (fPendingReason.isEmpty() || iSize < sizeof kStatusLineStart - 1 ||
      std::memcmp(iData, kStatusLineStart, sizeof kStatusLineStart - 1) != 0)
    return WriteSome(iData, iSize);
  // cpp-httplib writes the status line and the headers in one piece.
  const QByteArray head =
      ReplaceReasonPhrase(QByteArray(iData, static_cast<qsizetype>(iSize)), fPendingReason);
  fPendingReason.clear();
  return WriteAll(head.constData(), static_cast<size_t>(head.size())) < 0 ? -1 : static_cast<ssize_t>(iSize);
}

void TRESTSocketStream::get_remote_ip_and_port(std::string& oIP, int& oPort) const {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (::getpeername(fSocket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    SocketAddressText(address, oIP, oPort);
}

void TRESTSocketStream::get_local_ip_and_port(std::string& oIP, int& oPort) const {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (::getsockname(fSocket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    SocketAddressText(address, oIP, oPort);
}
