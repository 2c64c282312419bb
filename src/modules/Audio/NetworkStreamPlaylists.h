#pragma once

#include <QByteArray>
#include <QString>

// Playlists behind a stream URL (.pls and .m3u, as radio directories hand them out).

// The most bytes of a playlist read from a server; a longer one is refused.
inline constexpr qsizetype kMaxNetworkPlaylistBytes = 64 * 1024;

// Whether a response is a playlist rather than the stream: by its content type, or, for a server
// that sends none of the playlist types, by the URL's file extension (".pls", ".m3u", ".m3u8").
bool IsNetworkPlaylist(const QString& iURL, const QByteArray& iContentType);
// The first http or https URL the playlist names ("File1=" of a .pls, the first line that is a URL
// in an .m3u); empty when it names none.
QString FirstPlaylistURL(const QByteArray& iContent);
