#include "Playlist/PlaylistFileOperations.h"

#include "Playlist/IPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TDummyProgressIndicator.h"
#include "Classes/Base/Translate.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/PlaylistImporters.h"
#include "Classes/Tools/FileTools.h"

void LoadPlaylistFromFile(const Ref<IInstanceData>& iInstance, const Ref<IPlaylist>& iPlaylist,
                          const QString& iFilename, const TReferenceDatabase& iReferenceDatabase,
                          const Ref<IProgressIndicator>& iProgressIndicator) {
  const Ref<IPlaylistImporter> importer =
      InterfaceCast<IPlaylistImporter>(CreatePlaylistImporterForFile(iInstance, iFilename));
  const Ref<IPlaylist> loaded = importer->LoadPlaylist(iFilename, iReferenceDatabase,
                                                       TFileImportTasks::AllValues(), iProgressIndicator);
  iPlaylist->Assign(loaded);
}

void SavePlaylistToFile(const Ref<IInstanceData>& iInstance, const Ref<IPlaylist>& iPlaylist,
                        const QString& iFilename, const QString& iFilter) {
  try {
    const Ref<IPlaylist> copy = InterfaceCast<IPlaylist>(iPlaylist->Clone());
    const QString extension = ExtractFileExtension(iFilename);
    for (const Ref<IFactoryClass>& exporterClass :
         iInstance->GetFactory()->GetClasses(IPlaylistExporter::IID)) {
      const Ref<IFileStorageClass> storage = Supports<IFileStorageClass>(exporterClass);
      const bool chosen = iFilter.isEmpty() ? storage && storage->SupportsExtension(extension.mid(1))
                                            : exporterClass->GetClassID() == iFilter;
      if (!chosen) continue;
      InterfaceCast<IPlaylistExporter>(exporterClass->CreateInstance(iInstance))
          ->SavePlaylist(copy, iFilename, MakeRef<TDummyProgressIndicator>());
      return;
    }
    if (!iFilter.isEmpty()) throw EMessage(FormatText(Translate("Unknown file filter: %s"), {iFilter}));
    throw EMessage(FormatText(Translate("Unknown file extension: %s"), {extension}));
  } catch (const Exception& error) {
    throw Exception(FormatText(Translate("Error saving playlist: %s"), {error.Message()}));
  }
}

Ref<IPlaylist> CreatePlaylistFromFile(const Ref<IInstanceData>& iInstance, const QString& iFilename) {
  const Ref<IPlaylist> playlist = CreatePlaylist(iInstance);
  LoadPlaylistFromFile(iInstance, playlist, iFilename);
  return playlist;
}
