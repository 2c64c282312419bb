/*
 * Reports the item that goes on air to two now-playing services, each in its own request format.
 * Both classes act on the start event alone: they take the first entry of the playlist passed in,
 * build the request from it and their stored account fields, and hand it to an asynchronous HTTP
 * call with the configured delay. An event without an item sends nothing. TTuneInLogInterface puts
 * title and artist straight into a query, whereas TRadioplayerLogInterface expands templates for
 * them and posts a list of fields.
 */
#include "LogInterfaces/TNowPlayingServiceLogInterfaces.h"

#include "LogInterfaces/LogNetSettings.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/TPlaylistTemplateItem.h"
#include "Classes/Base/Encodings.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/LocalTime.h"
#include "Classes/Base/TClock.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/InstanceConfigKeys.h"
#include "Classes/Net/TIdHTTPEx.h"
#include "Classes/Serialization/PersistentFields.h"
#include "Classes/Tools/TextTemplates.h"

#include <QUrl>

#include <cmath>

namespace {

const QString kTuneInHost = QStringLiteral("air.radiotime.com");

// A key of the main configuration's options that no dialog shows.
QString HiddenOption(const Ref<IInstanceData>& iInstance, const QString& iKey, const QString& iDefault) {
  // Without a configuration object the default is returned, so a request still gets its host or
  // scheme.
  const Ref<IConfiguration> config = iInstance->GetConfig();
  return config ? config->ReadString(kInstanceCategory, kInstanceOptionsSection, iKey, iDefault) : iDefault;
}

// Escapes the UTF-8 bytes and not the characters, so "é" becomes the two escapes "%C3%A9".
QString URLEncodeUTF8Bytes(const QString& iText) {
  return URLEncodeBytes(iText.toUtf8());
}

// The logged item: entry 0 of the item playlist.
Ref<IPlaylistItem> LoggedItem(const Ref<IPlaylist>& iPlaylist) {
  // A null or empty playlist gives a null reference, which both callers test before they use the
  // item.
  return iPlaylist && iPlaylist->GetCount() > 0 ? iPlaylist->GetItem(0) : Ref<IPlaylistItem>();
}

}  // namespace

const TInstanceObjectClass& TTuneInLogInterface::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TTuneInLogInterface, TBaseLogInterface>(
      QStringLiteral("TTuneInLogInterface"),
      {ClassIDAttribute(QStringLiteral("TuneIn")), ClassDescriptionAttribute(QStringLiteral("TuneIn AIR API")),
       PersistentFieldsAttribute({PersistentString(&TTuneInLogInterface::fPartnerID, "PartnerID"),
                                  PersistentString(&TTuneInLogInterface::fPartnerKey, "PartnerKey"),
                                  PersistentString(&TTuneInLogInterface::fStationID, "StationID")})});
  return info;
}

TTuneInLogInterface::TTuneInLogInterface(const Ref<IInstanceData>& iInstance) : TBaseLogInterface(iInstance) {
  ApplyFieldDefaults(ClassInfo());
}

void TTuneInLogInterface::DoStartLog(const Ref<IPlaylist>& iPlaylist, std::uint8_t, const QString&) {
  const Ref<IPlaylistItem> item = LoggedItem(iPlaylist);
  if (!item) return;
  // One arg call with all the values fills the markers in a single pass. Chained calls would
  // search the inserted text again and could take an escape such as "%20" for a place marker.
  QString query = QStringLiteral("partnerId=%1&partnerKey=%2&id=%3&title=%4&artist=%5&album=%6")
                      .arg(URLEncodeUTF8Bytes(fPartnerID), URLEncodeUTF8Bytes(fPartnerKey),
                           URLEncodeUTF8Bytes(fStationID), URLEncodeUTF8Bytes(item->GetTitle()),
                           URLEncodeUTF8Bytes(item->GetArtist()),
                           URLEncodeUTF8Bytes(TemplateItemOf(item)->GetAttribute(QStringLiteral("Album"))));
  if (item->GetItemType() != pitMusic) query += QStringLiteral("&commercial=true");
  QUrl url;
  url.setScheme(QStringLiteral("http"));
  // setAuthority takes host and port together, so the option may hold a value like
  // "localhost:8080"; setHost would not accept the port.
  url.setAuthority(HiddenOption(Instance(), QStringLiteral("TuneInHost"), kTuneInHost));
  url.setPath(QStringLiteral("/Playing.ashx"));
  // The values are already escaped, and TolerantMode keeps those escapes from being escaped a
  // second time.
  url.setQuery(query, QUrl::TolerantMode);
  TIdHTTPEx::GetAsync(LogNetSettings(Instance()), url.toString(QUrl::FullyEncoded), GetDelayMilliseconds());
}

const TInstanceObjectClass& TRadioplayerLogInterface::ClassInfo() {
  // The artist and title defaults are templates, not literal text; DoStartLog expands them for the
  // logged item.
  static const auto info = TInstanceObjectClass::Declare<TRadioplayerLogInterface, TBaseLogInterface>(
      QStringLiteral("TRadioplayerLogInterface"),
      {ClassIDAttribute(QStringLiteral("Radioplayer")), ClassDescriptionAttribute(QStringLiteral("Radioplayer")),
       PersistentFieldsAttribute({PersistentString(&TRadioplayerLogInterface::fHost, "Host"),
                                  PersistentString(&TRadioplayerLogInterface::fUser, "User"),
                                  PersistentPassword(&TRadioplayerLogInterface::fPassword, "Password"),
                                  PersistentString(&TRadioplayerLogInterface::fStationID, "StationID"),
                                  PersistentString(&TRadioplayerLogInterface::fArtistFormat, "ArtistFormat", "%a"),
                                  PersistentString(&TRadioplayerLogInterface::fTitleFormat, "TitleFormat", "%b")})});
  return info;
}

TRadioplayerLogInterface::TRadioplayerLogInterface(const Ref<IInstanceData>& iInstance)
    : TBaseLogInterface(iInstance) {
  ApplyFieldDefaults(ClassInfo());
}

void TRadioplayerLogInterface::DoStartLog(const Ref<IPlaylist>& iPlaylist, std::uint8_t,
                                          const QString& iUniqueID) {
  const Ref<IPlaylistItem> item = LoggedItem(iPlaylist);
  if (!item) return;
  // Read once so that the announced start time and the actual wait use the same delay. TDateTime
  // counts days, hence the division: 30000 ms add 30000 / 86400000, about 0.00035 day.
  const int delay = GetDelayMilliseconds();
  // The moment the report is sent, on the computer's clock, in UTC.
  const TDateTime sendTime = Clock().Now() + delay / (kSecsPerDay * 1000.0);
  // The offset is looked up for the send time and not for now, so a delay that crosses a
  // daylight-saving change uses the offset valid afterwards. At an offset of 7200 seconds, 14:00
  // local time loses 7200 / 86400 of a day and becomes 12:00 UTC.
  const TDateTime sendTimeUTC =
      sendTime - LocalUTCOffsetSeconds(LocalDateTimeToUnixMSecs(sendTime)) / kSecsPerDay;
  // The templates receive the instance's time from FakeNow(), while startTime above comes from the
  // computer's clock; the two are separate sources and should not be merged.
  TTemplateInputs inputs;
  inputs.ExtraText = iUniqueID;
  inputs.Value = Instance()->FakeNow();
  const Ref<ITemplateItem> templateItem = TemplateItemOf(item);
  // The duration is cut, not rounded, so 215.9 seconds are sent as 215. The integer cast also
  // matters for the text: QString::number would write a large double such as 1234567 in exponent
  // form.
  const QStringList fields = {
      QStringLiteral("rpId=") + fStationID,
      QStringLiteral("startTime=") + DateTimeToISO(sendTimeUTC),
      QStringLiteral("duration=") + QString::number(static_cast<std::int64_t>(std::trunc(item->GetDuration()))),
      QStringLiteral("title=") + ExpandTextTemplate(fTitleFormat, Instance(), templateItem, inputs),
      QStringLiteral("artist=") + ExpandTextTemplate(fArtistFormat, Instance(), templateItem, inputs)};
  QUrl url(QStringLiteral("%1://%2/ingestor/metadata/v1/np/")
               .arg(HiddenOption(Instance(), QStringLiteral("RadioplayerScheme"), QStringLiteral("https")), fHost));
  // User and password are set through QUrl, which escapes characters such as "@" that would
  // otherwise break the address apart.
  if (!fUser.isEmpty()) url.setUserName(fUser);
  if (!fPassword.isEmpty()) url.setPassword(fPassword);
  TIdHTTPEx::PostAsync(LogNetSettings(Instance()), url.toString(QUrl::FullyEncoded), fields, delay);
}
