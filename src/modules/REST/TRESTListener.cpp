#include "modules/REST/TRESTListener.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/OSUtils.h"
#include "Classes/Base/Translate.h"
#include "modules/REST/ERESTServerError.h"
#include "modules/REST/RESTResponseHead.h"
#include "modules/REST/TRESTChunkedResponse.h"
#include "modules/REST/TRESTConnectionPool.h"
#include "modules/REST/TRESTSocketStream.h"
#include "modules/REST/TRESTTLSContext.h"

#include <QIODevice>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <optional>
#include <vector>
#include <cstring>

#include <fcntl.h>
#include <openssl/err.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr const char kListenerMultipartType[] = "multipart/form-data";
// Where a multipart request's own Content-Type waits while cpp-httplib sees an opaque body.
constexpr const char kListenerHiddenContentType[] = "X-Trevalon-Original-Content-Type";

int ListenerTimeoutMSecs(time_t iSeconds, time_t iMicroseconds) {
  return static_cast<int>(iSeconds * 1000 + iMicroseconds / 1000);
}

void SetSocketTimeouts(int iSocket, int iReadMSecs, int iWriteMSecs) {
  const timeval read{iReadMSecs / 1000, (iReadMSecs % 1000) * 1000};
  const timeval write{iWriteMSecs / 1000, (iWriteMSecs % 1000) * 1000};
  ::setsockopt(iSocket, SOL_SOCKET, SO_RCVTIMEO, &read, sizeof read);
  ::setsockopt(iSocket, SOL_SOCKET, SO_SNDTIMEO, &write, sizeof write);
}

// cpp-httplib parses multipart bodies itself and then gives no raw body; the handlers get every
// body as it was sent, so such a request's type is hidden from it until the handler runs.
void HideMultipartContentType(httplib::Request& ioRequest) {
  const std::string type = ioRequest.get_header_value("Content-Type");
  if (QByteArray::fromStdString(type).trimmed().toLower().startsWith(kListenerMultipartType)) {
    ioRequest.headers.erase("Content-Type");
    ioRequest.headers.emplace("Content-Type", "application/octet-stream");
    ioRequest.headers.emplace(kListenerHiddenContentType, type);
  }
}

bool RequestDeclaresBody(const httplib::Request& iRequest) {
  return iRequest.has_header("Content-Length") || iRequest.has_header("Transfer-Encoding");
}

// The Content-Length of a request; 0 without one or for one that is no number (which cpp-httplib
// refuses when it reads the body).
std::uint64_t DeclaredBodyLength(const httplib::Request& iRequest) {
  bool ok = false;
  const qulonglong length = QByteArray::fromStdString(iRequest.get_header_value("Content-Length")).toULongLong(&ok);
  return ok ? length : 0;
}

QByteArray ListenerHeaderValue(const QString& iValue) {
  return SanitizeReasonPhrase(iValue);
}

}  // namespace

TRESTListener::TRESTListener(std::shared_ptr<TRESTTLSContext> iTLS, const QString& iServerSoftware,
                             const TRESTConnectionLimits& iLimits, THandler iHandler,
                             TLibraryResponseEvent iOnLibraryResponse, TRESTStreamedBodyLimit iStreamedBodyLimit)
    : fTLS(std::move(iTLS)),
      fLimits(iLimits),
      fServerSoftware(ListenerHeaderValue(iServerSoftware)),
      fHandler(std::move(iHandler)),
      fOnLibraryResponse(std::move(iOnLibraryResponse)),
      fStreamedBodyLimit(std::move(iStreamedBodyLimit)) {
  const auto plain = [this](const httplib::Request& iRequest, httplib::Response& oResponse) {
    DropUnreadBody(iRequest);
    HandleRequest(iRequest, oResponse, iRequest.body, {});
  };
  const auto reading = [this](const httplib::Request& iRequest, httplib::Response& oResponse,
                              const httplib::ContentReader& iReader) {
    ReadAndHandleRequest(iRequest, oResponse, iReader);
  };
  // Every path, control characters included ("." takes no line end).
  static const std::string kEveryPath = "[\\s\\S]*";
  Get(kEveryPath, plain);
  Options(kEveryPath, plain);
  Post(kEveryPath, reading);
  Put(kEveryPath, reading);
  Patch(kEveryPath, reading);
  Delete(kEveryPath, reading);
  // cpp-httplib asks this of every response with an error status before it writes it.
  set_error_handler(
      HandlerWithResponse([this](const httplib::Request& iRequest, httplib::Response& ioResponse) {
        TRESTSocketStream* stream = TRESTSocketStream::Current();
        if (stream && !stream->RequestHandled()) {
          // What follows a request that could not be read is no request.
          stream->SetCloseAfterResponse();
          if (fOnLibraryResponse) {
            TRESTRequestInfo request = RequestInfo(iRequest);
            request.RequestLine = QString::fromUtf8(stream->RequestLine());
            request.RemoteIP = QString::fromStdString(TRESTSocketStream::PeerAddress(stream->socket()));
            fOnLibraryResponse(request, ioResponse.status);
          }
        }
        return HandlerResponse::Unhandled;
      }));
  // Each request's limit is checked here (ReadAndHandleRequest): a streamed body may be larger.
  set_payload_max_length(SIZE_MAX);
  set_keep_alive_max_count(kKeepAliveMaxRequests);
  // Head and body go out in two writes: without this Nagle's algorithm holds the body back until
  // the client's delayed acknowledgement, 40 ms per request.
  set_tcp_nodelay(true);
  // cpp-httplib's default adds SO_REUSEPORT, with which a second server (another instance) would
  // share the port silently and receive part of its requests. Only TIME_WAIT is reused here.
  // cpp-httplib opens the listening socket without close-on-exec: a process the program starts
  // (an encoder) would keep the port open after a restart on another port or after the program
  // ended, and connections to it would wait unanswered.
  set_socket_options([](int iSocket) {
    const int on = 1;
    ::setsockopt(iSocket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    ::fcntl(iSocket, F_SETFD, ::fcntl(iSocket, F_GETFD) | FD_CLOEXEC);
  });
  set_default_headers({{"Server", iServerSoftware.toStdString()}});
}

TRESTListener::~TRESTListener() {
  Stop();
}

int TRESTListener::Start(const QString& iAddress, int iPort) {
  const std::string address = iAddress.toStdString();
  errno = 0;
  const int port = iPort == 0 ? bind_to_any_port(address) : (bind_to_port(address, iPort) ? iPort : -1);
  if (port < 0)
    throw ERESTServerError(
        FormatText(Translate("Could not bind to %s:%d: %s"),
                   {iAddress, iPort, QString::fromLocal8Bit(std::strerror(errno ? errno : EADDRNOTAVAIL))}));
  // cpp-httplib listens with a backlog of 5: clients that connect at once beyond it wait a second
  // for their retry. Listening again on the bound socket only enlarges the queue.
  ::listen(svr_sock_, kListenBacklog);
  // A connection reset between poll and accept must not block the accept loop.
  ::fcntl(svr_sock_, F_SETFL, ::fcntl(svr_sock_, F_GETFL) | O_NONBLOCK);
  fThreadName = QStringLiteral("REST %1").arg(port);
  fWakeUp = ::eventfd(0, EFD_CLOEXEC);
  fPool = std::make_unique<TRESTConnectionPool>(
      fThreadName, fLimits, [this](int iSocket, const QByteArray& iReceived) { ServeAndClose(iSocket, iReceived); });
  fAcceptThread = std::thread([this] {
    SetCurrentThreadName(QStringLiteral("%1 accept").arg(fThreadName));
    AcceptConnections();
  });
  return port;
}

void TRESTListener::Stop() {
  fStopping = true;
  if (fAcceptThread.joinable()) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(fWakeUp, &one, sizeof one);
    fAcceptThread.join();
    {
      std::lock_guard lock(fSocketsMutex);
      for (const int socket : fOpenSockets) ::shutdown(socket, SHUT_RDWR);
    }
    fPool->Shutdown();
  }
  if (fWakeUp >= 0) ::close(fWakeUp);
  fWakeUp = -1;
  if (svr_sock_ != INVALID_SOCKET) ::close(svr_sock_);
  svr_sock_ = INVALID_SOCKET;
}

void TRESTListener::AcceptConnections() {
  std::vector<pollfd> entries;
  while (!fStopping) {
    entries.assign({{svr_sock_, POLLIN, 0}, {fWakeUp, POLLIN, 0}});
    for (const TPendingHead& pending : fPendingHeads) entries.push_back({pending.Socket, POLLIN, 0});
    if (::poll(entries.data(), entries.size(), NextHeadDeadlineMSecs()) < 0 && errno != EINTR) break;
    if (fStopping) break;
    // The entries after the first two are the pending connections in their order.
    std::size_t index = 2;
    const auto now = std::chrono::steady_clock::now();
    for (auto pending = fPendingHeads.begin(); pending != fPendingHeads.end(); ++index) {
      bool done = false;
      if (entries[index].revents != 0) {
        done = ReadPendingHead(*pending);
      } else if (pending->Deadline <= now) {
        // Too slow for the head deadline: closed unanswered, as a thread would have closed it.
        ClosePending(*pending);
        done = true;
      }
      pending = done ? fPendingHeads.erase(pending) : std::next(pending);
    }
    if (entries[0].revents & POLLIN) AcceptConnection();
  }
  for (const TPendingHead& pending : fPendingHeads) ClosePending(pending);
  fPendingHeads.clear();
}

void TRESTListener::AcceptConnection() {
  const int socket = ::accept4(svr_sock_, nullptr, nullptr, SOCK_CLOEXEC);
  if (socket < 0) {
    // Out of file handles: the waiting connection stays queued until one is free.
    if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return;
  }
  const std::string address = TRESTSocketStream::PeerAddress(socket);
  if (!fPool->Reserve(address)) {
    RefuseConnection(socket);
    return;
  }
  if (fTLS) {
    HandOver(socket, address, {});
    return;
  }
  if (fPendingHeads.size() >= std::max<std::size_t>(fLimits.MaxConnectionsReadingHead, 1)) {
    ClosePending(fPendingHeads.front());
    fPendingHeads.pop_front();
  }
  fPendingHeads.push_back(
      {socket, address, {}, std::chrono::steady_clock::now() + std::chrono::milliseconds(fLimits.HeadTimeoutMSecs)});
}

bool TRESTListener::ReadPendingHead(TPendingHead& ioPending) {
  char buffer[4096];
  for (;;) {
    const ssize_t received = ::recv(ioPending.Socket, buffer, sizeof buffer, MSG_DONTWAIT);
    if (received > 0) {
      ioPending.Received.append(buffer, received);
      // A whole head, or more than any head may be: the connection's thread answers it.
      if (ioPending.Received.contains("\r\n\r\n") || ioPending.Received.size() > qsizetype(kMaxHeadBytes)) break;
      continue;
    }
    if (received < 0 && (errno == EINTR)) continue;
    if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
    // The client stopped sending: what it sent is answered (an error, as a head cut short is),
    // nothing is closed silently.
    if (received == 0 && !ioPending.Received.isEmpty()) break;
    ClosePending(ioPending);
    return true;
  }
  HandOver(ioPending.Socket, ioPending.Address, ioPending.Received);
  return true;
}

void TRESTListener::HandOver(int iSocket, const std::string& iAddress, const QByteArray& iReceived) {
  if (fPool->Admit(iSocket, iAddress, iReceived)) return;
  fPool->Release(iAddress);
  RefuseConnection(iSocket);
}

void TRESTListener::ClosePending(const TPendingHead& iPending) {
  fPool->Release(iPending.Address);
  ::shutdown(iPending.Socket, SHUT_RDWR);
  ::close(iPending.Socket);
}

int TRESTListener::NextHeadDeadlineMSecs() const {
  if (fPendingHeads.empty()) return -1;
  auto nearest = fPendingHeads.front().Deadline;
  for (const TPendingHead& pending : fPendingHeads) nearest = std::min(nearest, pending.Deadline);
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(nearest - std::chrono::steady_clock::now());
  // Rounded up, so that the wake-up finds the deadline passed.
  return static_cast<int>(std::clamp<long long>(left.count() + 1, 0, INT_MAX));
}

void TRESTListener::RefuseConnection(int iSocket) {
  if (!fTLS) {
    // What the client sent already is read first: closing on unread data would reset the
    // connection and could destroy the answer before the client reads it.
    char discard[4096];
    for (int i = 0; i < 16 && ::recv(iSocket, discard, sizeof discard, MSG_DONTWAIT) > 0; ++i) {
    }
    const QByteArray answer = "HTTP/1.1 503 Service Unavailable\r\nServer: " + fServerSoftware +
                              "\r\nRetry-After: " + QByteArray::number(fLimits.RetryAfterSeconds) +
                              "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    [[maybe_unused]] const ssize_t sent =
        ::send(iSocket, answer.constData(), static_cast<size_t>(answer.size()), MSG_DONTWAIT | MSG_NOSIGNAL);
  }
  ::shutdown(iSocket, SHUT_RDWR);
  ::close(iSocket);
}

void TRESTListener::TrackSocket(int iSocket, bool iOpen) {
  std::lock_guard lock(fSocketsMutex);
  if (iOpen)
    fOpenSockets.insert(iSocket);
  else
    fOpenSockets.erase(iSocket);
}

bool TRESTListener::process_and_close_socket(int iSocket) {
  ServeAndClose(iSocket, {});
  return true;
}

void TRESTListener::ServeAndClose(int iSocket, const QByteArray& iReceived) {
  TrackSocket(iSocket, true);
  if (!fStopping) ServeConnection(iSocket, iReceived);
  TrackSocket(iSocket, false);
  ::shutdown(iSocket, SHUT_RDWR);
  ::close(iSocket);
}

void TRESTListener::ServeConnection(int iSocket, const QByteArray& iReceived) {
  const int readTimeout = ListenerTimeoutMSecs(read_timeout_sec_, read_timeout_usec_);
  const int writeTimeout = ListenerTimeoutMSecs(write_timeout_sec_, write_timeout_usec_);
  SetSocketTimeouts(iSocket, readTimeout, writeTimeout);
  SSL* tls = nullptr;
  if (fTLS) {
    tls = SSL_new(fTLS->Handle());
    if (!tls || SSL_set_fd(tls, iSocket) != 1) {
      SSL_free(tls);
      ERR_clear_error();
      return;
    }
  }
  {
    TRESTSocketStream stream(iSocket, tls, readTimeout, writeTimeout, fLimits, iReceived);
    TRESTSocketStream::TCurrentScope current(stream);
    const auto stopping = [this] { return fStopping || fPool->YieldRequested(); };
    const auto waitForRequest = [&] {
      fPool->SetReadingRequest(false);
      fPool->SetKeepAliveIdle(true);
      const bool arrived = stream.WaitForRequest(fLimits.KeepAliveTimeoutMSecs, stopping);
      fPool->SetKeepAliveIdle(false);
      if (arrived) fPool->SetReadingRequest(true);
      return arrived;
    };
    // A handshake is read as a request head is, within its deadline and as slowly as a client likes.
    if (tls) fPool->SetReadingRequest(true);
    for (std::size_t remaining = tls && !stream.AcceptTLS() ? 0 : keep_alive_max_count_;
         remaining > 0 && waitForRequest(); --remaining) {
      bool closed = false;
      stream.BeginRequest(kMaxHeadBytes, kMaxBodyBytes + kMaxChunkFramingBytes);
      const bool served =
          process_request(stream, remaining == 1, closed, [this, &stream](httplib::Request& ioRequest) {
            if (fStreamedBodyLimit && RequestDeclaresBody(ioRequest))
              stream.SetStreamedBodyLimit(fStreamedBodyLimit(RequestInfo(ioRequest)), kMaxChunkFramingBytes);
            stream.EndRequestHead();
            stream.SetPendingReasonPhrase({});
            HideMultipartContentType(ioRequest);
          });
      if (!served || closed || stream.CloseAfterResponse()) break;
    }
  }
  if (tls) {
    SSL_shutdown(tls);
    SSL_free(tls);
    ERR_clear_error();
  }
}

TRESTRequestInfo TRESTListener::RequestInfo(const httplib::Request& iRequest) {
  TRESTRequestInfo request;
  request.Method = QString::fromStdString(iRequest.method);
  request.Document = QString::fromUtf8(iRequest.path);
  const std::string::size_type query = iRequest.target.find('?');
  if (query != std::string::npos)
    request.Query = QByteArray::fromStdString(iRequest.target.substr(query + 1));
  request.RequestLine = QString::fromUtf8(iRequest.method + ' ' + iRequest.target + ' ' + iRequest.version);
  request.RemoteIP = QString::fromStdString(iRequest.remote_addr);
  request.LocalPort = iRequest.local_port;
  for (const auto& [name, value] : iRequest.headers) {
    if (name == kListenerHiddenContentType) continue;
    QByteArray headerValue = QByteArray::fromStdString(value);
    if (QByteArray::fromStdString(name).compare("Content-Type", Qt::CaseInsensitive) == 0 &&
        iRequest.has_header(kListenerHiddenContentType))
      headerValue = QByteArray::fromStdString(iRequest.get_header_value(kListenerHiddenContentType));
    request.Headers.append({QByteArray::fromStdString(name), headerValue});
  }
  return request;
}

void TRESTListener::ReadAndHandleRequest(const httplib::Request& iRequest, httplib::Response& oResponse,
                                         const httplib::ContentReader& iReader) {
  // A request that declares neither a length nor chunks has no body (RFC 9112, 6.3); cpp-httplib
  // would read until the client closes, and a client waiting for its answer gets 400 after the
  // read timeout instead.
  if (!RequestDeclaresBody(iRequest)) {
    HandleRequest(iRequest, oResponse, {}, {});
    return;
  }
  TRESTSocketStream* stream = TRESTSocketStream::Current();
  const std::size_t streamedLimit = stream ? stream->StreamedBodyLimit() : 0;
  const std::size_t limit = streamedLimit > 0 ? streamedLimit : kMaxBodyBytes;
  // A declared length beyond the limit is refused before a byte of it is read.
  if (DeclaredBodyLength(iRequest) > limit) {
    oResponse.status = 413;
    if (stream) stream->SetCloseAfterResponse();
    return;
  }
  if (streamedLimit > 0) {
    HandleStreamedRequest(iRequest, oResponse, iReader, streamedLimit);
    return;
  }
  std::string body;
  bool tooLarge = false;
  const bool complete = iReader([&body, &tooLarge](const char* iData, size_t iLength) {
    // A chunked body declares no length that could be checked beforehand.
    tooLarge = body.size() + iLength > kMaxBodyBytes;
    if (!tooLarge) body.append(iData, iLength);
    return !tooLarge;
  });
  if (complete) {
    HandleRequest(iRequest, oResponse, body, {});
    return;
  }
  // A body cut short or too large is never handed on; cpp-httplib may have chosen the status.
  if (tooLarge)
    oResponse.status = 413;
  else if (oResponse.status < 400)
    oResponse.status = 400;
  if (stream) stream->SetCloseAfterResponse();
}

void TRESTListener::DropUnreadBody(const httplib::Request& iRequest) {
  if (!RequestDeclaresBody(iRequest)) return;
  TRESTSocketStream* stream = TRESTSocketStream::Current();
  if (!stream) return;
  // cpp-httplib reads no body of a GET, HEAD or OPTIONS request: left on the connection it would be
  // parsed as the next request, one that no check before saw. A declared length is read and
  // dropped; anything else (chunks, a length beyond any body's) closes the connection after the
  // answer.
  bool ok = false;
  std::uint64_t remaining =
      QByteArray::fromStdString(iRequest.get_header_value("Content-Length")).toULongLong(&ok);
  if (!ok || iRequest.has_header("Transfer-Encoding") || remaining > kMaxBodyBytes) {
    stream->SetCloseAfterResponse();
    return;
  }
  char discard[16 * 1024];
  while (remaining > 0) {
    const ssize_t read = stream->read(discard, static_cast<size_t>(std::min<std::uint64_t>(remaining, sizeof discard)));
    if (read <= 0) {
      stream->SetCloseAfterResponse();
      return;
    }
    remaining -= static_cast<std::uint64_t>(read);
  }
}

void TRESTListener::HandleStreamedRequest(const httplib::Request& iRequest, httplib::Response& oResponse,
                                          const httplib::ContentReader& iReader, std::size_t iLimit) {
  bool read = false;
  TRESTBodyRead result = brCutShort;
  const auto readBody = [&](const TRESTBodySink& iSink) {
    if (read) return brStopped;
    read = true;
    std::size_t received = 0;
    bool tooLarge = false;
    bool stopped = false;
    const bool complete = iReader([&](const char* iData, size_t iLength) {
      received += iLength;
      tooLarge = received > iLimit;
      stopped = !tooLarge && !iSink(iData, iLength);
      return !tooLarge && !stopped;
    });
    result = complete ? brComplete : tooLarge ? brTooLarge : stopped ? brStopped : brCutShort;
    return result;
  };
  HandleRequest(iRequest, oResponse, {}, readBody);
  if (!read) {
    // A body the handler did not want (a refusal, say) is read and dropped so that the client gets
    // its answer, but no more of it than of any other body before the connection closes.
    std::size_t dropped = 0;
    read = true;
    result = iReader([&dropped](const char*, size_t iLength) {
      dropped += iLength;
      return dropped <= kMaxBodyBytes;
    })
                 ? brComplete
                 : brCutShort;
  }
  if (result != brComplete)
    if (TRESTSocketStream* stream = TRESTSocketStream::Current()) stream->SetCloseAfterResponse();
}

void TRESTListener::HandleRequest(const httplib::Request& iRequest, httplib::Response& oResponse,
                                  const std::string& iBody,
                                  std::function<TRESTBodyRead(const TRESTBodySink&)> iReadBody) {
  TRESTSocketStream* stream = TRESTSocketStream::Current();
  if (stream) stream->SetRequestHandled();
  // Read whole (a streamed body is the handler's, after the login): no longer a slow reader.
  fPool->SetReadingRequest(false);
  TRESTRequestInfo request = RequestInfo(iRequest);
  request.Body = QByteArray::fromStdString(iBody);
  request.ReadBody = std::move(iReadBody);
  std::optional<TRESTChunkedResponse> chunked;
  if (stream) request.ChunkedResponse = &chunked.emplace(*stream, fServerSoftware);

  TRESTResponseInfo response;
  try {
    fHandler(request, response);
  } catch (const std::exception& error) {
    response = TRESTResponseInfo();
    response.ResponseNo = 500;
    response.ContentText = QString::fromUtf8(error.what());
  }
  if (chunked && chunked->Started()) {
    // The answer went out while the handler made it; an error halfway leaves its body unended.
    if (response.ResponseNo >= 200 && response.ResponseNo < 300) chunked->Finish();
    stream->DropResponseWrites();
    return;
  }

  // A status no client understands (a plug-in's choice) is an error of the server.
  oResponse.status = response.ResponseNo >= 100 && response.ResponseNo <= 599 ? response.ResponseNo : 500;
  for (const auto& [name, value] : response.CustomHeaders)
    oResponse.set_header(name.toStdString(), ListenerHeaderValue(value).toStdString());
  if (!response.AuthRealm.isEmpty()) {
    QByteArray realm = ListenerHeaderValue(response.AuthRealm);
    realm.replace('"', "").replace('\\', "");
    oResponse.set_header("WWW-Authenticate", "Basic realm=\"" + realm.toStdString() + '"');
  }
  if (response.ContentStream) {
    SetStreamedContent(response, oResponse);
  } else if (const QByteArray content = response.ContentBytes();
             !content.isEmpty() || !response.ContentType.isEmpty()) {
    QString contentType =
        response.ContentType.isEmpty() ? QStringLiteral("text/plain") : response.ContentType;
    if (response.ContentData.isNull())
      contentType += QStringLiteral("; charset=") +
                     (response.CharSet.isEmpty() ? QStringLiteral("UTF-8") : response.CharSet);
    oResponse.set_content(content.toStdString(), ListenerHeaderValue(contentType).toStdString());
  }
  if (TRESTSocketStream* stream = TRESTSocketStream::Current())
    stream->SetPendingReasonPhrase(SanitizeReasonPhrase(response.ResponseText));
}

void TRESTListener::SetStreamedContent(const TRESTResponseInfo& iResponse, httplib::Response& oResponse) {
  const std::shared_ptr<QIODevice> device = iResponse.ContentStream;
  const QString contentType =
      iResponse.ContentType.isEmpty() ? QStringLiteral("application/octet-stream") : iResponse.ContentType;
  oResponse.set_content_provider(
      static_cast<std::size_t>(std::max<qint64>(0, device->size())), ListenerHeaderValue(contentType).toStdString(),
      [device, buffer = QByteArray()](std::size_t iOffset, std::size_t iLength, httplib::DataSink& ioSink) mutable {
        if (device->pos() != static_cast<qint64>(iOffset) && !device->seek(static_cast<qint64>(iOffset))) return false;
        buffer.resize(static_cast<qsizetype>(std::min(iLength, kStreamedContentPieceBytes)));
        const qint64 got = device->read(buffer.data(), buffer.size());
        // A device that ends before its size would send a body shorter than its declared length.
        return got > 0 && ioSink.write(buffer.constData(), static_cast<std::size_t>(got));
      });
}
