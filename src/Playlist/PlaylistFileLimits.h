#pragma once

#include "Classes/Base/Exception.h"
#include "Classes/Base/Ref.h"

#include <QString>
#include <QStringList>

class IPersistentStorage;
class ISXMLNode;

// The most entries one playlist file may bring, its containers' content and the files it names
// included. Each entry is an object of the running instance (a few kilobytes with its item, lock
// and metadata), so a file far beyond any real playlist (a list of a million files) would take
// gigabytes and keep the loading queue busy for many minutes: it is refused before its entries
// are made.
inline constexpr int kMaxPlaylistFileEntries = 100000;

// A load beyond the limit. Readers that turn a line's error into an error item pass it on: the
// whole load fails, also when an included file brought the entries beyond it.
class EPlaylistTooLarge : public EMessage {
public:
  using EMessage::EMessage;
};

// A load of a playlist file on this thread. The loads of the files it names (M3U includes,
// playlists that a line makes an embedded item of) run inside it and spend its count of entries:
// a file that names another many times over, each within the limit, brings no more entries than
// one file may.
class TPlaylistLoadScope {
public:
  explicit TPlaylistLoadScope(const QString& iFilename);
  ~TPlaylistLoadScope();
  TPlaylistLoadScope(const TPlaylistLoadScope&) = delete;
  TPlaylistLoadScope& operator=(const TPlaylistLoadScope&) = delete;
};

// Counts the entries of a file about to be read into the running load and raises EPlaylistTooLarge
// "Playlist %s holds more than %d entries; it is not loaded" (naming the outermost file) once the
// load's entries pass the limit.
void CheckPlaylistFileEntries(const QString& iFilename, qint64 iCount);

// The entries of a playlist in the XML form: the elements inside "Playlist" elements, at any depth.
qint64 CountXMLPlaylistEntries(const Ref<ISXMLNode>& iRoot);
// The entries of a playlist in the JSON form: the members of "Items" arrays, at any depth.
qint64 CountJSONPlaylistEntries(const Ref<IPersistentStorage>& iRoot);
// At least the entries of a line-based playlist (M3U, CSV): its lines that are neither blank nor
// comments (directives of this program count).
qint64 CountLinePlaylistEntries(const QStringList& iLines);
