#pragma once

#include "modules/REST/TRESTConnectionLimits.h"

#include <QByteArray>

#include <chrono>
#include <cstdint>
#include <string>

#include <httplib.h>

// The byte stream of one accepted connection, plain or TLS, with the server's time-outs and the
// deadlines of iLimits: a request head must arrive whole in time and a body at the minimum rate,
// however steadily a client trickles. It is the seam where a response's status line gets the
// reason phrase the handler chose: cpp-httplib itself always writes the standard phrase. Used by
// the connection's thread only.
class TRESTSocketStream : public httplib::Stream {
public:
  // iTLS is a TLS session on iSocket, to be accepted by AcceptTLS, or null for plain HTTP; neither
  // is owned. A TLS socket is switched to non-blocking, so that no deadline waits inside OpenSSL.
  // iReceived holds what was read of the connection before (the request head the listener read
  // without a thread of its own); it is read first.
  TRESTSocketStream(int iSocket, SSL* iTLS, int iReadTimeoutMSecs, int iWriteTimeoutMSecs,
                    const TRESTConnectionLimits& iLimits, const QByteArray& iReceived = {});

  // The TLS handshake, within the head deadline; false when it failed or took too long.
  bool AcceptTLS();

  bool is_readable() const override;
  bool is_writable() const override;
  ssize_t read(char* oBuffer, size_t iSize) override;
  ssize_t write(const char* iData, size_t iSize) override;
  void get_remote_ip_and_port(std::string& oIP, int& oPort) const override;
  void get_local_ip_and_port(std::string& oIP, int& oPort) const override;
  int socket() const override { return fSocket; }

  // Whether a request starts within iMilliseconds (TLS records already read count); false when
  // iStop() turns true meanwhile or the peer closed.
  bool WaitForRequest(int iMilliseconds, const std::function<bool()>& iStop) const;

  // Bounds the bytes cpp-httplib may read of the next request: iHeadLimit for the request line and
  // headers, then, after EndRequestHead, iBodyLimit for the body as sent (chunk framing included).
  // A read beyond fails, and the connection closes after its response. Starts the head deadline;
  // EndRequestHead starts the body's.
  void BeginRequest(size_t iHeadLimit, size_t iBodyLimit);
  // A body its handler reads itself (TRESTRequestInfo::ReadBody), up to iLimit bytes of content
  // (and chunk framing): set between BeginRequest and EndRequestHead; 0 for every other request.
  void SetStreamedBodyLimit(size_t iLimit, size_t iFramingBytes);
  size_t StreamedBodyLimit() const { return fStreamedBodyLimit; }
  void EndRequestHead();
  // The connection must close after this response: a limit was exceeded or a body was not read
  // whole, so what follows on the connection is no request.
  void SetCloseAfterResponse() { fCloseAfterResponse = true; }
  bool CloseAfterResponse() const { return fCloseAfterResponse; }
  // The handler sent its answer itself (TRESTChunkedResponse): what cpp-httplib writes of the
  // current request's response is dropped, and the connection closes after it.
  void DropResponseWrites() {
    fDropWrites = true;
    fCloseAfterResponse = true;
  }

  // The reason phrase (sanitised) for the status line of the next response head this stream
  // writes; empty keeps the standard phrase.
  void SetPendingReasonPhrase(const QByteArray& iReason) { fPendingReason = iReason; }

  // Whether the current request reached the listener's handler; a response to one that did not is
  // the HTTP library's own (a request it could not parse or route).
  void SetRequestHandled() { fRequestHandled = true; }
  bool RequestHandled() const { return fRequestHandled; }

  // The request line of the current request as received (without its line end), as far as it came.
  const QByteArray& RequestLine() const { return fRequestLine; }

  // The dotted address of a connected socket's peer; empty when unknown.
  static std::string PeerAddress(int iSocket);

  // The stream whose request the calling thread is handling, or null.
  static TRESTSocketStream* Current() { return sCurrent; }

  // Makes the stream the calling thread's current one for the scope's life.
  class TCurrentScope {
  public:
    explicit TCurrentScope(TRESTSocketStream& iStream) : fPrevious(sCurrent) { sCurrent = &iStream; }
    ~TCurrentScope() { sCurrent = fPrevious; }
    TCurrentScope(const TCurrentScope&) = delete;
    TCurrentScope& operator=(const TCurrentScope&) = delete;

  private:
    TRESTSocketStream* fPrevious;
  };

private:
  using TClock = std::chrono::steady_clock;

  bool WaitFor(short iEvents, int iMilliseconds) const;
  bool HasBufferedBytes() const;
  // How long the next read may wait: the read time-out, cut to what the request's deadline leaves;
  // 0 when the deadline has passed.
  int ReadWaitMSecs() const;
  // Runs a TLS operation of the non-blocking session to its end, waiting as OpenSSL asks.
  template <typename TOperation>
  int RunTLS(TOperation iOperation, bool iReading);
  void NoteRequestLine(const char* iData, size_t iSize);
  ssize_t ReadBuffered(char* oBuffer, size_t iSize);
  ssize_t Receive(char* oBuffer, size_t iSize);
  ssize_t WriteAll(const char* iData, size_t iSize);
  ssize_t WriteSome(const char* iData, size_t iSize);

  const int fSocket;
  SSL* const fTLS;
  const int fReadTimeout;
  const int fWriteTimeout;
  const TRESTConnectionLimits fLimits;
  QByteArray fPendingReason;
  QByteArray fRequestLine;
  bool fRequestLineComplete = false;
  // The end of the head's time, or the start of the body with the bytes read of it so far.
  TClock::time_point fHeadDeadline = TClock::time_point::max();
  bool fReadingBody = false;
  TClock::time_point fBodyStart;
  size_t fBodyBytes = 0;
  // cpp-httplib reads request heads byte by byte: they come from here, refilled one receive at a
  // time.
  QByteArray fReceived;
  qsizetype fReceivedRead = 0;
  char fReadBuffer[4096];
  size_t fReadStart = 0;
  size_t fReadEnd = 0;
  size_t fBodyLimit = 0;
  size_t fStreamedBodyLimit = 0;
  // Bytes the current part of the request (head or body) may still read.
  size_t fReadBudget = SIZE_MAX;
  bool fCloseAfterResponse = false;
  bool fDropWrites = false;
  bool fRequestHandled = false;

  static thread_local TRESTSocketStream* sCurrent;
};
