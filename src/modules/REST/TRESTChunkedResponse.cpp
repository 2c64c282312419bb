/*
 * Frames a handler's pieces as an HTTP/1.1 chunked body: Send puts the head before the first
 * chunk, Finish ends the body, and both write through WriteAll, whose failure flag is final.
 */
#include "modules/REST/TRESTChunkedResponse.h"

TRESTChunkedResponse::TRESTChunkedResponse(httplib::Stream& ioStream, const QByteArray& iServerSoftware)
    : fStream(ioStream), fServerSoftware(iServerSoftware) {}

bool TRESTChunkedResponse::WriteAll(const QByteArray& iData) {
  qsizetype written = 0;
  while (!fFailed && written < iData.size()) {
    const ssize_t result = fStream.write(iData.constData() + written, static_cast<size_t>(iData.size() - written));
    // A result of 0 fails too, or the loop could spin forever.
    if (result <= 0)
      fFailed = true;
    else
      written += result;
  }
  return !fFailed;
}

bool TRESTChunkedResponse::Send(const QByteArray& iPiece) {
  if (iPiece.isEmpty()) return !fFailed;
  QByteArray data;
  if (!fStarted) {
    // Set before writing, so a failed head still counts as started.
    fStarted = true;
    data = "HTTP/1.1 200 OK\r\nServer: " + fServerSoftware + "\r\nContent-Type: " +
           (fContentType.isEmpty() ? QByteArray("application/octet-stream") : fContentType) +
           "\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
  }
  // The size is hexadecimal: 26 bytes give "1a".
  data += QByteArray::number(iPiece.size(), 16) + "\r\n" + iPiece + "\r\n";
  return WriteAll(data);
}

bool TRESTChunkedResponse::Finish() {
  return fStarted && WriteAll("0\r\n\r\n");
}
