#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

// An HTTP server that hands one encoded stream to every listener who asks for it (any path): the
// stream's content type, then its bytes until either side ends. The bytes live in one shared ring
// (40,000 bytes); a new listener starts with the newest burst (4,000 bytes) of it, and a listener
// that falls a whole ring behind is dropped: the stream never waits for a listener. Listeners are
// served on the server's own threads ("EncoderStreamServer" accepts).
class TStreamServer {
public:
  explicit TStreamServer(QByteArray iContentType, int iBufferBytes = 40000, int iBurstBytes = 4000);
  ~TStreamServer();
  TStreamServer(const TStreamServer&) = delete;
  TStreamServer& operator=(const TStreamServer&) = delete;

  // Listens on iAddress (empty: every interface) and iPort (0: a free one); false with oError.
  bool Listen(const QString& iAddress, int iPort, QString& oError);
  int Port() const;
  // Adds stream bytes; any thread but a listener's, never waits for one. Always 0 (taken).
  int Push(const char* iData, std::size_t iBytes);
  int ListenerCount() const;
  // Ends every listener and stops listening.
  void Stop();

  struct TImpl;

private:
  std::shared_ptr<TImpl> fImpl;
};
