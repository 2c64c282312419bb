/*
 * Gives library importers their common parts: ImportFile collects what ImportWithCallback reports
 * into two playlists, and CopyOf with ReportIfChanged lets a format copy an item, edit it and
 * report it only if it differs.
 */
#include "DB/Exchange/TBaseDBImporter.h"

#include "Playlist/IPlaylist.h"
#include "Classes/Objects/TAttribute.h"

const TInstanceObjectClass& TBaseDBImporter::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBaseDBImporter, TBaseFileStorage>(
      QStringLiteral("TBaseDBImporter"),
      {ClassTypeDescriptionAttribute(QStringLiteral("Database import filter"))});
  return info;
}

Ref<IStrings> TBaseDBImporter::GetFileFilter() {
  // ClassType is virtual, so the filter is that of the concrete importer.
  return TBaseFileStorage::GetFileFilter(ClassType());
}

void TBaseDBImporter::ImportFile(const Ref<IDBConnection>& iDatabase, const QString& iFilename,
                                 const Ref<IPlaylist>& iPlaylistModified, const Ref<IPlaylist>& iPlaylistNew,
                                 const Ref<IProgressIndicator>& iProgress) {
  // The callbacks hold references to this call's parameters and must not be kept after
  // ImportWithCallback returns.
  ImportWithCallback(
      iDatabase, iFilename, [&](const Ref<IPlaylistItem>& iItem) { iPlaylistModified->Add(iItem); },
      [&](const Ref<IPlaylistItem>& iItem) { iPlaylistNew->Add(iItem); }, iProgress);
}

void TBaseDBImporter::ReportIfChanged(const Ref<IPlaylistItem>& iItem, const Ref<IPlaylistItem>& iOriginal,
                                      const TItemCallback& iCallbackModified) {
  if (!iItem->Equals(iOriginal)) iCallbackModified(iItem);
}

// Must be taken before the first edit, or ReportIfChanged misses that change.
Ref<IPlaylistItem> TBaseDBImporter::CopyOf(const Ref<IPlaylistItem>& iItem) {
  return Supports<IPlaylistItem>(iItem->Clone());
}
