#include "modules/DBImporter/TDBImporter.h"

#include "modules/DBImporter/IDBImporterFolder.h"
#include "DB/EFileExists.h"
#include "DB/TDBImportSettings.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TClock.h"
#include "Classes/Base/Translate.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Tools/TextTemplates.h"
#include "Classes/Files/IFileData.h"
#include "Playlist/IFileEncoder.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/TPlaylistTemplateItem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QUuid>

#include <cerrno>
#include <cstdio>

namespace {

// Deletes the file; the system's error code when it cannot.
int DeleteSourceFile(const QString& iFilename) {
  return std::remove(QFile::encodeName(iFilename).constData()) == 0 ? 0 : errno;
}

}  // namespace

void TDBImporter::Import(TImportInfo& ioEntry, TPassSettings& ioSettings) {
  try {
    ioEntry.ID = ImportFile(ioEntry, ioSettings);
    ioEntry.State = isDone;
  } catch (const EFileExists& error) {
    Log(FormatText(Translate("%s: error: %s"), {ioEntry.Filename, error.Message()}));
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

void TDBImporter::Failed(TImportInfo& ioEntry, const QString& iMessage) {
  Log(FormatText(Translate("%s: error: %s"), {ioEntry.Filename, iMessage}));
  ioEntry.State = isError;
  ioEntry.ErrorMessage = iMessage;
  ioEntry.ErrorTickCount = Clock().Ticks();
}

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
  item->SetDatabase({});
  item->SetDatabaseID({});
  const Ref<TDBImportSettings> settings = ImportSettings(folder, ioSettings);
  if (settings->GetItemType() != pitUnknown) item->SetItemType(settings->GetItemType());

  QString id;
  if (const Ref<IFilePlaylistItem> file = Supports<IFilePlaylistItem>(item)) {
    if (const QString error = item->ErrorCheck(); !error.isEmpty()) throw Exception(error);
    QString tempFolder;
    const auto removeConverted = qScopeGuard([&] {
      if (!tempFolder.isEmpty()) QDir(tempFolder).removeRecursively();
    });
    if (settings->GetTranscodeCondition() != tcNever) {
      const Ref<IFileEncoder> encoder =
          Supports<IFileEncoder>(fInstance->GetFactory()->CreateObject(IFileEncoder::IID, 0));
      const Ref<IFileData> data = file->CreateFileData();
      if (encoder->MustTranscode(settings->GetTranscodeSettings(), data, settings->GetTranscodeCondition())) {
        Log(FormatText(Translate("%s: converting"), {source}));
        const QString folderName = QDir::tempPath() + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces);
        if (!QDir().mkpath(folderName))
          throw Exception(FormatText(Translate("Unable to create temporary directory %s"), {folderName}));
        tempFolder = folderName;
        SetState(source, isConverting);
        QString converted = tempFolder + u'/' + QFileInfo(file->GetFilename()).completeBaseName();
        encoder->EncodeFileData(settings->GetTranscodeSettings(), data, converted, {});
        file->SetFilename(converted);
      }
    }
    TTemplateInputs inputs;
    inputs.Value = Clock().Now();
    QString target = ExpandTextTemplate(settings->GetStorageSubfolder(), fInstance, TemplateItemOf(item, false), inputs);
    if (!target.isEmpty() && !target.endsWith(u'/') && !target.endsWith(u'\\')) target += u'/';
    target += QFileInfo(file->GetFilename()).fileName();
    const TDBOverwritePolicy policy = settings->GetOverwritePolicy();
    Log(FormatText(Translate("%s: uploading: storage %s, filename %s, folder %s, policy %s"),
                   {source, settings->GetStorage(), target, dbFolder, TEnum<TDBOverwritePolicy>::ToKey(policy)}));
    id = fDatabase
             ->UploadFile(file->GetFilename(), file, settings->GetStorage(), target, dbFolder, {}, policy, {})
             ->GetDatabaseID();
  } else {
    id = fDatabase->SavePlaylistItemEx(item, {soAddItem}, dbFolder)->GetDatabaseID();
  }

  if (const int error = fRemoveFile(source); error != 0) {
    // The item is stored: the source stays, marked done, and is not stored again while it is
    // unchanged.
    ioEntry.ErrorMessage = FormatText(Translate("Unable to delete file, error %d"), {error});
    Log(FormatText(Translate("%s: warning: %s"), {source, ioEntry.ErrorMessage}));
  }
  QFile::remove(source + QStringLiteral(".tmd"));
  Log(FormatText(Translate("%s: done, ID: %s"), {source, id}));
  return id;
}

TDBImporter::TRemoveFile TDBImporter::DefaultRemoveFile() {
  return DeleteSourceFile;
}
