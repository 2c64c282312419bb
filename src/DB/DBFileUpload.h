#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Instance/IDBConnection.h"

#include <QString>

#include <functional>

class IDBImportSettings;
class IFilePlaylistItem;
class IInstanceData;
class IProgressIndicator;

// Where an uploaded file's item goes: the library folder of a new item, or the item whose file it
// replaces, and what happens to a file of the same name in the storage.
struct TDBFileUploadTarget {
  QString Folder;
  QString ReplaceID;
  TDBOverwritePolicy Policy = opRename;
};

// What the caller shows of the two steps. Each may be empty.
struct TDBFileUploadSteps {
  // Before the file is transcoded, and before it is uploaded under its target name (the storage's
  // path, the expanded subfolder and the file's own name).
  std::function<void()> Converting;
  std::function<void(const QString& iTarget)> Uploading;
  // The progress indicator of the step about to run; its cancellation ends the upload.
  std::function<Ref<IProgressIndicator>()> Progress;
};

// Takes one file item into the library as the import settings say: transcoded first into a
// temporary folder when the settings' condition asks for it, then uploaded into the settings'
// storage below the subfolder template expanded for the item at iNow. The temporary file and folder
// are removed whatever happens. Gives the stored item, or none when a step's progress indicator was
// cancelled before the library took the file. Raises the encoder's and the database's errors and "Unable to create temporary
// directory %s". Runs on the caller's thread; the import files dialog and the automatic importer
// share it.
Ref<IFilePlaylistItem> UploadFileItem(const Ref<IInstanceData>& iInstance, const Ref<IDBConnection>& iDatabase,
                                      const Ref<IFilePlaylistItem>& iItem, const Ref<IDBImportSettings>& iSettings,
                                      const TDBFileUploadTarget& iTarget, TDateTime iNow,
                                      const TDBFileUploadSteps& iSteps = {});
