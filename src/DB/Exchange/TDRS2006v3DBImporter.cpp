/*
 * Maps the fields of one delimited line onto a playlist item, either one the library already holds
 * or a newly created one. PrepareImport has to run first, because ImportLine relies on the storage
 * location, delimiter and switches it loads. The path built from field 4 decides between update
 * and creation, and that decision then controls which fields are taken and which callback gets the
 * item.
 */
#include "DB/Exchange/TDRS2006v3DBImporter.h"

#include "DB/Exchange/LibraryTextFiles.h"
#include "Playlist/ForeignPaths.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/PlaylistStorageAttributes.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Instance/InstanceConfigKeys.h"
#include "Classes/Objects/TAttribute.h"

namespace {

const QString kDRS2006Section = QStringLiteral("DRS2006Import");
// ImportLine reads fields up to index 14 without further checks, so this minimum must grow with
// the highest index used.
constexpr int kDRS2006MinFields = 15;

}  // namespace

const TInstanceObjectClass& TDRS2006v3DBImporter::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TDRS2006v3DBImporter, TLineBasedDBImporter>(
      QStringLiteral("TDRS2006v3DBImporter"),
      {ClassIDAttribute(QStringLiteral("DRS2006v3")),
       ClassDescriptionAttribute(QStringLiteral("DRS2006 v3 HRDat")),
       SupportsExtensionAttribute(QStringLiteral("txt")), SupportsExtensionAttribute(QStringLiteral("csv"))});
  return info;
}

// The location's trailing separators and the name's leading ones are stripped before joining. For
// example, "D:\Music\" and "\Pop\a.mp3" give "D:\Music/Pop/a.mp3"; backslashes inside the location
// stay as they are.
QString TDRS2006v3DBImporter::JoinStoragePath(const QString& iLocation, const QString& iRelative) {
  QString relative = iRelative;
  relative.replace(u'\\', u'/');
  while (relative.startsWith(u'/')) relative.remove(0, 1);
  QString location = iLocation;
  while (location.endsWith(u'/') || location.endsWith(u'\\')) location.chop(1);
  return location + u'/' + relative;
}

void TDRS2006v3DBImporter::PrepareImport(const Ref<IDBConnection>& iDatabase) {
  const Ref<IStrings> storages = iDatabase->GetStorages();
  fStorageLocation =
      storages->GetCount() > 0 ? iDatabase->GetStorageLocation(storages->GetName(0)) : QString();
  // Raised when there is no storage or the first one has no location, since field 4 could not be
  // turned into a full path then.
  if (fStorageLocation.isEmpty()) throw Exception(Translate("Cannot determine storage."));
  IConfiguration& config = *Instance()->GetConfig();
  const QString delimiter =
      config.ReadString(kInstanceCategory, kDRS2006Section, QStringLiteral("Delimiter"), QStringLiteral(";"));
  if (delimiter.isEmpty()) throw Exception(Translate("No delimiter is set."));
  // Just the first character counts, so a setting of "||" splits at "|". The check for an empty
  // setting above keeps this index valid.
  fDelimiter = delimiter[0];
  const auto read = [&](const char* iKey) {
    return config.ReadOnOff(kInstanceCategory, kDRS2006Section, QString::fromLatin1(iKey), true);
  };
  fImportArtist = read("ImportArtist");
  fImportTitle = read("ImportTitle");
  fImportCategory = read("ImportCategory");
  fImportAlbum = read("ImportAlbum");
  fImportYear = read("ImportYear");
  fImportEndType = read("ImportEndType");
  fImportRamp = read("ImportRamp");
  fImportFadeOut = read("ImportFadeOut");
  fImportComment = read("ImportComment");
}

void TDRS2006v3DBImporter::ImportLine(const Ref<IDBConnection>& iDatabase, const QString& iLine,
                                      const TItemCallback& iCallbackModified,
                                      const TItemCallback& iCallbackNew, QString& oCaption) {
  const QStringList fields = SplitFieldsLoose(iLine, fDelimiter);
  // A short line is skipped without a callback and shows "?" in the progress; the import goes on
  // with the next line.
  if (fields.size() < kDRS2006MinFields) {
    oCaption = QStringLiteral("?");
    return;
  }
  const QString filename = ResolveForeignPath(Instance(), JoinStoragePath(fStorageLocation, fields[4]));
  Ref<IPlaylistItem> item = iDatabase->ReverseLookup(filename);
  const bool isNew = !item;
  if (isNew) item = CreateFilePlaylistItem(Instance(), filename, {});
  // The copy has to be taken before the setters below run, because ReportIfChanged compares the
  // item with it.
  const Ref<IPlaylistItem> original = isNew ? Ref<IPlaylistItem>() : CopyOf(item);
  // The switches restrict updates only. With ImportYear off, a known item keeps its year, while a
  // new one still gets field 6.
  const auto take = [&](bool iSetting) { return isNew || iSetting; };
  // Duration has no switch: a known item keeps the one it has.
  if (isNew) item->SetDuration(ParseDuration(fields[2]));
  if (take(fImportArtist)) item->SetArtist(fields[0]);
  if (take(fImportTitle)) item->SetTitle(fields[1]);
  const Ref<IStrings> attributes = item->GetAttributes();
  if (take(fImportCategory)) attributes->SetValue(QStringLiteral("DRS2006 Category"), fields[3]);
  if (take(fImportAlbum)) attributes->SetValue(Translate("Album"), fields[5]);
  if (take(fImportYear)) attributes->SetValue(Translate("Year"), fields[6]);
  if (take(fImportEndType)) item->SetEndType(fields[8]);
  if (take(fImportRamp)) item->SetCuePosition(ptRamp1, ParseDuration(fields[9]));
  if (take(fImportFadeOut)) item->SetCuePosition(ptFadeOut, ParseDuration(fields[12]));
  if (take(fImportComment)) item->SetComment(fields[14]);
  if (isNew)
    iCallbackNew(item);
  else
    ReportIfChanged(item, original, iCallbackModified);
  oCaption = fields[1];
}
