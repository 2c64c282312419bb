#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/Formats/IStrings.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// One HTTP request as the REST servers, the auth manager and their owners see it. Filled by the
// server on the connection's thread; owned by that thread while the request is handled.
struct TRESTRequestInfo {
  // As sent, letter case kept.
  QString Method;
  // The path, percent-decoded, without the query.
  QString Document;
  // The query string as sent, without "?".
  QByteArray Query;
  QByteArray Body;
  // The first line of the request.
  QString RequestLine;
  QString RemoteIP;
  int LocalPort = 0;
  QList<QPair<QByteArray, QByteArray>> Headers;
  // The decoded parameter lines (ParseRequestParams).
  Ref<IStrings> Params;
  // The credentials of the Authorization header: a Basic user name and password, or the user name
  // "$$$BEARER$$$" with the token as password; both empty without credentials.
  QString AuthUsername;
  QString AuthPassword;

  // The first header of that name (letter case ignored); empty when missing.
  QByteArray Header(const QByteArray& iName) const;
  QByteArray ContentType() const { return Header("Content-Type"); }
  QString UserAgent() const { return QString::fromUtf8(Header("User-Agent")); }
  // The parameter of that name ("name=value" line); empty when missing.
  QString Param(const QString& iName) const;
};
