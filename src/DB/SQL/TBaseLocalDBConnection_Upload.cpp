// Uploads into a storage: the file is written into the storage's folder and the item saved with it.
#include "DB/SQL/TBaseLocalDBConnection.h"

#include "DB/EFileExists.h"
#include "DB/EInvalidRequest.h"
#include "Playlist/IEnvelope.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylistItemKinds.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/EOSError.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/TAtomicFileWriter.h"
#include "Classes/Base/Translate.h"
#include "Classes/Tools/FileTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <algorithm>
#include <cerrno>

namespace {

constexpr qint64 kUploadChunk = 1 << 16;

// Whether anything (a file, a folder, a link even to nothing) has that name on the disk.
bool DiskEntryExists(const QString& iPath) {
  const QFileInfo info(iPath);
  return info.exists() || info.isSymLink();
}

// The first of "name (1).ext", "name (2).ext", … that no file uses.
QString FirstFreeNumberedName(const QString& iTarget) {
  const QFileInfo target(iTarget);
  const QString extension = ExtractFileExtension(iTarget);
  const QString stem = target.absolutePath() + u'/' + target.fileName().chopped(extension.size());
  for (int number = 1;; ++number)
    if (const QString candidate = stem + QStringLiteral(" (") + QString::number(number) + u')' + extension;
        !DiskEntryExists(candidate))
      return candidate;
}

void CreateFolderOf(const QString& iTarget) {
  const QString folder = QFileInfo(iTarget).absolutePath();
  if (!QDir().mkpath(folder)) throw Exception(FormatText(Translate("Unable to create folder %s"), {folder}));
}

// Writes iLength bytes of the stream (all of it from its beginning for 0) as the file; an existing
// file is replaced only with iReplace (otherwise EEXIST, even for one created meanwhile).
void WriteStreamToFile(QIODevice& iStream, qint64 iLength, const QString& iTarget, bool iReplace) {
  CreateFolderOf(iTarget);
  if (iLength == 0 && !iStream.isSequential() && !iStream.seek(0))
    throw Exception(FormatText(Translate("Error reading upload: %s"), {iStream.errorString()}));
  TAtomicFileWriter writer(iTarget, iReplace);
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

// A name that no file system shows as written, or that cuts a C string short ("keep.wav\0x.mp3").
bool HasControlCharacters(const QString& iName) {
  return std::any_of(iName.cbegin(), iName.cend(),
                     [](QChar iChar) { return iChar.unicode() < 0x20 || (iChar.unicode() >= 0x7F && iChar.unicode() < 0xA0); });
}

}  // namespace

Ref<IFilePlaylistItem> TBaseLocalDBConnection::UploadFileFromStream(
    QIODevice& iStream, qint64 iLength, const Ref<IFilePlaylistItem>& iItem, const QString& iStorage,
    const QString& iFilename, const QString& iFolder, const QString& iReplaceID, TDBOverwritePolicy iPolicy,
    const Ref<IProgressIndicator>&) {
  return StoreUpload(
      [&](const QString& iTarget, bool iReplace) { WriteStreamToFile(iStream, iLength, iTarget, iReplace); }, iItem,
      iStorage, iFilename, iFolder, iReplaceID, iPolicy);
}

Ref<IFilePlaylistItem> TBaseLocalDBConnection::UploadFileByRename(const QString& iWrittenFile,
                                                                  const Ref<IFilePlaylistItem>& iItem,
                                                                  const QString& iStorage, const QString& iFilename,
                                                                  const QString& iFolder, const QString& iReplaceID,
                                                                  TDBOverwritePolicy iPolicy) {
  return StoreUpload(
      [&](const QString& iTarget, bool iReplace) {
        CreateFolderOf(iTarget);
        MoveFileAtomically(iWrittenFile, iTarget, iReplace);
      },
      iItem, iStorage, iFilename, iFolder, iReplaceID, iPolicy);
}

Ref<IFilePlaylistItem> TBaseLocalDBConnection::StoreUpload(
    const std::function<void(const QString& iTarget, bool iReplace)>& iStore,
    const Ref<IFilePlaylistItem>& iItem, const QString& iStorage, const QString& iFilename,
    const QString& iFolder, const QString& iReplaceID, TDBOverwritePolicy iPolicy) {
  // The client's mistakes are told in the client's terms: no text names a folder of the server.
  if (iFilename.isEmpty()) throw EInvalidRequest(Translate("Filename was not specified"));
  if (HasControlCharacters(iFilename)) throw EInvalidRequest(Translate("Invalid filename: control characters"));
  // Without an item (a script may pass nil) the file becomes a new item of its name, as the database
  // server makes one for an upload without an item.
  const Ref<IFilePlaylistItem> given = iItem ? iItem : CreateFilePlaylistItem(Instance(), iFilename, {});
  Ref<IFilePlaylistItem> item = Supports<IFilePlaylistItem>(given->Clone());
  const QString location = GetStorageLocation(iStorage);
  if (GetFilenameType(location) != ftLocal)
    throw Exception(FormatText(Translate("Invalid location for storage %s: %s"), {iStorage, location}));
  const QString folder = IncludeTrailingPathDelimiterIfNotEmpty(ToNativePath(location));
  QString target = QDir::cleanPath(folder + ToNativePath(iFilename));
  if (!target.toLower().startsWith(folder.toLower()))
    throw EInvalidRequest(FormatText(Translate("Destination filename %s is outside the storage"), {iFilename}));

  TDBSaveOptions options{soAddItem};
  QString replaceID = iReplaceID;
  // The disk decides as well as the library: a file the library does not know is replaced only
  // when the client asked for that.
  bool replaceFile = false;
  if (!replaceID.isEmpty()) {
    const QString replacedClass = CreatePlaylistItemEx(replaceID, false)->GetObjectClassID();
    if (replacedClass != u"Dummy" && replacedClass != u"Error")
      throw EInvalidRequest(Translate("In \"replace ID\" mode, target must by a Dummy or Error item."));
    if (iPolicy != opRename)
      throw EInvalidRequest(Translate("In \"replace ID\" mode, only the \"rename\" policy is currently supported."));
    if (DiskEntryExists(target)) target = FirstFreeNumberedName(target);
  } else if (const Ref<IPlaylistItem> found = ReverseLookup(target)) {
    switch (iPolicy) {
      case opSkip:
        throw EFileExists(FormatText(Translate("File already exists in database: %s (ID %s)"),
                                     {iFilename, found->GetDatabaseID()}));
      case opReplace: {
        const Ref<IFilePlaylistItem> replaced = Supports<IFilePlaylistItem>(found->Clone());
        if (!replaced) throw Exception(FormatText(Translate("Invalid item: %s"), {found->GetDatabaseID()}));
        if (!found->GetOptions().Contains(pioDontUpdateDuration)) replaced->SetDuration(given->GetDuration());
        for (int position = 0; position < TEnum<TCuePositionType>::Count(); ++position)
          replaced->SetCuePosition(static_cast<TCuePositionType>(position),
                                   given->GetCuePosition(static_cast<TCuePositionType>(position)));
        replaced->GetVolumeEnvelope()->Clear();
        replaceID = found->GetDatabaseID();
        item = replaced;
        replaceFile = true;
        break;
      }
      case opRename:
        target = FirstFreeNumberedName(target);
        break;
    }
  } else {
    if (const QString externalID = given->GetExternalID(); !externalID.isEmpty()) {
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
    if (DiskEntryExists(target)) {
      if (iPolicy == opSkip)
        throw EFileExists(FormatText(Translate("File already exists: %s"), {iFilename}));
      if (iPolicy == opRename) target = FirstFreeNumberedName(target);
      replaceFile = iPolicy == opReplace;
    }
  }
  RequireFolder(iFolder);

  try {
    iStore(target, replaceFile);
  } catch (const EOSError& error) {
    // Created meanwhile: still never replaced unasked.
    if (error.ErrorCode() != EEXIST) throw;
    throw EFileExists(FormatText(Translate("File already exists: %s"), {iFilename}));
  }
  item->SetFilename(target);
  item->SetDatabase(replaceID.isEmpty() ? QString() : GetUniqueID());
  item->SetDatabaseID(replaceID);
  return Supports<IFilePlaylistItem>(SavePlaylistItemEx(item, options, iFolder));
}

void TBaseLocalDBConnection::RequireFolder(const QString& iFolder) {
  // No folder, or the items in none ("unsorted"), as SavePlaylistItemEx takes them.
  if (iFolder.isEmpty() || iFolder == u"unsorted") return;
  const Ref<IPersistentArray> folders = GetFolders({});
  for (int i = 0; i < folders->GetCount(); ++i)
    if (folders->GetItem(i)->AsObject()->FindString(QStringLiteral("ID"), {}) == iFolder) return;
  throw EInvalidRequest(FormatText(Translate("Invalid folder: %s"), {iFolder}));
}
