/*
 * Reads a file item's metadata again from its tags or its TMD file. Both functions run their
 * reading inside KeepingDatabase, which puts the item's database fields back afterwards.
 */
#include "GUI/Editors/ItemReread.h"

#include "Playlist/AudioEngineServices.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylistItem.h"

#include <QString>

namespace {

template <class F>
void KeepingDatabase(IPlaylistItem& ioItem, F iReread) {
  // Copied before the reading starts, because the reading may overwrite both fields of the item.
  const QString database = ioItem.GetDatabase();
  const QString databaseID = ioItem.GetDatabaseID();
  iReread();
  ioItem.SetDatabase(database);
  ioItem.SetDatabaseID(databaseID);
}

}  // namespace

void RereadFileTagOf(const Ref<IInstanceData>& iInstance, IPlaylistItem& ioItem) {
  KeepingDatabase(ioItem, [&] {
    const Ref<IMetadataHandler> handler = CreateMetadataHandler(iInstance, ioItem.AsFile());
    TMetadataParts parts = TMetadataParts::AllValues();
    TCuePositionTypes cuePositions = TCuePositionTypes::AllValues();
    // Both calls get the same two variables, so any change the first makes to them reaches the
    // second.
    handler->ReadCustomTagEx(parts, cuePositions);
    handler->ReadNativeTagsEx(parts, cuePositions);
  });
}

void RereadTMDOf(IPlaylistItem& ioItem) {
  KeepingDatabase(ioItem, [&] { ioItem.AsFile()->LoadTMD(); });
}
