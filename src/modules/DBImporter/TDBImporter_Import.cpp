/*
 * Imports one file and turns the result into the entry's state. Import calls ImportFile, which
 * reads the file into an item, finds the settings, stores the item and only then deletes the
 * source; an exception on the way leaves the source in place and becomes skipped or failed. All of
 * this works on the pass's copy of the entry, which Finish writes back to the list later.
 */
#include "modules/DBImporter/TDBImporter.h"

#include "modules/DBImporter/IDBImporterFolder.h"
#include "DB/DBFileUpload.h"
#include "DB/EFileExists.h"
#include "DB/TDBImportSettings.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TClock.h"
#include "Classes/Base/Translate.h"
#include "Classes/Instance/IDBConnection.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/PlaylistFactory.h"

#include <QFile>

#include <cerrno>
#include <cstdio>

namespace {

// Deletes the file; the system's error code when it cannot.
int DeleteSourceFile(const QString& iFilename) {
  // std::remove is used because it leaves the reason in errno, which is read before anything else
  // can overwrite it.
  return std::remove(QFile::encodeName(iFilename).constData()) == 0 ? 0 : errno;
}

}  // namespace

// Exceptions of the three kinds end here, so one bad file does not end the pass. EFileExists is
// caught first to keep it apart from other errors.
void TDBImporter::Import(TImportInfo& ioEntry, TPassSettings& ioSettings) {
  try {
    ioEntry.ID = ImportFile(ioEntry, ioSettings);
    ioEntry.State = isDone;
  } catch (const EFileExists& error) {
    Log(FormatText(Translate("%s: error: %s"), {ioEntry.Filename, error.Message()}));
    // No ErrorTickCount is set: a skipped file is not retried by time, only after a change.
    ioEntry.State = isSkipped;
    ioEntry.ErrorMessage = error.Message();
  } catch (const Exception& error) {
    Failed(ioEntry, error.Message());
  } catch (const std::exception& error) {
    // A fault of a library below ours (allocation, a container's range) fails the file, not the
    // monitor thread: the next files are imported and this one is retried as any failed one.
    Failed(ioEntry, QString::fromLocal8Bit(error.what()));
  }
}

// The tick count starts the retry delay, which the scan measures on the same clock.
void TDBImporter::Failed(TImportInfo& ioEntry, const QString& iMessage) {
  Log(FormatText(Translate("%s: error: %s"), {ioEntry.Filename, iMessage}));
  ioEntry.State = isError;
  ioEntry.ErrorMessage = iMessage;
  ioEntry.ErrorTickCount = Clock().Ticks();
}

// Finds settings by the folder object's address, which works because files made ready in one scan
// share one clone: 30 files from a folder cost one load and 29 lookups. If loading throws, nothing
// is kept and the next file tries again.
Ref<TDBImportSettings> TDBImporter::ImportSettings(const Ref<IDBImporterFolder>& iFolder,
                                                   TPassSettings& ioSettings) {
  for (const auto& [folder, settings] : ioSettings)
    if (folder.Get() == iFolder.Get()) return settings;
  const Ref<TDBImportSettings> settings = MakeRef<TDBImportSettings>(fInstance);
  if (iFolder->GetImportSettingsOverride())
    settings->SetConfig(iFolder->GetImportSettings()->GetConfig());
  else
    // Several requests and the whole folder tree.
    settings->LoadForFolder(fDatabase, iFolder->GetDBFolder());
  ioSettings.emplace_back(iFolder, settings);
  return settings;
}

QString TDBImporter::ImportFile(TImportInfo& ioEntry, TPassSettings& ioSettings) {
  const QString source = ioEntry.Filename;
  const Ref<IDBImporterFolder> folder = ioEntry.Folder;
  const QString dbFolder = folder->GetDBFolder();
  const Ref<IPlaylistItem> item = CreatePlaylistItemFromFile(fInstance, source, folder->GetImportTasks());
  // Cleared so that the item is stored as a new one, with no tie to a database entry.
  item->SetDatabase({});
  item->SetDatabaseID({});
  const Ref<TDBImportSettings> settings = ImportSettings(folder, ioSettings);
  // pitUnknown means that the settings name no type, so the one found in the file stays.
  if (settings->GetItemType() != pitUnknown) item->SetItemType(settings->GetItemType());

  QString id;
  if (const Ref<IFilePlaylistItem> file = Supports<IFilePlaylistItem>(item)) {
    // Checked before the upload: a damaged file fails here with nothing stored.
    if (const QString error = item->ErrorCheck(); !error.isEmpty()) throw Exception(error);
    const TDBOverwritePolicy policy = settings->GetOverwritePolicy();
    TDBFileUploadSteps steps;
    // These callbacks capture locals by reference, so they must not be kept beyond this function.
    steps.Converting = [&] {
      Log(FormatText(Translate("%s: converting"), {source}));
      SetState(source, isConverting);
    };
    steps.Uploading = [&](const QString& iTarget) {
      Log(FormatText(Translate("%s: uploading: storage %s, filename %s, folder %s, policy %s"),
                     {source, settings->GetStorage(), iTarget, dbFolder, TEnum<TDBOverwritePolicy>::ToKey(policy)}));
    };
    id = UploadFileItem(fInstance, fDatabase, file, settings, {dbFolder, {}, policy}, Clock().Now(), steps)
             ->GetDatabaseID();
  } else {
    // An item that is no file item, such as a playlist, has no audio to upload and is saved
    // directly.
    id = fDatabase->SavePlaylistItemEx(item, {soAddItem}, dbFolder)->GetDatabaseID();
  }

  // Must follow the storing, since until the ID is known the source may be the only copy.
  if (const int error = fRemoveFile(source); error != 0) {
    // The item is stored: the source stays, marked done, and is not stored again while it is
    // unchanged.
    ioEntry.ErrorMessage = FormatText(Translate("Unable to delete file, error %d"), {error});
    Log(FormatText(Translate("%s: warning: %s"), {source, ioEntry.ErrorMessage}));
  }
  // For "a.wav" this is "a.wav.tmd". The result is ignored because many files have none.
  QFile::remove(source + QStringLiteral(".tmd"));
  Log(FormatText(Translate("%s: done, ID: %s"), {source, id}));
  return id;
}

// Defined in this file because DeleteSourceFile is local to it.
TDBImporter::TRemoveFile TDBImporter::DefaultRemoveFile() {
  return DeleteSourceFile;
}
