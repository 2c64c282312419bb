/*
 * Loads an iTunes property list into memory and answers item, search and slot requests from there.
 * DoConnect parses the file, turns each location into a local path and fills two lists, tracks
 * first and then playlists, each with a hash from ID to list position. Search and slot playlists
 * go through the loaded entries and build their items with DoCreatePlaylistItem, which finds a
 * track through its hash. DoDisconnect empties the lists and hashes together, and a new connection
 * has to start from that empty state.
 */
#include "modules/MiscDatabases/TiTunesDatabase.h"

#include "DB/TSyncDatabaseSearchHandler.h"
#include "Playlist/ForeignPaths.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Base/UserFolders.h"
#include "Classes/Formats/DataStructureTools.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Serialization/PersistentFields.h"
#include "Classes/Tools/TextTemplates.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <cmath>

namespace {

// A change of the file or of the paths reconnects an active database (0x4) and is announced
// (0x10000); the pattern is read at each slot.
constexpr std::uint32_t kiTunesConnectionChanged = 0x10004;
constexpr std::uint32_t kiTunesPatternChanged = 0x10000;

QString DefaultLibraryFile() {
  // An empty name stands for "no library found", so the default never points to a missing file.
  const QString file = GetUserFolder(ufMusic) + QStringLiteral("/iTunes/iTunes Music Library.xml");
  return QFileInfo::exists(file) ? file : QString();
}

QString BackslashPath(QString iPath) {
  return iPath.replace(u'/', u'\\');
}

// The top dictionary: the root's first element.
Ref<ISXMLNode> FirstElement(const Ref<ISXMLNode>& iNode) {
  // Nodes whose names begin with "#", such as "#text" for the white space between tags, are passed
  // over; otherwise an indented file would yield its line break as the first child. A node without
  // a child list or without elements gives an empty reference.
  const Ref<ISXMLNodeList> children = iNode->GetChildNodes();
  for (int i = 0, count = children ? children->GetCount() : 0; i < count; ++i) {
    const Ref<ISXMLNode> child = children->GetItem(i);
    if (!child->GetNodeName().startsWith(u'#')) return child;
  }
  return {};
}

std::int32_t FindInt32(const Ref<IPersistentObject>& iObject, const QString& iName) {
  return static_cast<std::int32_t>(iObject->FindInteger(iName, 0));
}

// A length no track has (beyond a million years, or not a number) is unknown: converted as it
// stands it would make no defined number at all.
std::int64_t TotalTimeMs(double iValue) {
  // The limit lies well within the range of int64_t (about 9.2e18), so the cast is defined for
  // every value that passes: 215999.7 becomes 215999, 1e20 becomes 0.
  constexpr double kLongestTrackMs = 3.2e16;
  return std::isfinite(iValue) && std::fabs(iValue) < kLongestTrackMs ? static_cast<std::int64_t>(std::trunc(iValue))
                                                                        : 0;
}

}  // namespace

const TInstanceObjectClass& TiTunesDatabase::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TiTunesDatabase, TBaseAutoLockingDatabase>(
      QStringLiteral("TiTunesDatabase"),
      {ClassIDAttribute(QStringLiteral("iTunes")), ClassDescriptionAttribute(QStringLiteral("iTunes")),
       PersistentFieldsAttribute(
           {PersistentString(&TiTunesDatabase::fFilename, QStringLiteral("MusicLibrary")),
            PersistentString(&TiTunesDatabase::fSubstPathFrom, QStringLiteral("SubstPathFrom")),
            PersistentString(&TiTunesDatabase::fSubstPathTo, QStringLiteral("SubstPathTo")),
            PersistentString(&TiTunesDatabase::fPlaylistPattern, QStringLiteral("PlaylistPattern"),
                             QStringLiteral("Trevalon-%Y-%M-%D-%h"))})});
  return info;
}

TiTunesDatabase::TiTunesDatabase(const Ref<IInstanceData>& iInstance) : TBaseAutoLockingDatabase(iInstance) {
  ApplyFieldDefaults(ClassInfo());
  // Follows ApplyFieldDefaults so that the file found on this machine is what the field holds in
  // the end.
  fFilename = DefaultLibraryFile();
}

TiTunesDatabase::~TiTunesDatabase() {
  // Has to happen while DoDisconnect and the lists it clears still exist, that is, before the base
  // destructor runs.
  StopDatabase();
}

QString TiTunesDatabase::GetUniqueID() {
  // The file name is part of the ID, so items stamped by DoCreatePlaylistItem belong to one
  // library file, and choosing another file changes the ID.
  return QStringLiteral("iTunes:") + GetFilename();
}

void TiTunesDatabase::LoadFromConfigValues(const Ref<IConfigValues>& iValues) {
  // The library file and the pattern keep what they hold when a configuration lacks them; the
  // paths to substitute do not carry over from an earlier configuration.
  fSubstPathFrom.clear();
  fSubstPathTo.clear();
  // Comes after the clearing, which would otherwise wipe the paths just loaded.
  TBaseAutoLockingDatabase::LoadFromConfigValues(iValues);
}

void TiTunesDatabase::SetFilename(const QString& iValue) {
  SetField(fFilename, kiTunesConnectionChanged, iValue);
}

// The substitution is worked into each track's file name while connecting, so a new value shows
// only after the library is read again. The same holds for SetSubstPathTo.
void TiTunesDatabase::SetSubstPathFrom(const QString& iValue) {
  SetField(fSubstPathFrom, kiTunesConnectionChanged, iValue);
}

void TiTunesDatabase::SetSubstPathTo(const QString& iValue) {
  SetField(fSubstPathTo, kiTunesConnectionChanged, iValue);
}

void TiTunesDatabase::SetPlaylistPattern(const QString& iValue) {
  SetField(fPlaylistPattern, kiTunesPatternChanged, iValue);
}

QString TiTunesDatabase::DecodeLocation(const QString& iLocation, const QString& iSubstFrom,
                                        const QString& iSubstTo) {
  QString path = QUrl::fromPercentEncoding(iLocation.toUtf8());
  static const QString kLocalhost = QStringLiteral("file://localhost/");
  static const QString kFile = QStringLiteral("file://");
  if (path.startsWith(kLocalhost)) {
    path = path.mid(kLocalhost.size());
    // A path of this system ("file://localhost/home/...") keeps its root; a Windows one begins with
    // its drive.
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    // The prefix removed above includes the slash after "localhost", so "home/me/a.mp3" has to get
    // its root back.
    if (!drive.match(path).hasMatch()) path.prepend(u'/');
  } else if (path.startsWith(kFile)) {
    path = path.mid(kFile.size());
  } else {
    return {};
  }
  // Composed form makes an "e" followed by a combining accent the single character "é", so that
  // names written either way compare equal below.
  path = BackslashPath(path.normalized(QString::NormalizationForm_C));
  const QString from = BackslashPath(iSubstFrom);
  // Both sides have backslashes by now, and letter case counts. An empty iSubstFrom is excluded
  // because every path starts with it and would get iSubstTo put in front.
  if (!from.isEmpty() && path.startsWith(from)) path = BackslashPath(iSubstTo) + path.mid(from.size());
  return path;
}

void TiTunesDatabase::DoConnect() {
  QString filename;
  QString substFrom;
  QString substTo;
  {
    // Takes one consistent copy of the settings; the work without the lock uses only these copies,
    // since a setter may change the fields meanwhile.
    TUpdateGuard guard(*this);
    fSubstPathFrom = BackslashPath(fSubstPathFrom);
    fSubstPathTo = BackslashPath(fSubstPathTo);
    filename = fFilename;
    substFrom = fSubstPathFrom;
    substTo = fSubstPathTo;
  }
  // The file is read and converted without the lock: a large library takes a while.
  const Ref<ISXMLDocument> document = CreateXMLDocFromFile(filename);
  const Ref<ISXMLNode> root = document->GetDocumentElement();
  if (!root || root->GetNodeName() != QStringLiteral("plist"))
    throw Exception(Translate("Not a property list file"));
  const Ref<ISXMLNode> top = FirstElement(root);
  if (!top) throw Exception(Translate("Property list is empty"));
  // A top element that is no dictionary gives no object and is refused below. All these checks
  // come before the lists are touched, so a bad file leaves nothing half loaded.
  const Ref<IPersistentObject> library = PListToPersistentStorage(top)->AsObject();
  if (!library) throw Exception(Translate("Not a property list file"));

  // Held to the end of the method, so that nobody who takes the lock sees tracks without their
  // playlists.
  TUpdateGuard guard(*this);
  Ref<IPersistentObject> tracks;
  if (library->FindObject(QStringLiteral("Tracks"), tracks)) {
    // "Tracks" is a dictionary, but only its values are used: the ID comes from "Track ID" within
    // each entry. A library without "Tracks" connects with no items.
    const Ref<IPersistentArray> values = tracks->GetValues();
    for (int i = 0, count = values->GetCount(); i < count; ++i) {
      const Ref<IPersistentObject> entry = values->GetItem(i)->AsObject();
      if (!entry) continue;
      TTrack track;
      track.Filename = DecodeLocation(entry->FindString(QStringLiteral("Location"), {}), substFrom, substTo);
      if (track.Filename.isEmpty()) continue;
      track.TrackID = FindInt32(entry, QStringLiteral("Track ID"));
      track.Name = entry->FindString(QStringLiteral("Name"), {});
      track.Artist = entry->FindString(QStringLiteral("Artist"), {});
      track.Album = entry->FindString(QStringLiteral("Album"), {});
      track.DiscNumber = FindInt32(entry, QStringLiteral("Disc Number"));
      track.TrackNumber = FindInt32(entry, QStringLiteral("Track Number"));
      track.TotalTime = TotalTimeMs(entry->FindNumber(QStringLiteral("Total Time"), 0));
      track.Genre = entry->FindString(QStringLiteral("Genre"), {});
      AddTrack(track);
    }
  }
  Ref<IPersistentArray> playlists;
  // Playlists have to follow the tracks, because their entries are checked against fTrackIndex.
  if (library->FindArray(QStringLiteral("Playlists"), playlists)) {
    for (int i = 0, count = playlists->GetCount(); i < count; ++i) {
      const Ref<IPersistentObject> entry = playlists->GetItem(i)->AsObject();
      if (!entry) continue;
      TPlaylist playlist;
      playlist.PlaylistID = FindInt32(entry, QStringLiteral("Playlist ID"));
      playlist.Name = entry->FindString(QStringLiteral("Name"), {});
      Ref<IPersistentArray> items;
      if (entry->FindArray(QStringLiteral("Playlist Items"), items)) {
        for (int j = 0, itemCount = items->GetCount(); j < itemCount; ++j) {
          const Ref<IPersistentObject> item = items->GetItem(j)->AsObject();
          if (!item) continue;
          const std::int32_t id = FindInt32(item, QStringLiteral("Track ID"));
          // Entries for tracks that were skipped above are left out, so every ID kept in a
          // playlist can be found in fTrackIndex; the browse tree looks them up without a check.
          // Order and repeated entries are kept.
          if (fTrackIndex.contains(id)) playlist.Tracks.push_back(id);
        }
      }
      AddPlaylist(std::move(playlist));
    }
  }
}

void TiTunesDatabase::AddTrack(const TTrack& iTrack) {
  // The first track with an ID wins; a later one is logged and dropped, so list and hash keep the
  // same number of entries.
  if (fTrackIndex.contains(iTrack.TrackID)) {
    SystemLog(lcWarning,
              FormatText(Translate("iTunes: duplicate track ID: %s"), {QString::number(iTrack.TrackID)}));
    return;
  }
  // The size before the append is the position the track is about to get: 0 for the first, 1 for
  // the second. Swapping the two lines would put each index one too high.
  fTrackIndex.insert(iTrack.TrackID, fTrackList.size());
  fTrackList.append(iTrack);
}

void TiTunesDatabase::AddPlaylist(TPlaylist iPlaylist) {
  if (fPlaylistIndex.contains(iPlaylist.PlaylistID)) {
    SystemLog(lcWarning, FormatText(Translate("iTunes: duplicate playlist ID: %s"),
                                    {QString::number(iPlaylist.PlaylistID)}));
    return;
  }
  // The ID is read before the playlist is moved into the list; afterwards iPlaylist no longer
  // holds its content.
  fPlaylistIndex.insert(iPlaylist.PlaylistID, fPlaylists.size());
  fPlaylists.append(std::move(iPlaylist));
}

void TiTunesDatabase::DoDisconnect() {
  // The hashes hold positions in the lists, so the four are cleared together. The settings stay
  // for the next connection.
  fTrackList.clear();
  fTrackIndex.clear();
  fPlaylists.clear();
  fPlaylistIndex.clear();
}

Ref<IPlaylistItem> TiTunesDatabase::DoCreatePlaylistItem(const QString& iID) {
  bool ok = false;
  const std::int32_t id = iID.toInt(&ok);
  const auto found = fTrackIndex.constFind(id);
  // toInt returns 0 for text that is no number, and 0 could be a track ID, so ok has to be tested
  // as well as the lookup.
  if (!ok || found == fTrackIndex.cend())
    throw Exception(FormatText(Translate("Invalid item id: %s"), {iID}));
  const TTrack& track = fTrackList.at(*found);
  // The stored path has backslashes on every platform, so it goes through ResolveForeignPath
  // before an item is made from it.
  const Ref<IFilePlaylistItem> item =
      CreateFilePlaylistItem(Instance(), ResolveForeignPath(Instance(), track.Filename),
                             TFileImportTasks::AllValues() - TFileImportTasks{fitTMD, fitTilde});
  item->SetTitle(track.Name);
  item->SetArtist(track.Artist);
  // Converted before the division, so that 215999 ms gives 215.999 and not 215.
  item->SetDuration(static_cast<TTimeValue>(track.TotalTime) / 1000);
  item->SetDatabase(GetUniqueID());
  item->SetDatabaseID(iID);
  return item;
}

Ref<IDatabaseSearchHandler> TiTunesDatabase::DoSearchItems(const TDatabaseSearchOptions& iOptions,
                                                           const Ref<IPlaylist>& iResultPlaylist) {
  const QString& term = iOptions.Term;
  // Hits come in the order of the file, and an empty term returns every track. Album and genre are
  // not searched.
  for (const TTrack& track : std::as_const(fTrackList))
    if (term.isEmpty() || track.Name.contains(term, Qt::CaseInsensitive) ||
        track.Artist.contains(term, Qt::CaseInsensitive))
      iResultPlaylist->Add(DoCreatePlaylistItem(QString::number(track.TrackID)));
  return MakeRef<TSyncDatabaseSearchHandler>(Instance());
}

Ref<IPlaylist> TiTunesDatabase::DoGetPlaylist(TDateTime iSlot, int) {
  const Ref<IPlaylist> result = CreatePlaylist(Instance());
  TTemplateInputs inputs;
  inputs.Value = iSlot;
  // The pattern is expanded for the slot asked for and not for the current time.
  const QString name = ExpandTextTemplate(fPlaylistPattern, Instance(), {}, inputs);
  for (const TPlaylist& playlist : std::as_const(fPlaylists)) {
    // The name has to match exactly, letter case included. The first playlist of that name is used
    // and later ones are ignored; without a match the caller gets an empty playlist, not an empty
    // reference.
    if (playlist.Name != name) continue;
    for (const std::int32_t id : playlist.Tracks) result->Add(DoCreatePlaylistItem(QString::number(id)));
    break;
  }
  return result;
}
