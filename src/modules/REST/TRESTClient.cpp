/*
 * Turns script calls into HTTP requests to one base URL and their JSON replies into storage
 * objects. The verb methods only choose a method name and either parameters or an upload document;
 * PerformRequest then builds the URL and body, sends them and reads the reply. The object keeps
 * just the URL and credentials, all const, and each request makes its own HTTP object, so nothing
 * carries over between calls.
 */
#include "modules/REST/TRESTClient.h"

#include "Classes/Base/Encodings.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Net/TIdHTTPEx.h"

#include <QStringList>
#include <QUrl>

namespace {

// name=value lines as "name=value&…", each side form-encoded; a line without "=" as it stands.
QString RESTClientParameterText(const Ref<IStrings>& iParameters) {
  QStringList pieces;
  for (int i = 0, count = iParameters ? iParameters->GetCount() : 0; i < count; ++i) {
    const QString line = iParameters->GetItem(i);
    // Only the first "=" separates: "a=b=c" gives the name "a" and the value "b=c", whose own "="
    // is left to the encoding.
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    pieces.append(equals < 0 ? line
                             : URLEncodeUTF8(line.left(equals)) + QLatin1Char('=') +
                                   URLEncodeUTF8(line.mid(equals + 1)));
  }
  return pieces.join(QLatin1Char('&'));
}

// Whether a Content-Type names JSON: its media type, without parameters such as the character
// set, in any letter case.
bool RESTClientIsJSON(const QByteArray& iContentType) {
  // "Application/JSON; charset=utf-8" is cut to "application/json" and matches; an empty header
  // gives an empty type and does not.
  return iContentType.split(';').value(0).trimmed().toLower() == "application/json";
}

}  // namespace

const TInstanceObjectClass& TRESTClient::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TRESTClient, TInstanceObject>(QStringLiteral("TRESTClient"), {});
  return info;
}

TRESTClient::TRESTClient(const Ref<IInstanceData>& iInstance, const QString& iURL, const QString& iUser,
                         const QString& iPassword)
    : TInstanceObject(iInstance), fURL(iURL), fUser(iUser), fPassword(iPassword) {}

Ref<IPersistentStorage> TRESTClient::Get(const QString& iDocument, const Ref<IStrings>& iParameters) {
  return PerformRequest(QStringLiteral("GET"), iDocument, {}, iParameters);
}

Ref<IPersistentStorage> TRESTClient::Delete(const QString& iDocument, const Ref<IStrings>& iParameters) {
  return PerformRequest(QStringLiteral("DELETE"), iDocument, {}, iParameters);
}

Ref<IPersistentStorage> TRESTClient::Post(const QString& iDocument, const Ref<IStrings>& iParameters) {
  return PerformRequest(QStringLiteral("POST"), iDocument, {}, iParameters);
}

// With a null iUploadDocument PerformRequest takes its form branch and sends an empty form, not
// JSON.
Ref<IPersistentStorage> TRESTClient::PostJSON(const QString& iDocument,
                                              const Ref<IPersistentStorage>& iUploadDocument) {
  return PerformRequest(QStringLiteral("POST"), iDocument, iUploadDocument, {});
}

Ref<IPersistentStorage> TRESTClient::Put(const QString& iDocument, const Ref<IStrings>& iParameters) {
  return PerformRequest(QStringLiteral("PUT"), iDocument, {}, iParameters);
}

Ref<IPersistentStorage> TRESTClient::PutJSON(const QString& iDocument,
                                             const Ref<IPersistentStorage>& iUploadDocument) {
  return PerformRequest(QStringLiteral("PUT"), iDocument, iUploadDocument, {});
}

Ref<IPersistentStorage> TRESTClient::PerformRequest(const QString& iMethod, const QString& iDocument,
                                                    const Ref<IPersistentStorage>& iUploadDocument,
                                                    const Ref<IStrings>& iParameters) {
  const bool withBody = iMethod == QLatin1String("POST") || iMethod == QLatin1String("PUT");
  // The comparison is case-sensitive, so "get" is refused too, before anything is sent.
  if (!withBody && iMethod != QLatin1String("GET") && iMethod != QLatin1String("DELETE"))
    throw Exception(Translate("Invalid method"));
  const QString text = RESTClientParameterText(iParameters);
  QString target = fURL + iDocument;
  // Parameters "a=1" and "b=2" on the document "/items" end the URL in "/items?a=1&b=2".
  if (!withBody && !text.isEmpty()) target += QLatin1Char('?') + text;
  QUrl url(target);
  // The credentials travel inside the URL. QUrl takes both as plain text and escapes them when
  // FullyEncoded is asked for below, so an "@" in a password becomes "%40" and does not end the
  // user part early.
  if (!fUser.isEmpty()) {
    url.setUserName(fUser);
    url.setPassword(fPassword);
  }

  TIdHTTPEx http(NetSettingsOf(*Instance()));
  // Stays unset for GET and DELETE; POST and PUT always set it, even to an empty text when there
  // are no parameters.
  std::optional<QByteArray> body;
  if (withBody) {
    if (iUploadDocument) {
      http.SetContentType(QStringLiteral("application/json"));
      body = iUploadDocument->AsJSon(true, true).toUtf8();
    } else {
      http.SetContentType(QStringLiteral("application/x-www-form-urlencoded"));
      body = text.toUtf8();
    }
  }
  const QByteArray reply = http.Send(iMethod.toLatin1(), url.toString(QUrl::FullyEncoded), body);
  // Checked before parsing, so an HTML or empty reply without the JSON type gives a null rather
  // than reaching the parser.
  if (!RESTClientIsJSON(http.ResponseHeader("Content-Type"))) return CreatePersistentNull();
  return JSONBytesToPersistentStorage(reply);
}
