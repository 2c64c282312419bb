/*
 * Moves playlists between files and memory, and inserts files into an existing playlist. Loading
 * and saving pick an importer or exporter class from the instance's factory and let it do the
 * format work. The inserts share one pattern: paths are expanded, each is turned into entries of a
 * temporary playlist, and a single InsertList hands the result to the target. An error or a cancel
 * before that last call therefore leaves the target untouched. Inserting a folder builds a sorted
 * path list and goes through the same route as inserting files.
 */
#include "Playlist/PlaylistFileOperations.h"

#include "Playlist/IPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/EAbort.h"
#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TDummyProgressIndicator.h"
#include "Classes/Base/Translate.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/PlaylistImporters.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Tools/FileTools.h"

#include <QDir>
#include <QFileInfo>

void LoadPlaylistFromFile(const Ref<IInstanceData>& iInstance, const Ref<IPlaylist>& iPlaylist,
                          const QString& iFilename, const TReferenceDatabase& iReferenceDatabase,
                          const Ref<IProgressIndicator>& iProgressIndicator) {
  const Ref<IPlaylistImporter> importer =
      InterfaceCast<IPlaylistImporter>(CreatePlaylistImporterForFile(iInstance, iFilename));
  const Ref<IPlaylist> loaded = importer->LoadPlaylist(iFilename, iReferenceDatabase,
                                                       TFileImportTasks::AllValues(), iProgressIndicator);
  // Assign comes last on purpose: an importer that throws has only worked on its own playlist, so
  // iPlaylist still holds its old content.
  iPlaylist->Assign(loaded);
}

namespace {

// The exporter chosen by iFilter or the file's extension writes iPlaylist; raises the bare error.
void ExportPlaylist(const Ref<IInstanceData>& iInstance, const Ref<IPlaylist>& iPlaylist, const QString& iFilename,
                    const QString& iFilter) {
  const QString extension = ExtractFileExtension(iFilename);
  // The first match wins and ends the search, so the factory's class order decides between
  // exporters that claim the same extension.
  for (const Ref<IFactoryClass>& exporterClass : iInstance->GetFactory()->GetClasses(IPlaylistExporter::IID)) {
    const Ref<IFileStorageClass> storage = Supports<IFileStorageClass>(exporterClass);
    // The extension carries its dot, which mid(1) removes: ".m3u" is asked for as "m3u". A class
    // without IFileStorageClass is never picked by extension, but can still be picked by its class
    // ID.
    const bool chosen = iFilter.isEmpty() ? storage && storage->SupportsExtension(extension.mid(1))
                                          : exporterClass->GetClassID() == iFilter;
    if (!chosen) continue;
    InterfaceCast<IPlaylistExporter>(exporterClass->CreateInstance(iInstance))
        ->SavePlaylist(iPlaylist, iFilename, MakeRef<TDummyProgressIndicator>());
    return;
  }
  if (!iFilter.isEmpty()) throw EMessage(FormatText(Translate("Unknown file filter: %s"), {iFilter}));
  throw EMessage(FormatText(Translate("Unknown file extension: %s"), {extension}));
}

// Only the message text survives the wrapping; callers get a plain Exception and cannot tell
// causes apart by type.
Exception SavingError(const Exception& iError) {
  return Exception(FormatText(Translate("Error saving playlist: %s"), {iError.Message()}));
}

}  // namespace

void SavePlaylistToFile(const Ref<IInstanceData>& iInstance, const Ref<IPlaylist>& iPlaylist,
                        const QString& iFilename, const QString& iFilter) {
  try {
    // The exporter works on a clone, so later changes to iPlaylist do not reach the file being
    // written. Cloning inside the try gives its errors the same prefix.
    ExportPlaylist(iInstance, InterfaceCast<IPlaylist>(iPlaylist->Clone()), iFilename, iFilter);
  } catch (const Exception& error) {
    throw SavingError(error);
  }
}

void SavePlaylistCopyToFile(const Ref<IInstanceData>& iInstance, const Ref<IPlaylist>& iCopy,
                            const QString& iFilename, const QString& iFilter) {
  try {
    ExportPlaylist(iInstance, iCopy, iFilename, iFilter);
  } catch (const Exception& error) {
    throw SavingError(error);
  }
}

Ref<IPlaylist> CreatePlaylistFromFile(const Ref<IInstanceData>& iInstance, const QString& iFilename) {
  const Ref<IPlaylist> playlist = CreatePlaylist(iInstance);
  LoadPlaylistFromFile(iInstance, playlist, iFilename);
  return playlist;
}

namespace {

// The paths of an insert: a folder becomes the audio files of it and its subfolders.
QStringList ExpandInsertPaths(const Ref<IInstanceData>& iInstance, const Ref<IStrings>& iFiles) {
  const Ref<IFactory> factory = iInstance->GetFactory();
  QStringList paths;
  for (int i = 0; i < iFiles->GetCount(); ++i) {
    const QString path = iFiles->GetItem(i);
    // A path that does not exist is no folder either and is kept, so any error it causes arises in
    // the insert loop, where iSkipFailures applies.
    if (!QFileInfo(path).isDir()) {
      paths.append(path);
      continue;
    }
    const Ref<IStrings> found = ScanDirectory(IncludeTrailingPathDelimiterIfNotEmpty(path) + "*.*", true);
    // The audio check applies to scanned files only; a path the caller named directly is kept
    // whatever its kind.
    for (int j = 0; j < found->GetCount(); ++j)
      if (factory->IsAudioFile(found->GetItem(j))) paths.append(found->GetItem(j));
  }
  return paths;
}

// The entries a file gives (InsertFile's rule), added to the end of iTarget.
int AppendFileEntries(const Ref<IInstanceData>& iInstance, const Ref<IPlaylist>& iTarget, const QString& iFilename,
                      TFileImportTasks iTasks) {
  // Both conditions are needed: without fitUnpackPlaylists a playlist file becomes one item like
  // any other file.
  if (iTasks.Contains(fitUnpackPlaylists) && iInstance->GetFactory()->IsPlaylistFile(iFilename)) {
    const Ref<IPlaylist> unpacked = CreatePlaylistFromFile(iInstance, iFilename);
    iTarget->InsertList(iTarget->GetCount(), unpacked, true);
    // This can be 0, for a playlist file without entries.
    return unpacked->GetCount();
  }
  iTarget->Add(CreatePlaylistItemFromFile(iInstance, iFilename, iTasks));
  return 1;
}

// Ties StopProgress to leaving the scope, so the indicator is also stopped when an error or EAbort
// ends the loop. Copying is disabled because each copy would stop the same run again.
class TProgressRun {
public:
  explicit TProgressRun(Ref<IProgressIndicator> iIndicator) : fIndicator(std::move(iIndicator)) {
    fIndicator->StartProgress();
  }
  ~TProgressRun() { fIndicator->StopProgress(); }
  TProgressRun(const TProgressRun&) = delete;
  TProgressRun& operator=(const TProgressRun&) = delete;

private:
  Ref<IProgressIndicator> fIndicator;
};

} // namespace

int InsertFileIntoPlaylist(const Ref<IInstanceData>& iInstance, const Ref<IPlaylist>& iPlaylist, int iIndex,
                           const QString& iFilename, TFileImportTasks iTasks) {
  const Ref<IPlaylist> entries = CreateTemporaryPlaylist(iInstance);
  // Reading the file happens here, against the temporary playlist; iPlaylist is first touched by
  // InsertList below.
  const int count = AppendFileEntries(iInstance, entries, iFilename, iTasks);
  iPlaylist->InsertList(iIndex, entries, true);
  return count;
}

int InsertFilesIntoPlaylist(const Ref<IInstanceData>& iInstance, const Ref<IPlaylist>& iPlaylist, int iIndex,
                            const Ref<IStrings>& iFiles, TFileImportTasks iTasks,
                            const Ref<IProgressIndicator>& iProgressIndicator, bool iSkipFailures) {
  // Callers may leave the indicator out, while the code below uses progress without checking for
  // null.
  const Ref<IProgressIndicator> progress = EnsureProgressIndicator(iProgressIndicator);
  // Folders are expanded before SetMax, so progress counts files: one playlist file and a folder
  // with three audio files make four steps.
  const QStringList paths = ExpandInsertPaths(iInstance, iFiles);
  // The items are made into a playlist of their own; the target is locked only to take them all.
  const Ref<IPlaylist> entries = CreateTemporaryPlaylist(iInstance);
  int inserted = 0;
  {
    progress->SetMax(paths.size());
    TProgressRun run(progress);
    for (const QString& path : paths) {
      progress->SetCurrentItem(path);
      try {
        // The returned entry count is ignored because this function counts paths: a playlist
        // unpacked into 40 entries raises inserted by 1.
        AppendFileEntries(iInstance, entries, path, iTasks);
        ++inserted;
      } catch (const Exception& error) {
        // The bare throw keeps the original exception type and leaves before InsertList.
        if (!iSkipFailures) throw;
        const QString text = FormatText(Translate("Error inserting file %s: %s"), {path, error.Message()});
        progress->AddMessage(text);
        iInstance->GetLogger()->SystemLog(lcError, text, false);
      }
      // A skipped file also takes its step, otherwise the progress would end short of its maximum.
      progress->StepIt();
      // This check stands outside the try, so iSkipFailures cannot swallow the EAbort as a file
      // error. It also runs after the last path, when a cancel still prevents the insert.
      if (progress->WasCanceled()) throw EAbort();
    }
  }
  iPlaylist->InsertList(iIndex, entries, true);
  return inserted;
}

int InsertDirectoryIntoPlaylist(const Ref<IInstanceData>& iInstance, const Ref<IPlaylist>& iPlaylist, int iIndex,
                                const QString& iDirectory, TFileImportTasks iTasks,
                                const Ref<IProgressIndicator>& iProgressIndicator) {
  // The folder's own entries, each taken as InsertFiles takes a path: playlist files and other
  // files as they are, subfolders as their audio files.
  const Ref<IStrings> entries = iInstance->GetFactory()->CreateStrings();
  // The list sorts the full paths itself, so the order of entryList does not matter.
  entries->SetSorted(true);
  const QDir folder(iDirectory);
  // QDir lists a missing folder as empty, so without this check a wrong path would look like a
  // successful insert of nothing.
  if (!folder.exists()) throw EMessage(FormatText(Translate("Folder not found: %s"), {iDirectory}));
  // NoDotAndDotDot is essential: "." and ".." are folders, and expanding them would scan this
  // folder again and its parent as well.
  for (const QString& name : folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
    entries->Add(folder.filePath(name));
  return InsertFilesIntoPlaylist(iInstance, iPlaylist, iIndex, entries, iTasks, iProgressIndicator);
}
