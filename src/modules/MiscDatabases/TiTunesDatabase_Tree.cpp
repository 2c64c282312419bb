/*
 * Builds the iTunes browse tree one level at a time from the track and playlist lists in memory.
 * DoFillDatabaseTree looks at the type of the opened node and adds either folders, one for each
 * distinct artist, album or genre, or the tracks that match. What was chosen on the way down
 * travels in the node's data: a single value as plain text, several as comma text. Grouping and
 * filtering both compare with SameValue, so a folder and its content agree. The track lists must
 * not change during a call, as the helpers pass pointers into them.
 */
#include "modules/MiscDatabases/TiTunesDatabase.h"

#include "Playlist/IPlaylistItem.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/StringsText.h"
#include "Classes/Instance/IDatabaseTree.h"

#include <algorithm>

namespace {

// These types come back as iParentData.NodeType when a node is opened, so a new folder type needs
// its own value here and a case in DoFillDatabaseTree; without the case it opens empty.
enum : TDatabaseTreeNodeType {
  kPlaylists = 2,
  kPlaylist = 3,
  kArtists = 129,
  kArtist = 130,
  kAlbums = 131,
  kAlbum = 132,
  kAllSongs = 133,
  kSongsOfArtist = 134,
  kAlbumOfArtist = 135,
  kGenres = 136,
  kGenre = 137,
  kArtistsOfGenre = 138,
  kArtistOfGenre = 139,
  kAlbumOfGenreArtist = 140,
  kSongsOfGenreArtist = 141,
  kSongsOfGenre = 142,
  kAlbumOfGenre = 143,
};

// Folders group spellings that differ only in letter case, and list every track they group.
bool SameValue(const QString& iLeft, const QString& iRight) {
  return QString::compare(iLeft, iRight, Qt::CaseInsensitive) == 0;
}

}  // namespace

QStringList TiTunesDatabase::DistinctValues(const std::function<QString(const TTrack&)>& iValue,
                                            const TTrackFilter& iFilter) {
  // Example: the artists "Cream", "ABBA", "" and "abba" give "ABBA", "Cream". The empty one is
  // left out, so tracks without an artist are reached only through folders that do not ask for
  // one.
  QStringList values;
  for (const TTrack& track : std::as_const(fTrackList)) {
    if (!iFilter(track)) continue;
    const QString value = iValue(track);
    if (value.isEmpty()) continue;
    // Each value is compared with all those found so far, so the cost grows with tracks times
    // distinct values.
    if (std::none_of(values.cbegin(), values.cend(),
                     [&](const QString& iKnown) { return SameValue(iKnown, value); }))
      values.append(value);
  }
  std::stable_sort(values.begin(), values.end(), [](const QString& iLeft, const QString& iRight) {
    return QString::compare(iLeft, iRight, Qt::CaseInsensitive) < 0;
  });
  return values;
}

std::vector<const TiTunesDatabase::TTrack*> TiTunesDatabase::Tracks(const TTrackFilter& iFilter) {
  // The pointers lead into fTrackList and hold only until that list is changed or cleared; they
  // are not to be kept beyond the call.
  std::vector<const TTrack*> result;
  for (const TTrack& track : std::as_const(fTrackList))
    if (iFilter(track)) result.push_back(&track);
  return result;
}

void TiTunesDatabase::AddTrackNode(const Ref<IDatabaseTree>& iTree, std::uint32_t iParent,
                                   const TTrack& iTrack, const QString& iCaption) {
  // The data is the track ID in decimal, the form DoCreatePlaylistItem parses. The length goes
  // from milliseconds to seconds.
  iTree->AddNode(iParent, Ref<IDatabase>(this), kNodeItem, iCaption, false,
                 static_cast<TTimeValue>(iTrack.TotalTime) / 1000, QString::number(iTrack.TrackID), {}, 0,
                 {});
}

void TiTunesDatabase::AddTracksSortedByName(const Ref<IDatabaseTree>& iTree, std::uint32_t iParent,
                                            const TTrackFilter& iFilter) {
  std::vector<const TTrack*> tracks = Tracks(iFilter);
  // Names compare by character code here, unlike the folder captions: "Zebra" comes before
  // "apple". Equal names keep the order of the file.
  std::stable_sort(tracks.begin(), tracks.end(),
                   [](const TTrack* iLeft, const TTrack* iRight) { return iLeft->Name < iRight->Name; });
  for (const TTrack* track : tracks) AddTrackNode(iTree, iParent, *track, track->Name);
}

void TiTunesDatabase::AddTracksSortedByTrackNumber(const Ref<IDatabaseTree>& iTree, std::uint32_t iParent,
                                                   const TTrackFilter& iFilter) {
  std::vector<const TTrack*> tracks = Tracks(iFilter);
  std::stable_sort(tracks.begin(), tracks.end(), [](const TTrack* iLeft, const TTrack* iRight) {
    // Disc goes before track number: disc 1 track 12 precedes disc 2 track 1. A missing number is
    // 0 and sorts first; the name decides between equals.
    if (iLeft->DiscNumber != iRight->DiscNumber) return iLeft->DiscNumber < iRight->DiscNumber;
    if (iLeft->TrackNumber != iRight->TrackNumber) return iLeft->TrackNumber < iRight->TrackNumber;
    return iLeft->Name < iRight->Name;
  });
  // Track 3 is shown as "3 - " and its name; a track without a number gets the bare name, not "0 -
  // ".
  for (const TTrack* track : tracks)
    AddTrackNode(iTree, iParent, *track,
                 track->TrackNumber > 0
                     ? QString::number(track->TrackNumber) + QStringLiteral(" - ") + track->Name
                     : track->Name);
}

void TiTunesDatabase::DoFillDatabaseTree(const Ref<IDatabaseTree>& iTree, std::uint32_t iParent,
                                         const TDatabaseNodeData& iParentData) {
  const Ref<IDatabase> self(this);
  const auto folder = [&](TDatabaseTreeNodeType iType, const QString& iCaption, const QString& iData) {
    iTree->AddNode(iParent, self, iType, iCaption, true, 0, iData, {}, 0, {});
  };
  const auto all = [&](TDatabaseTreeNodeType iType, const QString& iData) {
    folder(iType, Translate("All"), iData);
  };
  // A folder per distinct value of the tracks that pass, its data the parent's values and that one.
  const auto folders = [&](TDatabaseTreeNodeType iType, const std::function<QString(const TTrack&)>& iValue,
                           const TTrackFilter& iFilter, const QStringList& iParentValues) {
    // Below genre "Rock", artist "Cream" gets the two values as comma text, which FromCommaText
    // splits again when that folder is opened. With no parent values the text is stored unchanged.
    for (const QString& value : DistinctValues(iValue, iFilter))
      folder(iType, value, iParentValues.isEmpty() ? value : ToCommaText(iParentValues + QStringList{value}));
  };
  const auto artist = [](const TTrack& iTrack) { return iTrack.Artist; };
  const auto album = [](const TTrack& iTrack) { return iTrack.Album; };
  const auto genre = [](const TTrack& iTrack) { return iTrack.Genre; };
  const auto any = [](const TTrack&) { return true; };
  const QString& data = iParentData.Data;
  // Meant for nodes that store two or three values. Nodes with one value have to use data itself,
  // because splitting a name that contains a comma could break it into pieces.
  const QStringList values = FromCommaText(data);
  // Tested before values is indexed, so that data with another number of parts adds no nodes
  // instead of reading past the end of the list.
  const auto valuesAre = [&](qsizetype iCount) { return values.size() == iCount; };

  switch (iParentData.NodeType) {
    case kNodeDatabase:
      folder(kPlaylists, Translate("Playlists"), {});
      folder(kArtists, Translate("Artists"), {});
      folder(kAlbums, Translate("Albums"), {});
      folder(kAllSongs, Translate("Songs"), {});
      folder(kGenres, Translate("Genres"), {});
      break;
    case kPlaylists:
      // The ID is the key because two playlists may have the same name.
      for (const TPlaylist& playlist : std::as_const(fPlaylists))
        folder(kPlaylist, playlist.Name, QString::number(playlist.PlaylistID));
      break;
    case kPlaylist: {
      bool ok = false;
      const auto found = fPlaylistIndex.constFind(data.toInt(&ok));
      if (!ok || found == fPlaylistIndex.cend())
        throw Exception(FormatText(Translate("Invalid playlist id: %s"), {data}));
      for (const std::int32_t id : fPlaylists.at(*found).Tracks) {
        // value() would return position 0 for an unknown ID, but DoConnect keeps only IDs that are
        // in fTrackIndex. The tracks stay in playlist order.
        const TTrack& track = fTrackList.at(fTrackIndex.value(id));
        AddTrackNode(iTree, iParent, track, track.Artist + QStringLiteral(" - ") + track.Name);
      }
      break;
    }
    case kArtists:
      // "All" skips the choice offered at this level: here it leads to the songs of every artist,
      // below a genre to that genre for any artist.
      all(kAllSongs, {});
      folders(kArtist, artist, any, {});
      break;
    case kArtist:
      all(kSongsOfArtist, data);
      // For an artist folder caption and data are the same text. The caption becomes the first of
      // the two values that kAlbumOfArtist expects, the album the second.
      folders(kAlbumOfArtist, album,
              [&](const TTrack& t) { return SameValue(t.Artist, iParentData.Caption); },
              {iParentData.Caption});
      break;
    case kAlbums:
      all(kAllSongs, {});
      folders(kAlbum, album, any, {});
      break;
    case kAlbum:
      // Only the album name counts, so a compilation is listed whole, and albums of the same name
      // by different artists share one folder.
      AddTracksSortedByTrackNumber(iTree, iParent, [&](const TTrack& t) { return SameValue(t.Album, data); });
      break;
    case kAllSongs:
      AddTracksSortedByName(iTree, iParent, any);
      break;
    case kSongsOfArtist:
      AddTracksSortedByName(iTree, iParent, [&](const TTrack& t) { return SameValue(t.Artist, data); });
      break;
    case kAlbumOfArtist:
      if (!valuesAre(2)) break;
      AddTracksSortedByTrackNumber(iTree, iParent, [&](const TTrack& t) {
        return SameValue(t.Artist, values[0]) && SameValue(t.Album, values[1]);
      });
      break;
    case kGenres:
      // "All" reuses the plain artists folder, so from here on nothing depends on the genre.
      all(kArtists, {});
      folders(kGenre, genre, any, {});
      break;
    case kGenre:
      all(kArtistsOfGenre, data);
      folders(kArtistOfGenre, artist, [&](const TTrack& t) { return SameValue(t.Genre, data); }, {data});
      break;
    case kArtistsOfGenre:
      // Opened through "All" below a genre: the artist is left open, so the next choice is among
      // the genre's albums, and their data is genre and album.
      all(kSongsOfGenre, data);
      folders(kAlbumOfGenre, album, [&](const TTrack& t) { return SameValue(t.Genre, data); }, {data});
      break;
    case kArtistOfGenre:
      if (!valuesAre(2)) break;
      all(kSongsOfGenreArtist, data);
      // values already holds genre and artist; with the album added, the child has the three
      // values that kAlbumOfGenreArtist tests for.
      folders(
          kAlbumOfGenreArtist, album,
          [&](const TTrack& t) { return SameValue(t.Genre, values[0]) && SameValue(t.Artist, values[1]); },
          values);
      break;
    case kAlbumOfGenreArtist:
      if (!valuesAre(3)) break;
      AddTracksSortedByTrackNumber(iTree, iParent, [&](const TTrack& t) {
        return SameValue(t.Genre, values[0]) && SameValue(t.Artist, values[1]) &&
               SameValue(t.Album, values[2]);
      });
      break;
    case kSongsOfGenreArtist:
      if (!valuesAre(2)) break;
      AddTracksSortedByTrackNumber(iTree, iParent, [&](const TTrack& t) {
        return SameValue(t.Genre, values[0]) && SameValue(t.Artist, values[1]);
      });
      break;
    case kSongsOfGenre:
      AddTracksSortedByName(iTree, iParent, [&](const TTrack& t) { return SameValue(t.Genre, data); });
      break;
    case kAlbumOfGenre:
      if (!valuesAre(2)) break;
      AddTracksSortedByTrackNumber(iTree, iParent, [&](const TTrack& t) {
        // The second value is an album here, whereas kArtistOfGenre and kSongsOfGenreArtist have
        // the artist in that place.
        return SameValue(t.Genre, values[0]) && SameValue(t.Album, values[1]);
      });
      break;
    default:
      break;
  }
}
