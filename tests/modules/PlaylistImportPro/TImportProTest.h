#pragma once

#include "Classes/Instance/TInstanceTest.h"

#include "Playlist/IPlaylistStorage.h"
#include "Classes/Instance/IDBConnection.h"

#include <QString>
#include <QStringList>

#include <ostream>

class IDBConnection;
class IPlaylist;

// Texts in failure messages as text.
inline void PrintTo(const QString& iText, std::ostream* oStream) {
  *oStream << '"' << iText.toStdString() << '"';
}

// An instance with the core module and the module of other systems' playlists, and a SQLite
// library of five items: database IDs in LibraryIDs, external IDs "EXT1" to "EXT5", titles "Song 1"
// to "Song 5".
class TImportProTest : public TInstanceTest {
protected:
  void SetUp() override;
  void TearDown() override;

  Ref<IInstanceData> Instance() const { return fInstance; }
  // Reads the file (written to the temporary folder under iName with iContent) by the importer of
  // the class ID: the whole file, or with an hour or block the importer's own pick.
  Ref<IPlaylist> Load(const QString& iClassID, const QString& iName, const QByteArray& iContent,
                      int iHour = -1, int iBlock = -1);
  // One text per entry: the title ("!" and the message for an error item), then " H 14:00:00" or
  // " S …" for a hard or soft fixed time, " N", " B", " F", " E" for other timings of customised
  // items.
  static QStringList Describe(const Ref<IPlaylist>& iPlaylist);

  Ref<IDBConnection> fLibrary;
  QStringList LibraryIDs;
};
