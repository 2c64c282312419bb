/*
 * Describes a Shoutcast connection whose behaviour turns on one stored setting, the stream ID.
 * With an ID set, the address and the listeners request both name the stream and the default
 * charset is UTF-8; with an empty one they leave it out and the charset is Latin1. GetListenersURL
 * asks for the server's XML status page, and ParseListeners takes the count from such a reply.
 */
#include "modules/Encoder/TShoutcastEncoderConnection.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Instance/ModuleAttributes.h"
#include "Classes/Serialization/PersistentFields.h"

#include <QRegularExpression>
#include <QUrl>

const TInstanceObjectClass& TShoutcastEncoderConnection::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TShoutcastEncoderConnection, TBaseShoutcastEncoderConnection>(
          QStringLiteral("TShoutcastEncoderConnection"),
          {ClassIDAttribute(QStringLiteral("Shoutcast")), ClassDescriptionAttribute(QStringLiteral("Shoutcast")),
           PersistentFieldsAttribute(
               {PersistentString(&TShoutcastEncoderConnection::fStreamID, QStringLiteral("StreamID"))})});
  return info;
}

TShoutcastEncoderConnection::TShoutcastEncoderConnection(const Ref<IInstanceData>& iInstance)
    : TBaseShoutcastEncoderConnection(iInstance) {
  ApplyFieldDefaults(ClassInfo());
}

TShoutcastEncoderConnection::~TShoutcastEncoderConnection() {
  // Must run in this class: once this body ends, fStreamID is destroyed and virtual calls no
  // longer reach the overrides here.
  StopThreads();
}

TBassStreamingFormats TShoutcastEncoderConnection::GetAllowedAudioFormats() {
  return TBassStreamingFormats{sfMP3, sfCustom};
}

QString TShoutcastEncoderConnection::GetServerAddress() {
  TReadGuard guard(*this);
  // With host "radio", port 8000 and ID "2" the result is "radio:8000,2"; without the ID it is
  // "radio:8000".
  if (fStreamID.isEmpty()) return FormatText(QStringLiteral("%s:%d"), {GetHostname(), GetPort()});
  return FormatText(QStringLiteral("%s:%d,%s"), {GetHostname(), GetPort(), fStreamID});
}

TListenersRequest TShoutcastEncoderConnection::GetListenersURL() {
  TReadGuard guard(*this);
  // The password is percent-encoded so that its own characters cannot split the query: "a&b" is
  // sent as "a%26b".
  QString url = FormatText(QStringLiteral("http://%s:%d/admin.cgi?pass=%s&mode=viewxml"),
                           {BareHost(), GetPort(), QString::fromLatin1(QUrl::toPercentEncoding(Password()))});
  if (!fStreamID.isEmpty()) url += QStringLiteral("&sid=") + fStreamID;
  return {url, QString(), QString()};
}

int TShoutcastEncoderConnection::ParseListeners(const QString& iResponse) {
  static const QRegularExpression listeners(QStringLiteral("<CURRENTLISTENERS>(\\d+)</CURRENTLISTENERS>"),
                                            QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch match = listeners.match(iResponse);
  // A reply without the node is an error, not zero listeners.
  if (!match.hasMatch())
    throw Exception(FormatText(QStringLiteral("Cannot find CURRENTLISTENERS node in XML: %s"), {iResponse}));
  return match.captured(1).toInt();
}

TEncoderConnectionCharset TShoutcastEncoderConnection::GetDefaultCharset() {
  return GetStreamID().isEmpty() ? eccsLatin1 : eccsUTF8;
}
