#pragma once

#include "Classes/Base/Ref.h"

#include <QString>
#include <QStringList>

class IPersistentStorage;
class ISXMLNode;

// The most entries one playlist file may bring, its containers' content included. Each entry is
// an object of the running instance (a few kilobytes with its lock, queue and metadata), so a
// file far beyond any real playlist (a list of a million files) would take gigabytes and keep the
// loading queue busy for many minutes: it is refused before a single entry is made.
inline constexpr int kMaxPlaylistFileEntries = 100000;

// Raises EMessage "Playlist %s holds more than %d entries; it is not loaded" above the limit.
void CheckPlaylistFileEntries(const QString& iFilename, qint64 iCount);

// The entries of a playlist in the XML form: the elements inside "Playlist" elements, at any depth.
qint64 CountXMLPlaylistEntries(const Ref<ISXMLNode>& iRoot);
// The entries of a playlist in the JSON form: the members of "Items" arrays, at any depth.
qint64 CountJSONPlaylistEntries(const Ref<IPersistentStorage>& iRoot);
// At least the entries of a line-based playlist (M3U, CSV): its lines that are neither blank nor
// comments (directives of this program count).
qint64 CountLinePlaylistEntries(const QStringList& iLines);
