/*
 * Answers a playlist for a slot, block and region by one of two routes. When the settings name an
 * outside source, that source alone does the work and the folder, name template and split settings
 * stay unused. Otherwise a file name is expanded from the template, an importer is taken from the
 * cache or made, and the import style decides whether the file is loaded whole or cut.
 */
#include "Playlist/TPlaylistImportManager.h"

#include "Playlist/IExtPlaylistImporter.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistImportSettings.h"
#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Tools/TextTemplates.h"

// iSettings is dereferenced here, so it must not be null.
TPlaylistImportManager::TPlaylistImportManager(Ref<IInstanceData> iInstance,
                                               TReferenceDatabase iReferenceDatabase,
                                               const Ref<IPlaylistImportSettings>& iSettings)
    : fInstance(std::move(iInstance)),
      fReferenceDatabase(std::move(iReferenceDatabase)),
      fSettings(InterfaceCast<IPlaylistImportSettings>(iSettings->Clone())) {}

TPlaylistImportManager::~TPlaylistImportManager() = default;

Ref<IPlaylistImporter> TPlaylistImportManager::ImporterFor(const QString& iFilename) {
  // operator[] adds an empty entry for a new name and the reference fills it in place. If creation
  // throws, the empty entry stays and the next call tries again.
  Ref<IPlaylistImporter>& importer = fImporterCache[iFilename];
  if (!importer)
    importer = InterfaceCast<IPlaylistImporter>(CreateInstanceByClassID(
        fInstance, fInstance->GetFactory()->GetClasses(IPlaylistImporter::IID), fSettings->GetFileFormat()));
  return importer;
}

Ref<IPlaylist> TPlaylistImportManager::GetPlaylist(TDateTime iSlot, int iBlock, int iRegion) {
  const TFileImportTasks tasks = fSettings->GetFileImportTasks();
  if (const QString source = fSettings->GetExtSource(); !source.isEmpty()) {
    // Made anew for each call, unlike the file importers, and given its configuration before it is
    // asked.
    const Ref<IExtPlaylistImporter> importer = InterfaceCast<IExtPlaylistImporter>(
        fInstance->GetFactory()->CreateObjectByClassID(IExtPlaylistImporter::IID, source));
    importer->SetConfig(fSettings->GetExtConfig());
    return importer->GetPlaylist(iSlot, iBlock, iRegion, fReferenceDatabase, tasks);
  }
  // Region, block and slot go in here in the reverse of this method's own order.
  const QString filename = ExpandImportFilenameTemplate(
      fInstance, fSettings->GetSourceFolder(), fSettings->GetFilenameFormat(), iRegion, iBlock, iSlot);
  const Ref<IPlaylistImporter> importer = ImporterFor(filename);
  switch (fSettings->GetImportStyle()) {
    case isDay: {
      // A slot at 14:30 gives hour 14; the block is then sought within that hour.
      const int hour = DecodeDateTime(iSlot).Hour;
      return importer->LoadPlaylistBlock(filename, hour, iBlock, fSettings->GetHourSplitMode(),
                                         fSettings->GetHourSplitParameter(), fSettings->GetBlockSplitMode(),
                                         fSettings->GetBlockSplitParameter(), fReferenceDatabase, tasks,
                                         nullptr);
    }
    case isHour:
      // The file already stands for one hour, so -1 and smNone leave out the hour cut and only the
      // block cut remains.
      return importer->LoadPlaylistBlock(filename, -1, iBlock, smNone, {}, fSettings->GetBlockSplitMode(),
                                         fSettings->GetBlockSplitParameter(), fReferenceDatabase, tasks,
                                         nullptr);
    case isBlock:
      // The file is the block itself, so it is loaded whole below.
      break;
  }
  return importer->LoadPlaylist(filename, fReferenceDatabase, tasks, nullptr);
}
