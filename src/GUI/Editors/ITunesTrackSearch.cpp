/*
 * Finds songs through the iTunes Search API. SearchITunesTracks builds the request from the
 * configured address and the encoded term, fetches it synchronously and hands the body to
 * ParseITunesSearchReply, which can be used by itself on a reply already at hand.
 */
#include "GUI/Editors/ITunesTrackSearch.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/InstanceConfigKeys.h"
#include "Classes/Net/TIdHTTPEx.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace {

// In milliseconds.
constexpr int kITunesSearchTimeout = 10000;

}  // namespace

QString ITunesSearchURL(const Ref<IInstanceData>& iInstance) {
  return iInstance->GetConfig()->ReadString(kInstanceCategory, QStringLiteral("ITunesSearch"), QStringLiteral("URL"),
                                            QStringLiteral("https://itunes.apple.com/search"));
}

std::vector<TITunesTrack> ParseITunesSearchReply(const QByteArray& iReply) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(iReply, &error);
  if (error.error != QJsonParseError::NoError) throw EITunesInvalidReply(error.errorString());
  // A missing "results" key yields an undefined value, which is no array either, so both cases end
  // in the same exception. An empty array passes and gives an empty list.
  if (!document.isObject() || !document.object().value(QStringLiteral("results")).isArray())
    throw EITunesInvalidReply(Translate("results not found in JSON"));
  std::vector<TITunesTrack> tracks;
  for (const QJsonValue& value : document.object().value(QStringLiteral("results")).toArray()) {
    // An element that is no object becomes an empty one here and is then skipped by the type test,
    // so one odd entry does not spoil the whole reply.
    const QJsonObject result = value.toObject();
    if (result.value(QStringLiteral("wrapperType")).toString() != QLatin1String("track") ||
        result.value(QStringLiteral("kind")).toString() != QLatin1String("song"))
      continue;
    // Track IDs are numbers in the reply; text keeps every digit.
    const QJsonValue trackID = result.value(QStringLiteral("trackId"));
    // toInteger matters: QString::number on the double would keep six significant digits and turn
    // 1440935467 into "1.44094e+09". An ID that arrives as text is taken as it is.
    tracks.push_back({trackID.isDouble() ? QString::number(trackID.toInteger()) : trackID.toString(),
                      FormatText(QStringLiteral("%s - %s (%s)"),
                                 {result.value(QStringLiteral("artistName")).toString(),
                                  result.value(QStringLiteral("trackName")).toString(),
                                  result.value(QStringLiteral("collectionName")).toString()})});
  }
  return tracks;
}

std::vector<TITunesTrack> SearchITunesTracks(const Ref<IInstanceData>& iInstance, const QString& iTerm) {
  // Setting the query replaces any query that the configured address already has.
  QUrl url(ITunesSearchURL(iInstance));
  // Every character outside the unreserved set is encoded, "+" and "&" of a title included.
  url.setQuery(QStringLiteral("term=") + QString::fromLatin1(QUrl::toPercentEncoding(iTerm)), QUrl::StrictMode);
  TIdHTTPEx client(true, kITunesSearchTimeout);
  return ParseITunesSearchReply(client.Get(url.toString(QUrl::FullyEncoded)));
}
