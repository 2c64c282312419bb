#pragma once

#include "Classes/Files/FileImportNames.h"
#include "Classes/Files/IFileImportItem.h"

// Turns a file into a playlist item: text files into dummy items, cartwall pages and playlist files
// into their items, everything else into a file item filled by the import pipeline (file name
// conventions, stored metadata, tilde and bracket cue positions, loudness, auto-cue, cue files,
// side file), as the tasks and the instance's import options ask. The items belong to the caller.
// Within a TDeferredImportAnalysisScope the audio analysis (loudness, auto-cue) and the side file
// after it are left to the import's workers, unless the analyser already knows the file's version.
class TFileImporter {
public:
  explicit TFileImporter(Ref<IFileImportEnvironment> iEnvironment) : fEnvironment(std::move(iEnvironment)) {}

  // Raises the file error of a text file that cannot be read.
  Ref<IInterface> CreatePlaylistItemFromFile(const QString& iFilename, TFileImportTasks iTasks,
                                             const Ref<IInterface>& iReferenceDatabase);
  // A file item; failures after the item exists only end the metadata steps.
  Ref<IInterface> CreateFilePlaylistItem(const QString& iFilename, TFileImportTasks iTasks);

private:
  void ImportMetadata(const Ref<IFileImportItem>& iItem, const QString& iFilename, TFileImportTasks iTasks,
                      TFileImportOptions iOptions, const TImportFileName& iName);

  Ref<IFileImportEnvironment> fEnvironment;
};
