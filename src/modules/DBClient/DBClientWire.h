#pragma once

#include "Classes/Base/Ref.h"

#include <QByteArray>
#include <QString>

class IPersistentStorage;
class IProgressIndicator;
class IStrings;

// The client's side of the database protocol over HTTP (see docs/DATABASE.md, "The database
// server").

// The base URL of a served database: "http[s]://host:port<path>/api/v1" (the path as
// NormalizedURLPath gives it, so "db" and "/db/" work as "/db" does), with the token as the
// password of the user "___BEARER___" (Base64 of its 8-bit characters), which the HTTP client sends
// as "Authorization: Bearer" and never as part of the URL.
QString DBClientBaseURL(const QString& iHost, int iPort, const QString& iPath, bool iUseSSL, const QString& iToken);

// The query of a GET or DELETE: each "name=value" line with name and value percent-encoded (UTF-8;
// letters, digits and !'()*-._~ kept, a blank as "+"), a line without "=" as it stands, joined by "&".
QByteArray EncodeDBQueryParameters(const Ref<IStrings>& iLines);

// The storage path of a "dbserver:" file name of the database ("dbserver:<database ID>:<storage>:
// <path>"): "/storages/<storage>/files/<path percent-encoded>"; false for other names.
bool DBClientFilePath(const QString& iDatabaseID, const QString& iFilename, QString& oPath);

// One request: iMethod ("GET", "DELETE", "POST", "PUT"; others raise "Invalid method") of iPath
// below the base URL with the parameter lines and, for POST and PUT, the document as the form
// field "$doc". The reply's JSON value; null for an empty body or one that is no JSON. An error
// status raises EDBBackendException (status, reply body, status line); transport failures raise
// as the HTTP client does.
Ref<IPersistentStorage> PerformDBClientRequest(const QString& iBaseURL, const QString& iMethod, const QString& iPath,
                                               const Ref<IStrings>& iParameters,
                                               const Ref<IPersistentStorage>& iDocument,
                                               const Ref<IProgressIndicator>& iProgress, int iReadTimeout);
