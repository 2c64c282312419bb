#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>

class QIODevice;

// The answer to one request, filled by the auth manager or the server's owner and sent by the
// server when the handling is over.
struct TRESTResponseInfo {
  int ResponseNo = 200;
  // The reason phrase of the status line; the standard phrase of the status when empty. Sent
  // sanitised (SanitizeReasonPhrase).
  QString ResponseText;
  // Without charset; "text/plain" when empty and there is content.
  QString ContentType;
  // Names the encoding of ContentText and is added to the Content-Type; UTF-8 when empty.
  QString CharSet;
  QString ContentText;
  // Bytes sent as they stand in place of ContentText when not null (a file); the Content-Type then
  // names no charset.
  QByteArray ContentData;
  // An open device whose bytes from its start to its size are sent in place of the other content,
  // read in pieces while the response goes out (a file, never held whole); the Content-Type then
  // names no charset. A device that ends early cuts the connection.
  std::shared_ptr<QIODevice> ContentStream;
  // When not empty, the answer carries a Basic challenge naming this realm.
  QString AuthRealm;
  // Further headers (name, value); values are sent sanitised like the reason phrase.
  QList<QPair<QByteArray, QString>> CustomHeaders;

  // The body bytes: ContentData, or ContentText encoded with CharSet.
  QByteArray ContentBytes() const;
};
