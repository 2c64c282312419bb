#pragma once

#include "Classes/Base/Ref.h"

#include <QString>
#include <QStringList>

class IDBConnection;
class IInstanceData;
class ISerializable;

// A synthetic library for the playlist generator's tests and benchmarks, made through a
// connection's operations as a user's tools make one: two folders of songs with durations from 2:30
// to 4:29, forty artists (two of them an artist group, every seventh song "featuring" another
// artist), every fifth title an "[Edit]" of the title before it, and every tenth song allowed only
// from midnight to noon; sub-playlist 1 is "News".
struct TGeneratorLibrary {
  QString FolderA;
  QString FolderB;
  // Database IDs in the order the songs were stored.
  QStringList SongsA;
  QStringList SongsB;

  // Stores iItemsPerFolder songs in each of two new folders; the library's artist groups become
  // ("Artist 01", "Artist 02").
  static TGeneratorLibrary Build(const Ref<IInstanceData>& iInstance, const Ref<IDBConnection>& iDatabase,
                                 int iItemsPerFolder);
  // The artist and title of song iNumber (from 0) of a folder.
  static QString ArtistOf(int iNumber);
  static QString TitleOf(const QString& iFolderName, int iNumber);
};

// Stores a template of that kind ("hour", "music" or "transitions") and gives its database ID.
QString StoreTemplate(const Ref<IDBConnection>& iDatabase, const QString& iKind, const Ref<ISerializable>& iTemplate);
