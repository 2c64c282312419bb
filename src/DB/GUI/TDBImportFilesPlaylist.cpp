/*
 * Gives each entry of the import list metadata that also carries an import state and an error
 * text: CreateMetadata supplies the object, ImportMetadata finds it again by index.
 */
#include "DB/GUI/TDBImportFilesPlaylist.h"

const TInstanceObjectClass& TDBImportFilesPlaylistItemMetadata::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TDBImportFilesPlaylistItemMetadata, TPlaylistItemMetadata>(
          QStringLiteral("TDBImportFilesPlaylistItemMetadata"), {});
  return info;
}

const TInstanceObjectClass& TDBImportFilesPlaylist::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TDBImportFilesPlaylist, TPlaylist>(QStringLiteral("TDBImportFilesPlaylist"), {});
  return info;
}

Ref<IDBImportFilesPlaylistItemMetadata> TDBImportFilesPlaylist::ImportMetadata(int iIndex) {
  // An index outside the list gives null, so callers must test the result before they use it.
  if (iIndex < 0 || iIndex >= GetCount()) return {};
  return Supports<IDBImportFilesPlaylistItemMetadata>(GetMetadata(iIndex));
}

Ref<IInterface> TDBImportFilesPlaylist::CreateMetadata(const Ref<IInterface>&) {
  return MakeRef<TDBImportFilesPlaylistItemMetadata>(Instance(), this);
}
