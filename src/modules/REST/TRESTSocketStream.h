#pragma once

#include <QByteArray>

#include <cstdint>

#include <httplib.h>

// The byte stream of one accepted connection, plain or TLS, with the server's time-outs. It is the
// seam where a response's status line gets the reason phrase the handler chose: cpp-httplib itself
// always writes the standard phrase. Used by the connection's thread only.
class TRESTSocketStream : public httplib::Stream {
public:
  // iTLS is an accepted TLS session on iSocket, or null for plain HTTP; neither is owned.
  TRESTSocketStream(int iSocket, SSL* iTLS, int iReadTimeoutMSecs, int iWriteTimeoutMSecs);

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
  // A read beyond fails, and the connection closes after its response.
  void BeginRequest(size_t iHeadLimit, size_t iBodyLimit);
  void EndRequestHead();
  // The connection must close after this response: a limit was exceeded or a body was not read
  // whole, so what follows on the connection is no request.
  void SetCloseAfterResponse() { fCloseAfterResponse = true; }
  bool CloseAfterResponse() const { return fCloseAfterResponse; }

  // The reason phrase (sanitised) for the status line of the next response head this stream
  // writes; empty keeps the standard phrase.
  void SetPendingReasonPhrase(const QByteArray& iReason) { fPendingReason = iReason; }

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
  bool WaitFor(short iEvents, int iMilliseconds) const;
  ssize_t ReadBuffered(char* oBuffer, size_t iSize);
  ssize_t Receive(char* oBuffer, size_t iSize);
  ssize_t WriteAll(const char* iData, size_t iSize);
  ssize_t WriteSome(const char* iData, size_t iSize);

  const int fSocket;
  SSL* const fTLS;
  const int fReadTimeout;
  const int fWriteTimeout;
  QByteArray fPendingReason;
  // cpp-httplib reads request heads byte by byte: they come from here, refilled one receive at a
  // time.
  char fReadBuffer[4096];
  size_t fReadStart = 0;
  size_t fReadEnd = 0;
  size_t fBodyLimit = 0;
  // Bytes the current part of the request (head or body) may still read.
  size_t fReadBudget = SIZE_MAX;
  bool fCloseAfterResponse = false;

  static thread_local TRESTSocketStream* sCurrent;
};
