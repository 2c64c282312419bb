#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/Formats/IStrings.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <cstddef>
#include <functional>

class TRESTChunkedResponse;

// How reading a streamed request body (TRESTRequestInfo::ReadBody) ended.
enum TRESTBodyRead {
  brComplete,
  // Beyond the limit the owner set for the request.
  brTooLarge,
  // The connection failed or closed, or the body arrived too slowly.
  brCutShort,
  // The sink asked to stop.
  brStopped,
};

// Receives a piece of a streamed request body; false stops the reading.
using TRESTBodySink = std::function<bool(const char* iData, std::size_t iLength)>;

// One HTTP request as the REST servers, the auth manager and their owners see it. Filled by the
// server on the connection's thread; owned by that thread while the request is handled.
struct TRESTRequestInfo {
  // As sent, letter case kept.
  QString Method;
  // The path, percent-decoded, without the query.
  QString Document;
  // The query string as sent, without "?".
  QByteArray Query;
  // The whole body; empty for a body the owner reads itself (ReadBody).
  QByteArray Body;
  // Set for a request whose body its owner reads itself (TBaseRESTServer::SetStreamedBodyLimit):
  // hands the body to the sink in pieces as they arrive. Callable once, while the request is
  // handled; a body left unread is discarded before the response.
  std::function<TRESTBodyRead(const TRESTBodySink& iSink)> ReadBody;
  // Where the handler may send a 200 answer in pieces while it makes it, for a body too long to be
  // held whole; owned by the server, valid while the request is handled; null where the server
  // offers none (requests made outside a connection).
  TRESTChunkedResponse* ChunkedResponse = nullptr;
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

// Decides, once a request's head is read (method, path, query and headers; no parameters or
// credentials yet), whether its owner reads the body itself: the most bytes it may take as sent,
// or 0 to have it read whole under the server's general limit first.
using TRESTStreamedBodyLimit = std::function<std::size_t(const TRESTRequestInfo& iRequest)>;
