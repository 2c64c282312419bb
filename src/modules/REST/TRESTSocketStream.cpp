/*
 * Moves the bytes of one connection between the socket or TLS session and cpp-httplib, while
 * bounding the size and time of each request. BeginRequest opens the head phase and EndRequestHead
 * the body phase; both refill the one read budget that read() spends. Reads pass from read()
 * through ReadBuffered to Receive, and their waits come from ReadWaitMSecs, which knows the
 * deadline of the current phase. Writes go through write(), which may swap the reason phrase or
 * drop the data. Once a limit is hit, fCloseAfterResponse stays set for the rest of the
 * connection.
 */
#include "modules/REST/TRESTSocketStream.h"

#include "modules/REST/RESTResponseHead.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <fcntl.h>
#include <openssl/err.h>
#include <poll.h>
#include <sys/socket.h>

thread_local TRESTSocketStream* TRESTSocketStream::sCurrent = nullptr;

namespace {

// The longest a stop request can go unnoticed while WaitForRequest is waiting.
constexpr int kRequestPollSliceMSecs = 100;
// What of a request line is kept for the access log.
constexpr qsizetype kMaxRequestLineBytes = 8192;

// For an address family other than IPv4 and IPv6 the text comes out empty and oPort keeps its
// value.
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

TRESTSocketStream::TRESTSocketStream(int iSocket, SSL* iTLS, int iReadTimeoutMSecs, int iWriteTimeoutMSecs,
                                     const TRESTConnectionLimits& iLimits, const QByteArray& iReceived)
    : fSocket(iSocket),
      fTLS(iTLS),
      fReadTimeout(iReadTimeoutMSecs),
      fWriteTimeout(iWriteTimeoutMSecs),
      fLimits(iLimits),
      fReceived(iReceived) {
  if (fTLS) ::fcntl(fSocket, F_SETFL, ::fcntl(fSocket, F_GETFL) | O_NONBLOCK);
}

std::string TRESTSocketStream::PeerAddress(int iSocket) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  std::string ip;
  int port = 0;
  if (::getpeername(iSocket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    SocketAddressText(address, ip, port);
  return ip;
}

// Returns the operation's positive result, or -1 on failure, closure or time-out. The operation is
// repeated with the same arguments, as OpenSSL requires of an unfinished SSL_write.
template <typename TOperation>
int TRESTSocketStream::RunTLS(TOperation iOperation, bool iReading) {
  for (;;) {
    // SSL_get_error also looks at the thread's error queue, so an old entry left there could make
    // a mere "want read" look like a failure.
    ERR_clear_error();
    const int result = iOperation();
    if (result > 0) return result;
    const int error = SSL_get_error(fTLS, result);
    if (error == SSL_ERROR_WANT_READ) {
      // The wait is worked out anew each round, so records that trickle in cannot push the
      // deadline back. A write can also need incoming data first; it then waits by the write
      // time-out.
      const int wait = iReading ? ReadWaitMSecs() : fWriteTimeout;
      if (wait > 0 && WaitFor(POLLIN, wait)) continue;
    } else if (error == SSL_ERROR_WANT_WRITE) {
      if (WaitFor(POLLOUT, fWriteTimeout)) continue;
    }
    return -1;
  }
}

bool TRESTSocketStream::AcceptTLS() {
  fHeadDeadline = TClock::now() + std::chrono::milliseconds(fLimits.HeadTimeoutMSecs);
  const bool accepted = RunTLS([this] { return SSL_accept(fTLS); }, true) > 0;
  // The handshake's deadline must not run on into the idle time before the first request;
  // BeginRequest sets a new one.
  fHeadDeadline = TClock::time_point::max();
  return accepted;
}

// While a body is read, its deadline moves with the bytes received: at a minimum of 1000 bytes per
// second, 50000 bytes read extend the grace time by 50 seconds. The max() keeps a configured rate
// of 0 from dividing by zero.
int TRESTSocketStream::ReadWaitMSecs() const {
  TClock::time_point deadline = fHeadDeadline;
  if (fReadingBody) {
    const auto rateAllowance =
        std::chrono::milliseconds(fBodyBytes * 1000 / std::max<size_t>(fLimits.MinBodyBytesPerSecond, 1));
    deadline = fBodyStart + std::chrono::milliseconds(fLimits.BodyGraceMSecs) + rateAllowance;
  }
  // Without a deadline, as between the handshake and the first request, just the read time-out
  // applies.
  if (deadline == TClock::time_point::max()) return fReadTimeout;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, fReadTimeout));
}

bool TRESTSocketStream::WaitFor(short iEvents, int iMilliseconds) const {
  pollfd entry{fSocket, iEvents, 0};
  int result;
  do {
    result = ::poll(&entry, 1, iMilliseconds);
  } while (result < 0 && errno == EINTR);
  // A hang-up or error counts as ready, so that the read or write that follows meets it and
  // reports it.
  return result > 0 && (entry.revents & (iEvents | POLLHUP | POLLERR)) != 0;
}

// Bytes held here or inside OpenSSL no longer show up in poll(), so they must be checked before
// any wait on the socket.
bool TRESTSocketStream::HasBufferedBytes() const {
  return fReceivedRead < fReceived.size() || fReadStart < fReadEnd || (fTLS && SSL_pending(fTLS) > 0);
}

bool TRESTSocketStream::is_readable() const {
  if (HasBufferedBytes()) return true;
  const int wait = ReadWaitMSecs();
  return wait > 0 && WaitFor(POLLIN, wait);
}

bool TRESTSocketStream::is_writable() const {
  return WaitFor(POLLOUT, fWriteTimeout);
}

bool TRESTSocketStream::WaitForRequest(int iMilliseconds, const std::function<bool()>& iStop) const {
  if (HasBufferedBytes()) return true;
  // Waits in slices to ask iStop() in between: 250 ms become polls of 100, 100 and 50 ms.
  for (int waited = 0; waited < iMilliseconds; waited += kRequestPollSliceMSecs) {
    if (iStop()) return false;
    if (WaitFor(POLLIN, std::min(kRequestPollSliceMSecs, iMilliseconds - waited))) {
      // A readable socket with nothing to read is a closed one.
      char byte;
      // MSG_PEEK leaves the byte in the socket for the read of the request.
      return ::recv(fSocket, &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
    }
  }
  return false;
}

// Resets the state of the previous request on a kept-alive connection. The body limit is only
// stored here; it becomes the budget in EndRequestHead. fCloseAfterResponse is left alone, so a
// connection marked for closing stays marked.
void TRESTSocketStream::BeginRequest(size_t iHeadLimit, size_t iBodyLimit) {
  fReadBudget = iHeadLimit;
  fBodyLimit = iBodyLimit;
  fStreamedBodyLimit = 0;
  fRequestLine.clear();
  fRequestLineComplete = false;
  fRequestHandled = false;
  fDropWrites = false;
  fHeadDeadline = TClock::now() + std::chrono::milliseconds(fLimits.HeadTimeoutMSecs);
  fReadingBody = false;
}

void TRESTSocketStream::SetStreamedBodyLimit(size_t iLimit, size_t iFramingBytes) {
  fStreamedBodyLimit = iLimit;
  // The sum is capped at SIZE_MAX, since a wrapped one would turn a huge limit into a tiny budget.
  // A limit of 0 keeps the body limit from BeginRequest.
  if (iLimit > 0) fBodyLimit = iLimit > SIZE_MAX - iFramingBytes ? SIZE_MAX : iLimit + iFramingBytes;
}

void TRESTSocketStream::EndRequestHead() {
  // What was left of the head's budget is not carried over. Body bytes that arrived along with the
  // head are still in the buffers and count against the new budget when they are read.
  fReadBudget = fBodyLimit;
  fReadingBody = true;
  fBodyStart = TClock::now();
  fBodyBytes = 0;
}

// Collects the line across reads of any size, even single bytes. Past the kept maximum nothing
// more is appended, but the search for the line end goes on, so header bytes never get into the
// line.
void TRESTSocketStream::NoteRequestLine(const char* iData, size_t iSize) {
  const QByteArrayView data(iData, static_cast<qsizetype>(iSize));
  const qsizetype end = data.indexOf('\n');
  fRequestLine.append(
      data.first(std::min(end < 0 ? data.size() : end, kMaxRequestLineBytes - fRequestLine.size())));
  if (end < 0) return;
  fRequestLineComplete = true;
  // The "\r" may have come in an earlier read than the "\n", so it is removed from the collected
  // line and not from the new data.
  if (fRequestLine.endsWith('\r')) fRequestLine.chop(1);
}

ssize_t TRESTSocketStream::read(char* oBuffer, size_t iSize) {
  if (fReadBudget == 0) {
    fCloseAfterResponse = true;
    return -1;
  }
  // Cutting the request to the budget keeps the subtraction below from wrapping.
  const ssize_t result = ReadBuffered(oBuffer, std::min(iSize, fReadBudget));
  if (result <= 0) {
    // A request whose time ran out is not read on.
    if (ReadWaitMSecs() == 0) fCloseAfterResponse = true;
    return result;
  }
  fReadBudget -= static_cast<size_t>(result);
  if (fReadingBody)
    fBodyBytes += static_cast<size_t>(result);
  else if (!fRequestLineComplete)
    NoteRequestLine(oBuffer, static_cast<size_t>(result));
  return result;
}

// Serves the bytes received earlier first, then the read buffer, then the socket, which keeps them
// in order. One call draws on a single source and may return less than asked.
ssize_t TRESTSocketStream::ReadBuffered(char* oBuffer, size_t iSize) {
  if (fReceivedRead < fReceived.size()) {
    const qsizetype count = std::min<qsizetype>(static_cast<qsizetype>(iSize), fReceived.size() - fReceivedRead);
    std::memcpy(oBuffer, fReceived.constData() + fReceivedRead, static_cast<size_t>(count));
    fReceivedRead += count;
    if (fReceivedRead == fReceived.size()) {
      fReceived = QByteArray();
      fReceivedRead = 0;
    }
    return static_cast<ssize_t>(count);
  }
  // Small reads refill the buffer; one of 4096 bytes or more goes straight to the caller's memory
  // and saves a copy.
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
  if (fTLS) {
    const int size = static_cast<int>(std::min<size_t>(iSize, INT_MAX));
    return RunTLS([&] { return SSL_read(fTLS, oBuffer, size); }, true);
  }
  // Both buffers are used up when this is reached, so is_readable() really waits on the socket,
  // within the current deadline.
  if (!is_readable()) return -1;
  ssize_t result;
  do {
    result = ::recv(fSocket, oBuffer, iSize, 0);
  } while (result < 0 && errno == EINTR);
  return result;
}

ssize_t TRESTSocketStream::WriteSome(const char* iData, size_t iSize) {
  if (fTLS) {
    const int size = static_cast<int>(std::min<size_t>(iSize, INT_MAX));
    return RunTLS([&] { return SSL_write(fTLS, iData, size); }, false);
  }
  if (!is_writable()) return -1;
  ssize_t result;
  do {
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
    // could end the process.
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
  // Reports the bytes as written, so that cpp-httplib finishes its response as usual.
  if (fDropWrites) return static_cast<ssize_t>(iSize);
  if (fPendingReason.isEmpty() || iSize < sizeof kStatusLineStart - 1 ||
      std::memcmp(iData, kStatusLineStart, sizeof kStatusLineStart - 1) != 0)
    return WriteSome(iData, iSize);
  // cpp-httplib writes the status line and the headers in one piece.
  const QByteArray head =
      ReplaceReasonPhrase(QByteArray(iData, static_cast<qsizetype>(iSize)), fPendingReason);
  fPendingReason.clear();
  // The new head may differ in length from iData, so a partial count could not be mapped back to
  // the caller's bytes. It is therefore sent whole and reported as iSize.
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
