#pragma once

#include <QByteArray>
#include <QString>

#include <httplib.h>

// An answer of status 200 whose body goes out in chunks while its handler still makes it, so that
// a long body (the whole item list of a library) is never held whole and a client that reads
// slowly holds back its handler, not the server's memory. The head goes out with the first piece
// and closes the connection after the answer. Once a piece is sent the handler's own response is
// not sent: the listener ends the body when the handler answers with a 2xx status and cuts the
// connection otherwise, so that a failure halfway is never taken for a whole answer. Used by the
// connection's thread only.
class TRESTChunkedResponse {
public:
  // iServerSoftware is the Server header, already sanitised.
  TRESTChunkedResponse(httplib::Stream& ioStream, const QByteArray& iServerSoftware);

  // The Content-Type of the head; "application/octet-stream" when empty. Set before the first piece.
  void SetContentType(const QByteArray& iContentType) { fContentType = iContentType; }
  // Sends a piece (the head first when it is the first); empty pieces are not sent (an empty chunk
  // would end the body). False when the client is gone or too slow to take it in the write time-out.
  bool Send(const QByteArray& iPiece);
  bool Started() const { return fStarted; }
  // The last chunk, which tells the client that the body is whole.
  bool Finish();

private:
  bool WriteAll(const QByteArray& iData);

  httplib::Stream& fStream;
  const QByteArray fServerSoftware;
  QByteArray fContentType;
  bool fStarted = false;
  bool fFailed = false;
};
