#pragma once

#include "DB/IDBLibraryImporter.h"
#include "Playlist/TBaseFileStorage.h"

// The base of the library importers: the file filter from the class's attributes, and the import
// into two playlists through ImportWithCallback, which each format implements.
class TBaseDBImporter : public TBaseFileStorage, public virtual IDBLibraryImporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseFileStorage::TBaseFileStorage;

  Ref<IStrings> GetFileFilter() override;
  void ImportFile(const Ref<IDBConnection>& iDatabase, const QString& iFilename,
                  const Ref<IPlaylist>& iPlaylistModified, const Ref<IPlaylist>& iPlaylistNew,
                  const Ref<IProgressIndicator>& iProgress) override;

protected:
  // Reports iItem through the modified callback when it now differs from iOriginal.
  static void ReportIfChanged(const Ref<IPlaylistItem>& iItem, const Ref<IPlaylistItem>& iOriginal,
                              const TItemCallback& iCallbackModified);
  static Ref<IPlaylistItem> CopyOf(const Ref<IPlaylistItem>& iItem);
};
