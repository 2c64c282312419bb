/*
 * Supplies what is particular to an Icecast server: the mount, the address to stream to, the
 * request for the listener count and the reading of its answer. MountPath puts the mount into one
 * form, which both the server address and the listener request use.
 */
#include "modules/Encoder/TIcecastEncoderConnection.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Instance/ModuleAttributes.h"
#include "Classes/Serialization/PersistentFields.h"

#include <QRegularExpression>
#include <QUrl>

const TInstanceObjectClass& TIcecastEncoderConnection::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TIcecastEncoderConnection, TBaseShoutcastEncoderConnection>(
      QStringLiteral("TIcecastEncoderConnection"),
      {ClassIDAttribute(QStringLiteral("Icecast")), ClassDescriptionAttribute(QStringLiteral("Icecast")),
       PersistentFieldsAttribute({PersistentString(&TIcecastEncoderConnection::fMount, QStringLiteral("Mount"))})});
  return info;
}

TIcecastEncoderConnection::TIcecastEncoderConnection(const Ref<IInstanceData>& iInstance)
    : TBaseShoutcastEncoderConnection(iInstance) {
  // The defaults come first, so they cannot replace the MP3 format set after them.
  ApplyFieldDefaults(ClassInfo());
  SetAudioFormat(sfMP3);
}

TIcecastEncoderConnection::~TIcecastEncoderConnection() {
  // Done here while this class's part still exists; from the base destructor, virtual calls would
  // no longer reach the overrides here, and fMount would be gone.
  StopThreads();
}

TBassStreamingFormats TIcecastEncoderConnection::GetAllowedAudioFormats() {
  return TBassStreamingFormats::AllValues();
}

// "live" becomes "/live", while "/live" stays as it is.
QString TIcecastEncoderConnection::MountPath() {
  TReadGuard guard(*this);
  return fMount.startsWith(u'/') ? fMount : u'/' + fMount;
}

QString TIcecastEncoderConnection::GetServerAddress() {
  return FormatText(QStringLiteral("%s:%d%s"), {GetHostname(), GetPort(), MountPath()});
}

TListenersRequest TIcecastEncoderConnection::GetListenersURL() {
  // MountPath takes the read lock again under this guard, so the lock must allow nested reads.
  TReadGuard guard(*this);
  // The mount is escaped because it travels as a query value: "/live" is sent as "%2Flive". An
  // empty user name is replaced by "source".
  return {FormatText(QStringLiteral("http://%s:%d/admin/listclients"), {BareHost(), GetPort()}) +
              QStringLiteral("?mount=") + QString::fromLatin1(QUrl::toPercentEncoding(MountPath())),
          User().isEmpty() ? QStringLiteral("source") : User(), Password()};
}

// Takes the first match, in any letter case: "<listeners>12</listeners>" gives 12. An answer
// without the node throws, so it is not mistaken for zero listeners.
int TIcecastEncoderConnection::ParseListeners(const QString& iResponse) {
  static const QRegularExpression listeners(QStringLiteral("<Listeners>(\\d+)</Listeners>"),
                                            QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch match = listeners.match(iResponse);
  if (!match.hasMatch())
    throw Exception(FormatText(QStringLiteral("Cannot find Listeners node in XML: %s"), {iResponse}));
  return match.captured(1).toInt();
}

TEncoderConnectionCharset TIcecastEncoderConnection::GetDefaultCharset() {
  // Follows the current audio format, so a new connection, set to MP3, starts with eccsLatin1.
  const TBassStreamingFormat format = GetAudioFormat();
  return format == sfOggVorbis || format == sfOpus ? eccsUTF8 : eccsLatin1;
}
