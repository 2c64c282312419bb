// Uploads into a storage: the file is written into the storage's folder and the item saved with it.
#include "DB/SQL/TBaseLocalDBConnection.h"

#include "DB/EFileExists.h"
#include "Playlist/IEnvelope.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylistItemKinds.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/TAtomicFileWriter.h"
#include "Classes/Base/Translate.h"
#include "Classes/Tools/FileTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <algorithm>

namespace {

constexpr qint64 kUploadChunk = 1 << 16;

// The first of "name (1).ext", "name (2).ext", … that no file uses.
QString FirstFreeNumberedName(const QString& iTarget) {
  const QFileInfo target(iTarget);
  const QString extension = ExtractFileExtension(iTarget);
  const QString stem = target.absolutePath() + u'/' + target.fileName().chopped(extension.size());
  for (int number = 1;; ++number)
    if (const QString candidate = stem + QStringLiteral(" (") + QString::number(number) + u')' + extension;
        !QFile::exists(candidate))
      return candidate;
}

void CreateFolderOf(const QString& iTarget) {
  const QString folder = QFileInfo(iTarget).absolutePath();
  if (!QDir().mkpath(folder)) throw Exception(FormatText(Translate("Unable to create folder %s"), {folder}));
}

// Writes iLength bytes of the stream (all of it from its beginning for 0) as the file.
void WriteStreamToFile(QIODevice& iStream, qint64 iLength, const QString& iTarget) {
  CreateFolderOf(iTarget);
  if (iLength == 0 && !iStream.isSequential() && !iStream.seek(0))
    throw Exception(FormatText(Translate("Error reading upload: %s"), {iStream.errorString()}));
  TAtomicFileWriter writer(iTarget);
  qint64 remaining = iLength;
  while (iLength == 0 || remaining > 0) {
    const QByteArray chunk = iStream.read(iLength == 0 ? kUploadChunk : std::min(remaining, kUploadChunk));
    if (chunk.isEmpty()) {
      if (iLength == 0 && iStream.atEnd()) break;
      // A stream that ends early would store a cut file under the item.
      throw Exception(FormatText(Translate("Error reading upload: %s"),
                                 {iStream.errorString().isEmpty() ? Translate("Unexpected end of data")
                                                                  : iStream.errorString()}));
    }
    writer.Write(chunk);
    remaining -= chunk.size();
  }
  writer.Commit();
}

}  // namespace

Ref<IFilePlaylistItem> TBaseLocalDBConnection::UploadFileFromStream(
    QIODevice& iStream, qint64 iLength, const Ref<IFilePlaylistItem>& iItem, const QString& iStorage,
    const QString& iFilename, const QString& iFolder, const QString& iReplaceID, TDBOverwritePolicy iPolicy,
    const Ref<IProgressIndicator>&) {
  return StoreUpload([&](const QString& iTarget) { WriteStreamToFile(iStream, iLength, iTarget); }, iItem, iStorage,
                     iFilename, iFolder, iReplaceID, iPolicy);
}

Ref<IFilePlaylistItem> TBaseLocalDBConnection::UploadFileByRename(const QString& iWrittenFile,
                                                                  const Ref<IFilePlaylistItem>& iItem,
                                                                  const QString& iStorage, const QString& iFilename,
                                                                  const QString& iFolder, const QString& iReplaceID,
                                                                  TDBOverwritePolicy iPolicy) {
  return StoreUpload(
      [&](const QString& iTarget) {
        CreateFolderOf(iTarget);
        MoveFileAtomically(iWrittenFile, iTarget);
      },
      iItem, iStorage, iFilename, iFolder, iReplaceID, iPolicy);
}

Ref<IFilePlaylistItem> TBaseLocalDBConnection::StoreUpload(const std::function<void(const QString& iTarget)>& iStore,
                                                           const Ref<IFilePlaylistItem>& iItem,
                                                           const QString& iStorage, const QString& iFilename,
                                                           const QString& iFolder, const QString& iReplaceID,
                                                           TDBOverwritePolicy iPolicy) {
  Ref<IFilePlaylistItem> item = Supports<IFilePlaylistItem>(iItem->Clone());
  if (iFilename.isEmpty()) throw Exception(Translate("Filename was not specified"));
  const QString location = GetStorageLocation(iStorage);
  if (GetFilenameType(location) != ftLocal)
    throw Exception(FormatText(Translate("Invalid location for storage %s: %s"), {iStorage, location}));
  const QString folder = IncludeTrailingPathDelimiterIfNotEmpty(ToNativePath(location));
  QString target = QDir::cleanPath(folder + ToNativePath(iFilename));
  if (!target.toLower().startsWith(folder.toLower()))
    throw Exception(
        FormatText(Translate("Destination filename %s is outside storage location %s"), {target, folder}));

  TDBSaveOptions options{soAddItem};
  QString replaceID = iReplaceID;
  if (!replaceID.isEmpty()) {
    const QString replacedClass = CreatePlaylistItemEx(replaceID, false)->GetObjectClassID();
    if (replacedClass != u"Dummy" && replacedClass != u"Error")
      throw Exception(Translate("In \"replace ID\" mode, target must by a Dummy or Error item."));
    if (iPolicy != opRename)
      throw Exception(Translate("In \"replace ID\" mode, only the \"rename\" policy is currently supported."));
    if (QFile::exists(target)) target = FirstFreeNumberedName(target);
  } else if (const Ref<IPlaylistItem> found = ReverseLookup(target)) {
    switch (iPolicy) {
      case opSkip:
        throw EFileExists(FormatText(Translate("File already exists in database: %s (ID %s)"),
                                     {target, found->GetDatabaseID()}));
      case opReplace: {
        const Ref<IFilePlaylistItem> replaced = Supports<IFilePlaylistItem>(found->Clone());
        if (!replaced) throw Exception(FormatText(Translate("Invalid item: %s"), {found->GetDatabaseID()}));
        if (!found->GetOptions().Contains(pioDontUpdateDuration)) replaced->SetDuration(iItem->GetDuration());
        for (int position = 0; position < TEnum<TCuePositionType>::Count(); ++position)
          replaced->SetCuePosition(static_cast<TCuePositionType>(position),
                                   iItem->GetCuePosition(static_cast<TCuePositionType>(position)));
        replaced->GetVolumeEnvelope()->Clear();
        replaceID = found->GetDatabaseID();
        item = replaced;
        break;
      }
      case opRename:
        target = FirstFreeNumberedName(target);
        break;
    }
  } else if (const QString externalID = iItem->GetExternalID(); !externalID.isEmpty()) {
    Ref<IPlaylistItem> known;
    try {
      known = CreatePlaylistItemEx(externalID, true);
    } catch (const Exception&) {
      // Not known by its external ID: a new item.
    }
    if (known && Supports<IErrorPlaylistItem>(known)) {
      replaceID = known->GetDatabaseID();
      options.Include(soForceFolder);
    } else if (known) {
      throw EFileExists(FormatText(Translate("Item with External ID already exists in database: %s (ID %s)"),
                                   {externalID, known->GetDatabaseID()}));
    }
  }

  iStore(target);
  item->SetFilename(target);
  item->SetDatabase(replaceID.isEmpty() ? QString() : GetUniqueID());
  item->SetDatabaseID(replaceID);
  return Supports<IFilePlaylistItem>(SavePlaylistItemEx(item, options, iFolder));
}
