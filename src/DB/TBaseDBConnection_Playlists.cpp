// The connection's playlists of hour slots, their version records and attributes, and the
// sub-playlists.
#include "DB/TBaseDBConnection.h"

#include "DB/TPlaylistCache.h"
#include "DB/TPlaylistVersionInfo.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/PlaylistFileOperations.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/TStringsAdapter.h"

#include <QFileInfo>

namespace {

const QString kPlaylistChangeMessage = QStringLiteral("DB_PLAYLIST_CHANGE");
constexpr int kCategoryCount = 64;
constexpr int kDefaultTargetSeconds = 3600;

// "/playlists/yyyy/mm/dd/hh/<sub-playlist>" of the slot's local date and hour.
QString SlotPath(TDateTime iSlot, int iSubPlaylist) {
  // Minutes are cut off, so any time within an hour names the same slot: 14:37 on 5 March 2024
  // with sub-playlist 2 gives "/playlists/2024/03/05/14/2".
  const TDateTimeParts parts = DecodeDateTime(TruncateToHour(iSlot));
  return QString::asprintf("/playlists/%04d/%02d/%02d/%02d/%d", parts.Year, parts.Month, parts.Day, parts.Hour,
                           iSubPlaylist);
}

}  // namespace

// Loads one slot of the given station and prepares its items for use on this machine. Errors of
// the request are passed on, which GetPlaylist relies on to switch to its cache.
Ref<IPlaylist> TBaseDBConnection::GetPlaylistEx(TDateTime iSlot, const QString& iStation, int iSubPlaylist,
                                                Ref<IPlaylistVersionInfo>& oVersionInfo) {
  const Ref<IPlaylist> playlist = CreatePlaylist(Instance());
  const Ref<IPersistentObject> answer =
      ProcessRequestForStation(iStation, QStringLiteral("GET"), SlotPath(iSlot, iSubPlaylist), {}, {}, {})->AsObject();
  playlist->Load(answer);
  const QString uniqueID = GetUniqueID();
  playlist->Traverse([&](const Ref<IPlaylistItem>& iItem) {
    // The stamp marks the item as belonging to this connection; LogPlayout and SavePlaylistEx both
    // test it. Items without a database ID are plain items and stay unstamped.
    if (!iItem->GetDatabaseID().isEmpty()) iItem->SetDatabase(uniqueID);
    TranslateFilenamesForward(iItem);
  });
  // The caller gets a version object even if the answer has no "VersionInfo"; it then keeps its
  // initial values.
  oVersionInfo = MakeRef<TPlaylistVersionInfo>(Instance());
  if (Ref<IPersistentObject> version; answer->FindObject(QStringLiteral("VersionInfo"), version))
    oVersionInfo->Load(version);
  // Only the main playlist, number 0, is tied to the clock hour; other sub-playlists keep what
  // Load gave them.
  if (iSubPlaylist == 0) playlist->SetBaseTime(TruncateToHour(iSlot));
  return playlist;
}

// Asks the server first and falls back to the cache file of the slot on any Exception. If there is
// no usable file, the original exception goes on to the caller.
Ref<IPlaylist> TBaseDBConnection::GetPlaylist(TDateTime iSlot, int iSubPlaylist) {
  try {
    Ref<IPlaylistVersionInfo> version;
    return GetPlaylistEx(iSlot, GetStation(), iSubPlaylist, version);
  } catch (const Exception&) {
    // The cache holds the main playlist only: another sub-playlist must not play it.
    if (!fPlaylistCache || iSubPlaylist != 0) throw;
    // The name is built from the connection's own station, the same one that was just asked for.
    const QString filename = PlaylistCacheFilename(GetStation(), iSlot);
    if (!QFileInfo(filename).isFile()) throw;
    SystemLog(lcWarning, FormatText(Translate("Using playlist cache file %s"), {filename}));
    return CreatePlaylistFromFile(Instance(), filename);
  }
}

// Writes a slot and then announces the change. A version object passed in is updated in place from
// the answer, so the caller can use it for the next save; with null a temporary one takes its
// place.
void TBaseDBConnection::SavePlaylistEx(TDateTime iSlot, int iSubPlaylist, const Ref<IPlaylist>& iData,
                                       const Ref<IPlaylistVersionInfo>& iVersionInfo, bool iForce) {
  // The changes below are meant for storage only, so they are made on a copy and the caller's
  // playlist keeps its database marks and local filenames.
  const Ref<IPlaylist> clone = Supports<IPlaylist>(iData->Clone());
  const Ref<IPlaylistVersionInfo> version = iVersionInfo ? iVersionInfo : MakeRef<TPlaylistVersionInfo>(Instance());
  const QString uniqueID = GetUniqueID();
  clone->Traverse([&](const Ref<IPlaylistItem>& iItem) {
    // Items of other databases are stored as plain items.
    if (iItem->GetDatabase() != uniqueID) {
      iItem->SetDatabase({});
      iItem->SetDatabaseID({});
    }
    // Reverses the translation that GetPlaylistEx does on loading; a new load or save path needs
    // the matching half.
    TranslateFilenamesBackwards(iItem);
  });
  const Ref<IPersistentObject> document = clone->Save(0)->AsObject();
  // The version record known to the caller travels inside the document, under the same name
  // GetPlaylistEx reads it from.
  document->SetValue(QStringLiteral("VersionInfo"), version->Save(0));
  const Ref<IPersistentStorage> answer = Request(
      QStringLiteral("PUT"), SlotPath(iSlot, iSubPlaylist),
      iForce ? Parameters({QStringLiteral("force=true")}) : Ref<IStrings>(), document);
  // Must come before the message is built, so that the receivers get the record the server
  // answered with and not the one that was sent.
  version->Load(answer);

  // An exception from the request leaves the method earlier, so a failed save is not announced.
  const Ref<IPersistentObject> change = CreatePersistentObject();
  change->SetString(QStringLiteral("Database"), GetDatabaseID());
  // The slot goes out as the full hour, so a save at 14:37 is announced as 14:00.
  change->SetString(QStringLiteral("Slot"), DateTimeToISO(TruncateToHour(iSlot)));
  change->SetInteger(QStringLiteral("SubPlaylist"), iSubPlaylist);
  change->SetValue(QStringLiteral("VersionInfo"), version->Save(0));
  Instance()->SendNetworkMessage(kPlaylistChangeMessage, change);
}

void TBaseDBConnection::SavePlaylist(TDateTime iSlot, int iSubPlaylist, const Ref<IPlaylist>& iData) {
  // There is no earlier version record to send here, so a blank one is used together with
  // force=true.
  SavePlaylistEx(iSlot, iSubPlaylist, iData, MakeRef<TPlaylistVersionInfo>(Instance()), true);
}

Ref<IStrings> TBaseDBConnection::GetPlaylistAttributes(TDateTime iSlot) {
  const Ref<IStrings> result = MakeRef<TStringsAdapter>();
  // Without the capability no request is made and the caller gets an empty list, not null.
  if (BackendCapabilities().Contains(dbbcPlaylistAttributes))
    result->LoadMap(Request(QStringLiteral("GET"), SlotPath(iSlot, 0) + QStringLiteral("/attributes")));
  return result;
}

// Attributes belong to the hour as a whole and are therefore stored under sub-playlist 0.
void TBaseDBConnection::SavePlaylistAttributes(TDateTime iSlot, const Ref<IStrings>& iAttributes) {
  Request(QStringLiteral("PUT"), SlotPath(iSlot, 0) + QStringLiteral("/attributes"), {}, iAttributes->SaveMap());
}

// Fetches the version record alone, without loading the playlist and its items.
Ref<IPlaylistVersionInfo> TBaseDBConnection::GetPlaylistVersionInfo(TDateTime iSlot, int iSubPlaylist) {
  const Ref<IPlaylistVersionInfo> version = MakeRef<TPlaylistVersionInfo>(Instance());
  version->Load(Request(QStringLiteral("GET"), SlotPath(iSlot, iSubPlaylist) + QStringLiteral("/versioninfo")));
  return version;
}

Ref<IStrings> TBaseDBConnection::GetSubPlaylists() {
  // Without a connection the list is made up locally: the entries of the base class, then
  // "Category 1" to "Category 64", each with a target of 3600 seconds.
  if (GetState() != dsConnected) {
    const Ref<IStrings> result = TBaseDatabase::GetSubPlaylists();
    for (int i = 1; i <= kCategoryCount; ++i)
      result->AddObject(FormatText(Translate("Category %d"), {i}), kDefaultTargetSeconds);
    return result;
  }
  const Ref<IPersistentArray> answer = Request(QStringLiteral("GET"), QStringLiteral("/subplaylists"))->AsArray();
  const Ref<IStrings> result = MakeRef<TStringsAdapter>();
  for (int i = 0; i < answer->GetCount(); ++i) {
    const Ref<IPersistentObject> entry = answer->GetItem(i)->AsObject();
    // The target duration is stored as an unsigned whole number. Negative values are raised to 0
    // first, since converting them directly would be undefined; 12.7 becomes 12.
    result->AddObject(entry->FindString(QStringLiteral("Name"), {}),
                      static_cast<std::uint32_t>(std::max(0.0, entry->FindNumber(QStringLiteral("TargetDuration"), 0))));
  }
  return result;
}

// Gives one file per database, station and hour. With root "/data", database ID 3 and station
// "Main", 14:37 on 5 March 2024 becomes "/data/PlaylistCache/3/Main/2024-03-05-14.trp".
QString TBaseDBConnection::PlaylistCacheFilename(const QString& iStation, TDateTime iSlot) {
  const TDateTimeParts parts = DecodeDateTime(iSlot);
  // Guards the read of fDatabaseID below.
  TReadGuard guard(*this);
  QString root = Instance()->GetRootFolder();
  if (!root.endsWith(u'/')) root += u'/';
  // Both values are filled in by a single arg call, so a "%1" or "%2" inside the first value is
  // not replaced by the second.
  return root + QStringLiteral("PlaylistCache/%1/%2/").arg(fDatabaseID, iStation) +
         QString::asprintf("%04d-%02d-%02d-%02d.trp", parts.Year, parts.Month, parts.Day, parts.Hour);
}
