/*
 * Helpers for the text that goes into and comes out of network requests: masking URLs for logs,
 * encoding form bodies, decoding responses, and checking ports and paths. They keep no state
 * between calls, and CheckedPortNumber is the one here that reports bad input with an exception.
 */
#include "Classes/Net/NetTools.h"

#include "Classes/Net/ENetError.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"

#include <QStringConverter>
#include <QStringDecoder>
#include <QUrl>
#include <QUrlQuery>

namespace {

// Matches parts of names in any case, so "API_Key" is masked, and so is a harmless "monkey".
bool NetToolsIsSecretName(const QString& iName) {
  static const char* const secretParts[] = {"token", "key", "pass", "secret", "auth"};
  const QString name = iName.toLower();
  for (const char* part : secretParts)
    if (name.contains(QLatin1String(part))) return true;
  return false;
}

void NetToolsAppendFormPart(QByteArray& ioBody, const QString& iText) {
  static const char hexDigits[] = "0123456789ABCDEF";
  for (const char c : iText.toUtf8()) {
    // The unsigned value keeps the shift below within the table for bytes above 127: "é" is C3 A9
    // in UTF-8 and becomes "%C3%A9".
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
        byte == '*' || byte == '-' || byte == '.' || byte == '_') {
      ioBody += c;
    } else if (byte == ' ') {
      ioBody += '+';
    } else {
      ioBody += '%';
      ioBody += hexDigits[byte >> 4];
      ioBody += hexDigits[byte & 0x0F];
    }
  }
}

// The first charset parameter wins, without its quotes: text/html; charset="utf-8" gives utf-8.
// Empty when there is none.
QByteArray NetToolsCharset(const QByteArray& iContentType) {
  for (const QByteArray& parameter : iContentType.split(';')) {
    const QByteArray trimmed = parameter.trimmed();
    if (trimmed.toLower().startsWith("charset=")) {
      QByteArray value = trimmed.mid(8).trimmed();
      if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
        value = value.mid(1, value.size() - 2);
      return value;
    }
  }
  return {};
}

}  // namespace

QString URLForLog(const QString& iURL) {
  QUrl url(iURL);
  // Nothing of an invalid URL is echoed, because its password could not be located and removed.
  if (!url.isValid()) return QStringLiteral("(invalid URL)");
  url.setUserInfo({});
  if (url.hasQuery()) {
    QUrlQuery query(url);
    auto items = query.queryItems(QUrl::FullyEncoded);
    for (auto& item : items)
      if (NetToolsIsSecretName(item.first)) item.second = QStringLiteral("***");
    query.setQueryItems(items);
    url.setQuery(query);
  }
  return url.toString(QUrl::FullyEncoded);
}

QByteArray EncodeFormFields(const QStringList& iFields) {
  QByteArray body;
  for (const QString& field : iFields) {
    if (!body.isEmpty()) body += '&';
    // Only the first "=" separates, later ones belong to the value: "a b=c=d" becomes "a+b=c%3Dd".
    const qsizetype equals = field.indexOf(QLatin1Char('='));
    NetToolsAppendFormPart(body, equals < 0 ? field : field.left(equals));
    body += '=';
    if (equals >= 0) NetToolsAppendFormPart(body, field.mid(equals + 1));
  }
  return body;
}

QString DecodeResponseText(const QByteArray& iBody, const QByteArray& iContentType) {
  const QByteArray charset = NetToolsCharset(iContentType);
  if (!charset.isEmpty()) {
    QStringDecoder decoder(charset.constData());
    if (decoder.isValid()) return decoder.decode(iBody);
  }
  // Stateless makes a sequence cut off at the end count as an error instead of being held back for
  // more input.
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  // The conversion to QString runs the decoder, so hasError means something only after this line.
  QString text = utf8.decode(iBody);
  if (!utf8.hasError()) return text;
  QStringDecoder windows1252("windows-1252");
  return windows1252.isValid() ? QString(windows1252.decode(iBody)) : QString::fromLatin1(iBody);
}

int CheckedPortNumber(qint64 iPort) {
  if (iPort < 0 || iPort > 65535)
    throw ENetError(FormatText(Translate("Port number out of range: %d"), {iPort}));
  return static_cast<int>(iPort);
}

QString NormalizedURLPath(const QString& iPath) {
  QString path = iPath.trimmed();
  qsizetype first = 0;
  while (first < path.size() && path[first] == QLatin1Char('/')) ++first;
  // The end stops at first, so "/" leaves nothing, while "//a/b//" keeps "a/b" and returns "/a/b".
  qsizetype end = path.size();
  while (end > first && path[end - 1] == QLatin1Char('/')) --end;
  path = path.mid(first, end - first);
  return path.isEmpty() ? QString() : QLatin1Char('/') + path;
}
