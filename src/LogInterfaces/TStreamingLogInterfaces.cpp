/*
 * Sends the title of the starting item to a streaming server. The base class expands the title
 * when the item starts, then either calls SendTitle directly or posts the text as a delayed
 * message to its own queue, from which DoProcessMessage calls SendTitle later. The two subclasses
 * supply SendTitle, each with the administration address and text encoding of its server type.
 * Since the wait is already over by then, their requests carry no delay.
 */
#include "LogInterfaces/TStreamingLogInterfaces.h"

#include "LogInterfaces/LogNetSettings.h"
#include "LogInterfaces/LogTextEncoding.h"
#include "Playlist/TPlaylistTemplateItem.h"
#include "Classes/Base/Encodings.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Net/NetTools.h"
#include "Classes/Net/TIdHTTPEx.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/IMessageDispatcher.h"
#include "Classes/Objects/TBaseMessage.h"
#include "Classes/Objects/TDefaultMessageQueue.h"
#include "Classes/Serialization/PersistentFields.h"

#include <QUrl>

namespace {

// Posting and processing compare this same text; a message of another type does not lead to a
// title update.
const QString kTitleUpdateMessage = QStringLiteral("TITLEUPDATE");

}  // namespace

const TInstanceObjectClass& TBaseStreamingLogInterface::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBaseStreamingLogInterface, TBaseLogInterface>(
      QStringLiteral("TBaseStreamingLogInterface"),
      {PersistentFieldsAttribute({PersistentString(&TBaseStreamingLogInterface::fURL, "URL"),
                                  PersistentPassword(&TBaseStreamingLogInterface::fPassword, "Password"),
                                  PersistentString(&TBaseStreamingLogInterface::fLogFormat, "LogFormat")})});
  return info;
}

TBaseStreamingLogInterface::TBaseStreamingLogInterface(const Ref<IInstanceData>& iInstance)
    : TBaseLogInterface(iInstance) {
  ApplyFieldDefaults(ClassInfo());
}

QString TBaseStreamingLogInterface::DoGetCaption() {
  const QString url = ReadLocked(fURL);
  return FormatText(QStringLiteral("%s - %s"), {GetObjectClassDescription(), url.isEmpty() ? url : URLForLog(url)});
}

// The title is expanded before any waiting, so a delayed update still shows the item and time of
// its own start, even if another item has begun meanwhile.
void TBaseStreamingLogInterface::DoStartLog(const Ref<IPlaylist>& iPlaylist, std::uint8_t,
                                            const QString& iUniqueID) {
  const QString title = ExpandLogTemplate(fLogFormat, Instance(), TemplateItemListOf(iPlaylist), iUniqueID, 0,
                                          Instance()->FakeNow());
  const int delay = GetDelayMilliseconds();
  // Handling zero and negative delays here also protects the unsigned cast below, where -1 would
  // turn into 4294967295 ms.
  if (delay <= 0) {
    SendTitle(title);
    return;
  }
  Instance()->GetMessageDispatcher()->PostMessageDelayed(
      GetMessageHandle(), static_cast<std::uint32_t>(delay),
      MakeRef<TBaseMessage>(kTitleUpdateMessage, QVariantList{title}, GetObjectID()));
}

// ClassType() is virtual, so the queue is named after the concrete class, such as
// "TIcecast2LogInterface".
std::unique_ptr<TMessageQueue> TBaseStreamingLogInterface::CreateMessageQueue() {
  return std::make_unique<TDefaultMessageQueue>(Instance(), false, ClassType().Name());
}

// The base class sees each message first; after that, title updates are picked out by type, with
// the title as data entry 0, just as DoStartLog packed it.
void TBaseStreamingLogInterface::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TBaseLogInterface::DoProcessMessage(iMessage);
  if (iMessage->GetMessageType() == kTitleUpdateMessage) SendTitle(iMessage->GetData(0).toString());
}

const TInstanceObjectClass& TShoutcastLogInterface::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TShoutcastLogInterface, TBaseStreamingLogInterface>(
      QStringLiteral("TShoutcastLogInterface"),
      {ClassIDAttribute(QStringLiteral("Shoutcast")), ClassDescriptionAttribute(QStringLiteral("Shoutcast"))});
  return info;
}

void TShoutcastLogInterface::SendTitle(const QString& iTitle) {
  QUrl url(fURL);
  url.setPath(QStringLiteral("/admin.cgi"));
  url.setQuery(QStringLiteral("mode=updinfo&pass=%1&song=%2")
                   .arg(URLEncodeLogText(fPassword, false), URLEncodeLogText(iTitle, false)),
               QUrl::TolerantMode);
  TIdHTTPEx::GetAsync(LogNetSettings(Instance()), url.toString(QUrl::FullyEncoded));
}

const TInstanceObjectClass& TIcecast2LogInterface::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TIcecast2LogInterface, TBaseStreamingLogInterface>(
      QStringLiteral("TIcecast2LogInterface"),
      {ClassIDAttribute(QStringLiteral("Icecast2")), ClassDescriptionAttribute(QStringLiteral("Icecast2")),
       PersistentFieldsAttribute({PersistentString(&TIcecast2LogInterface::fMount, "Mount"),
                                  PersistentString(&TIcecast2LogInterface::fUser, "User")})});
  return info;
}

// The base constructor applies the defaults of its own ClassInfo(), which does not list fMount and
// fUser, so this class needs a second call with its own.
TIcecast2LogInterface::TIcecast2LogInterface(const Ref<IInstanceData>& iInstance)
    : TBaseStreamingLogInterface(iInstance) {
  ApplyFieldDefaults(ClassInfo());
}

void TIcecast2LogInterface::SendTitle(const QString& iTitle) {
  // "URL" is written without a trailing slash: the path is appended as text.
  QUrl url(fURL + QStringLiteral("/admin/metadata"));
  if (!fUser.isEmpty()) url.setUserName(fUser);
  if (!fPassword.isEmpty()) url.setPassword(fPassword);
  // The mount is sent with a leading slash however it was entered: "live" and "/live" both give
  // "/live", and an empty mount gives "/".
  const QString mount = fMount.startsWith(u'/') ? fMount : u'/' + fMount;
  url.setQuery(QStringLiteral("charset=UTF-8&mode=updinfo&mount=%1&song=%2")
                   .arg(URLEncodeBytes(mount.toUtf8()), URLEncodeBytes(iTitle.toUtf8())),
               QUrl::TolerantMode);
  TIdHTTPEx::GetAsync(LogNetSettings(Instance()), url.toString(QUrl::FullyEncoded));
}
