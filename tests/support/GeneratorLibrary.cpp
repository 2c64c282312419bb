/*
 * Fills a database with songs whose artist, title, duration and restriction follow from the song's
 * number alone, so builds of the same size agree and a test can work out what a song looks like.
 * Build first sets the artist groups and sub-playlists, then creates both folders and lets
 * StoreSongs save the songs through the connection. StoreTemplate stands apart and posts a single
 * template.
 */
#include "support/GeneratorLibrary.h"

#include "Classes/Base/TimeText.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Serialization/ISerializable.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"

namespace {

// One folder's songs.
QStringList StoreSongs(const Ref<IInstanceData>& iInstance, const Ref<IDBConnection>& iDatabase,
                       const QString& iFolder, const QString& iFolderName, int iCount) {
  // Hours 0 to 11 of each day are allowed. One restriction object serves all restricted songs of
  // the folder.
  THourGrid morningsOnly{};
  for (auto& day : morningsOnly)
    for (int hour = 0; hour < 12; ++hour) day[hour] = true;
  const Ref<IPersistentObject> restriction = CreatePersistentObject();
  restriction->SetString(QStringLiteral("Hours"), HourGridToText(morningsOnly, true));

  QStringList result;
  for (int number = 0; number < iCount; ++number) {
    const Ref<IPlaylistItem> song = CreateDummyPlaylistItem(iInstance);
    song->SetItemType(pitMusic);
    song->SetArtist(TGeneratorLibrary::ArtistOf(number));
    song->SetTitle(TGeneratorLibrary::TitleOf(iFolderName, number));
    // Seconds from 150 to 269: song 4 gets 150 + 148 % 120 = 178. As 37 and 120 have no common
    // divisor, 120 songs in a row all differ in length.
    song->SetDuration(150 + (number * 37) % 120);
    // The ID comes from the item that the save returns, and the restriction request below needs it
    // in its path.
    const QString id =
        iDatabase->SavePlaylistItemEx(song, TDBSaveOptions{soAddItem, soForceFolder}, iFolder)->GetDatabaseID();
    // Songs 9, 19, 29 and so on.
    if (number % 10 == 9)
      iDatabase->ProcessRequest(QStringLiteral("PUT"), QStringLiteral("/items/%1/restrictions").arg(id), {}, restriction,
                                {});
    result.append(id);
  }
  return result;
}

}  // namespace

// Song 6 gives "Artist 06 feat. Artist 19". The guest is 13 places further on in the circle of 40,
// so it is never the main artist.
QString TGeneratorLibrary::ArtistOf(int iNumber) {
  const QString artist = QStringLiteral("Artist %1").arg(iNumber % 40, 2, 10, QChar(u'0'));
  if (iNumber % 7 == 6) return artist + QStringLiteral(" feat. Artist %1").arg((iNumber + 13) % 40, 2, 10, QChar(u'0'));
  return artist;
}

QString TGeneratorLibrary::TitleOf(const QString& iFolderName, int iNumber) {
  // Song 4 becomes "A Song 003 [Edit]" in folder "A". The recursion ends after one step, as the
  // number before leaves the remainder 3.
  if (iNumber % 5 == 4) return TitleOf(iFolderName, iNumber - 1) + QStringLiteral(" [Edit]");
  return QStringLiteral("%1 Song %2").arg(iFolderName).arg(iNumber, 3, 10, QChar(u'0'));
}

TGeneratorLibrary TGeneratorLibrary::Build(const Ref<IInstanceData>& iInstance, const Ref<IDBConnection>& iDatabase,
                                           int iItemsPerFolder) {
  TGeneratorLibrary result;
  iDatabase->SetConfigValue(QStringLiteral("ArtistGroups"), QStringLiteral(R"([["Artist 01","Artist 02"]])"));
  iDatabase->ProcessRequest(QStringLiteral("PUT"), QStringLiteral("/subplaylists"), {},
                            JSONToPersistentStorage(QStringLiteral(R"([{"TargetDuration":3600},{"Name":"News","TargetDuration":600}])")),
                            {});
  result.FolderA = iDatabase->CreateFolder(QStringLiteral("Music A"), QString());
  result.FolderB = iDatabase->CreateFolder(QStringLiteral("Music B"), QString());
  result.SongsA = StoreSongs(iInstance, iDatabase, result.FolderA, QStringLiteral("A"), iItemsPerFolder);
  result.SongsB = StoreSongs(iInstance, iDatabase, result.FolderB, QStringLiteral("B"), iItemsPerFolder);
  return result;
}

// iKind becomes part of the request path, and the ID is read from the answer to the POST.
QString StoreTemplate(const Ref<IDBConnection>& iDatabase, const QString& iKind, const Ref<ISerializable>& iTemplate) {
  const Ref<IPersistentStorage> answer = iDatabase->ProcessRequest(
      QStringLiteral("POST"), QStringLiteral("/templates/%1/items").arg(iKind), {}, iTemplate->Save(0), {});
  return answer->AsObject()->FindString(QStringLiteral("ID"), {});
}
