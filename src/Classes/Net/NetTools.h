#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The URL as it may appear in logs, errors and thread names: without user name and password and
// with the values of query parameters that look like secrets (token, key, pass, secret, auth)
// replaced by "***".
QString URLForLog(const QString& iURL);

// "application/x-www-form-urlencoded" body of name=value lines: names and values as UTF-8, letters,
// digits and "*-._" kept, space as "+", every other byte as "%XX"; pairs joined by "&". A line
// without "=" is a name with an empty value.
QByteArray EncodeFormFields(const QStringList& iFields);

// The text of a response body in the character set its Content-Type names; without one (or with one
// we do not know), UTF-8, and Windows-1252 when the bytes are not valid UTF-8.
QString DecodeResponseText(const QByteArray& iBody, const QByteArray& iContentType);

// iPort when it is a port number (0 ... 65535, 0 meaning the protocol's default); ENetError otherwise.
int CheckedPortNumber(qint64 iPort);

// The path a server is reached under, as it goes between the port and what follows it: one leading
// "/" and no trailing one, blanks around it dropped; empty, or only slashes, stays empty. "db",
// "/db/" and "/db" all give "/db".
QString NormalizedURLPath(const QString& iPath);
