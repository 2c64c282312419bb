/*
 * Turns one database call into one HTTP request and its reply into a JSON value. A caller builds
 * the base URL with DBClientBaseURL, picks a path, which for a stored file comes from
 * DBClientFilePath, and gives both with its parameter lines to PerformDBClientRequest. That
 * function sends the lines as a query for GET and DELETE and as form fields for POST and PUT.
 * Nothing is kept between calls.
 */
#include "modules/DBClient/DBClientWire.h"

#include "DB/EDBBackendException.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Net/ENetError.h"
#include "Classes/Net/NetTools.h"
#include "Classes/Net/TIdHTTPExWithProgress.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

namespace {

// The blank is exempted from the percent-encoding so that it can become "+" afterwards; a real "+"
// is already "%2B" by then. So "a b+c" gives "a+b%2Bc".
QByteArray EncodeQueryText(const QString& iText) {
  QByteArray encoded = QUrl::toPercentEncoding(iText, "!'()*~ ");
  encoded.replace(' ', '+');
  return encoded;
}

}  // namespace

QString DBClientBaseURL(const QString& iHost, int iPort, const QString& iPath, bool iUseSSL, const QString& iToken) {
  QUrl url(QString::asprintf("http://%s:%d%s/api/v%d", qUtf8Printable(iHost), iPort,
                             qUtf8Printable(NormalizedURLPath(iPath)), 1));
  url.setUserName(QString::fromLatin1(TIdHTTPEx::kBearerUserName));
  // Base64 text may contain "/", which the fully encoded output below escapes so that it cannot
  // end the host part early.
  url.setPassword(QString::fromLatin1(iToken.toLatin1().toBase64()));
  if (iUseSSL) url.setScheme(QStringLiteral("https"));
  return url.toString(QUrl::FullyEncoded);
}

QByteArray EncodeDBQueryParameters(const Ref<IStrings>& iLines) {
  QList<QByteArray> pieces;
  for (int i = 0; iLines && i < iLines->GetCount(); ++i) {
    const QString line = iLines->GetItem(i);
    // Only the first "=" separates: "a=b=c" becomes "a=b%3Dc".
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    pieces.append(equals < 0 ? line.toUtf8()
                             : EncodeQueryText(line.left(equals)) + '=' + EncodeQueryText(line.mid(equals + 1)));
  }
  return pieces.join('&');
}

// oPath is written only on a match. For the ID "X", "dbserver:X:Music:a\b c.mp3" gives
// "/storages/Music/files/a/b%20c.mp3": backslashes become slashes, and slashes stay unencoded.
bool DBClientFilePath(const QString& iDatabaseID, const QString& iFilename, QString& oPath) {
  // The storage is the text up to the next colon: a colon in the path belongs to the path.
  const QRegularExpression pattern(QStringLiteral("^dbserver:%1:(\\S+?):(.*)$")
                                       .arg(QRegularExpression::escape(iDatabaseID)),
                                   QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpressionMatch match = pattern.match(iFilename);
  if (!match.hasMatch()) return false;
  QString path = match.captured(2);
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // Both values go into one arg call: with two chained calls, a "%20" in the encoded storage name
  // would be taken for a place marker by the second.
  oPath = QStringLiteral("/storages/%1/files/%2")
              .arg(QString::fromLatin1(QUrl::toPercentEncoding(match.captured(1))),
                   QString::fromLatin1(QUrl::toPercentEncoding(path, "/")));
  return true;
}

Ref<IPersistentStorage> PerformDBClientRequest(const QString& iBaseURL, const QString& iMethod, const QString& iPath,
                                               const Ref<IStrings>& iParameters,
                                               const Ref<IPersistentStorage>& iDocument,
                                               const Ref<IProgressIndicator>& iProgress, int iReadTimeout) {
  const bool inQuery = iMethod == QLatin1String("GET") || iMethod == QLatin1String("DELETE");
  const bool inForm = iMethod == QLatin1String("POST") || iMethod == QLatin1String("PUT");
  if (!inQuery && !inForm) throw Exception(Translate("Invalid method"));
  TIdHTTPExWithProgress http(iProgress, iProgress, true, iReadTimeout);
  QString url = iBaseURL + iPath;
  QByteArray reply;
  try {
    if (inQuery) {
      if (const QByteArray query = EncodeDBQueryParameters(iParameters); !query.isEmpty())
        url += QLatin1Char('?') + QString::fromLatin1(query);
      reply = http.Send(iMethod.toLatin1(), url, std::nullopt);
    } else {
      QStringList fields;
      for (int i = 0; iParameters && i < iParameters->GetCount(); ++i) fields.append(iParameters->GetItem(i));
      if (iDocument) fields.append(QStringLiteral("$doc=") + iDocument->AsJSon(false, true));
      http.SetContentType(QStringLiteral("application/x-www-form-urlencoded"));
      reply = http.Send(iMethod.toLatin1(), url, EncodeFormFields(fields));
    }
  } catch (const EHTTPProtocolError& error) {
    throw EDBBackendException(error.StatusCode(), QString::fromUtf8(http.ErrorBody()), error.Message());
  }
  // A blank or unparsable reply becomes a null value rather than an error, so callers test GetType
  // before they use the answer.
  if (reply.trimmed().isEmpty()) return CreatePersistentNull();
  try {
    return JSONBytesToPersistentStorage(reply);
  } catch (const Exception&) {
    return CreatePersistentNull();
  }
}
