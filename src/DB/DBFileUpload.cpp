/*
 * Brings one file item into the library: it optionally transcodes the file into a temporary
 * folder, works out the target path from the subfolder template, and hands both to the database.
 * The steps are linked through the item's file name, which transcoding changes. Cancelling returns
 * an empty reference, and errors pass through as exceptions.
 */
#include "DB/DBFileUpload.h"

#include "DB/IDBImportSettings.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/IProgressIndicator.h"
#include "Classes/Base/Translate.h"
#include "Classes/Files/IFileData.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Tools/TextTemplates.h"
#include "Playlist/IFileEncoder.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/TPlaylistTemplateItem.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QUuid>

namespace {

// A missing callback gives a null indicator, which Cancelled takes as not cancelled.
Ref<IProgressIndicator> StepProgress(const TDBFileUploadSteps& iSteps) {
  return iSteps.Progress ? iSteps.Progress() : Ref<IProgressIndicator>();
}

bool Cancelled(const Ref<IProgressIndicator>& iProgress) {
  return iProgress && iProgress->WasCanceled();
}

}  // namespace

Ref<IFilePlaylistItem> UploadFileItem(const Ref<IInstanceData>& iInstance, const Ref<IDBConnection>& iDatabase,
                                      const Ref<IFilePlaylistItem>& iItem, const Ref<IDBImportSettings>& iSettings,
                                      const TDBFileUploadTarget& iTarget, TDateTime iNow,
                                      const TDBFileUploadSteps& iSteps) {
  QString tempFolder;
  // Runs on every way out, exceptions included. The test for empty matters, because QDir treats an
  // empty path as the current directory.
  const auto removeConverted = qScopeGuard([&] {
    if (!tempFolder.isEmpty()) QDir(tempFolder).removeRecursively();
  });
  const TTranscodeCondition condition = iSettings->GetTranscodeCondition();
  if (condition != tcNever) {
    const Ref<IFileEncoder> encoder =
        Supports<IFileEncoder>(iInstance->GetFactory()->CreateObject(IFileEncoder::IID, 0));
    const Ref<IFileData> data = iItem->CreateFileData();
    if (encoder->MustTranscode(iSettings->GetTranscodeSettings(), data, condition)) {
      if (iSteps.Converting) iSteps.Converting();
      // The unique folder keeps uploads apart, so the file inside can keep its own base name,
      // which later becomes the name in the storage.
      const QString folder = QDir::tempPath() + u'/' + QUuid::createUuid().toString(QUuid::WithBraces);
      if (!QDir().mkpath(folder))
        throw Exception(FormatText(Translate("Unable to create temporary directory %s"), {folder}));
      // Set once the folder exists, and before encoding, so that a failed encoding is cleaned up
      // too.
      tempFolder = folder;
      // Just the last extension is replaced: "a.b.wav" keeps "a.b".
      QString converted = folder + u'/' + QFileInfo(iItem->GetFilename()).completeBaseName() + u'.' +
                          iSettings->GetTranscodeSettings()->GetExtension();
      const Ref<IProgressIndicator> progress = StepProgress(iSteps);
      if (Cancelled(progress)) return {};
      encoder->EncodeFileData(iSettings->GetTranscodeSettings(), data, converted, progress);
      // Checked again so that a file from a cancelled encoding is not put into the item.
      if (Cancelled(progress)) return {};
      // Changes the caller's item; the target name and the upload below both read this name.
      iItem->SetFilename(converted);
    }
  }
  TTemplateInputs inputs;
  inputs.Value = iNow;
  const Ref<IPlaylistItem> item = Supports<IPlaylistItem>(iItem);
  QString target = ExpandTextTemplate(iSettings->GetStorageSubfolder(), iInstance, TemplateItemOf(item, false), inputs);
  // An empty subfolder gets no separator, so the target does not start with one.
  if (!target.isEmpty() && !target.endsWith(u'/') && !target.endsWith(u'\\')) target += u'/';
  target += QFileInfo(iItem->GetFilename()).fileName();
  if (iSteps.Uploading) iSteps.Uploading(target);
  const Ref<IProgressIndicator> progress = StepProgress(iSteps);
  if (Cancelled(progress)) return {};
  // Once the library has taken the file, the stored item stands, whatever the indicator says now.
  return iDatabase->UploadFile(iItem->GetFilename(), iItem, iSettings->GetStorage(), target, iTarget.Folder,
                               iTarget.ReplaceID, iTarget.Policy, progress);
}
