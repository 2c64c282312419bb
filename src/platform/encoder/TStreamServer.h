#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

// An HTTP server that hands one encoded stream to every listener who asks for it with a GET (any
// path): the stream's content type, then its bytes until either side ends. The bytes live in one
// shared ring (40,000 bytes); a new listener starts with the newest burst (4,000 bytes) of it, and a
// listener that falls a whole ring behind (it reads too slowly or not at all) is dropped: the stream
// never waits for a listener. One thread ("EncoderStreamServer") serves every client without ever
// blocking on one: sockets do not block, a request head must come whole within its deadline and
// size, and at most a set number of clients are connected at once (more are refused with 503).
class TStreamServer {
public:
  static constexpr int kDefaultMaxClients = 256;
  static constexpr int kRequestHeadBytes = 8192;
  static constexpr int kRequestHeadMilliseconds = 10000;

  explicit TStreamServer(QByteArray iContentType, int iBufferBytes = 40000, int iBurstBytes = 4000,
                         int iMaxClients = kDefaultMaxClients);
  ~TStreamServer();
  TStreamServer(const TStreamServer&) = delete;
  TStreamServer& operator=(const TStreamServer&) = delete;

  // Listens on iAddress (a name or numeric address; empty: every interface) and iPort (0: a free
  // one; else 1 to 65535); false with oError.
  bool Listen(const QString& iAddress, int iPort, QString& oError);
  int Port() const;
  // Adds stream bytes; any thread, never waits for a listener. Always 0 (taken).
  int Push(const char* iData, std::size_t iBytes);
  // The clients that receive the stream now.
  int ListenerCount() const;
  // Ends every listener and stops listening.
  void Stop();

  struct TImpl;

private:
  std::unique_ptr<TImpl> fImpl;
};
