/*
 * Loads a playlist that travels with its audio by handing the whole parse to the plain ".trp"
 * importer and then repairing the file names in the result. The second step walks the finished
 * playlist and points its local file items into the folder that holds the playlist file.
 */
#include "Playlist/TTRPEPlaylistImporter.h"

#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/NativePlaylistImporters.h"
#include "Playlist/PlaylistFileNames.h"
#include "Playlist/PlaylistStorageAttributes.h"
#include "Classes/Tools/FileTools.h"

#include <QFileInfo>

const TInstanceObjectClass& TTRPEPlaylistImporter::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TTRPEPlaylistImporter, TBasePlaylistImporter>(
      QStringLiteral("TTRPEPlaylistImporter"), {ClassIDAttribute(QStringLiteral("TPREImport")),
                                                ClassDescriptionAttribute(QStringLiteral("Export Playlist")),
                                                SupportsExtensionAttribute(QStringLiteral("trpe"))});
  return info;
}

Ref<IPlaylist> TTRPEPlaylistImporter::DoLoadPlaylist(const QString& iFilename,
                                                     const TReferenceDatabase& iReferenceDatabase,
                                                     TFileImportTasks iFileImportTasks,
                                                     const Ref<IProgressIndicator>& iProgressIndicator) {
  // Made absolute, so that the names built from it do not depend on the current directory.
  const QString folder = IncludeTrailingPathDelimiterIfNotEmpty(QFileInfo(iFilename).absolutePath());
  const Ref<IPlaylist> playlist =
      MakeRef<TTRPPlaylistImporter>(Instance())
          ->LoadPlaylist(iFilename, iReferenceDatabase, iFileImportTasks, iProgressIndicator);
  // The names are rewritten in place after loading. With the playlist in /media/show/, a local
  // item named ../old/a.mp3 becomes /media/show/a.mp3; items that are not file items, and names of
  // another type than ftLocal, stay as loaded.
  playlist->Traverse([&](const Ref<IPlaylistItem>& iItem) {
    const Ref<IFilePlaylistItem> file = Supports<IFilePlaylistItem>(iItem);
    if (file && GetFilenameType(file->GetFilename()) == ftLocal)
      file->SetFilename(folder + ExtractBareFileName(file->GetFilename()));
  });
  return playlist;
}
