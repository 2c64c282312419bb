/*
 * Tells a playlist response from the audio stream itself and picks the first absolute http or
 * https URL out of a playlist's text; it neither fetches nor keeps state.
 */
#include "modules/Audio/NetworkStreamPlaylists.h"

#include <QList>
#include <QUrl>

namespace {

bool IsStreamURL(const QString& iText) {
  const QUrl url(iText, QUrl::StrictMode);
  return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
         !url.host().isEmpty();
}

}  // namespace

bool IsNetworkPlaylist(const QString& iURL, const QByteArray& iContentType) {
  const QByteArray type = iContentType.split(';').value(0).trimmed().toLower();
  static const QList<QByteArray> kPlaylistTypes{"audio/x-scpls", "audio/scpls", "audio/x-mpegurl",
                                                "audio/mpegurl", "application/x-mpegurl",
                                                "application/vnd.apple.mpegurl", "application/pls+xml"};
  if (kPlaylistTypes.contains(type)) return true;
  // Tested after the playlist types, since several of those also begin with "audio/"; "audio/mpeg"
  // for a ".m3u" URL therefore counts as a stream.
  if (type.startsWith("audio/") || type == "application/ogg") return false;
  const QString path = QUrl(iURL).path().toLower();
  return path.endsWith(QLatin1String(".pls")) || path.endsWith(QLatin1String(".m3u")) ||
         path.endsWith(QLatin1String(".m3u8"));
}

QString FirstPlaylistURL(const QByteArray& iContent) {
  for (const QByteArray& rawLine : iContent.split('\n')) {
    QString line = QString::fromUtf8(rawLine).trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    // .pls: "FileN=URL"; .m3u: the URL itself.
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (line.startsWith(QLatin1String("File"), Qt::CaseInsensitive) && equals > 0) line = line.mid(equals + 1).trimmed();
    if (IsStreamURL(line)) return line;
  }
  return {};
}
