/*
 * Turns the names stored in an item into playable audio. ResolveFilenames expands and translates
 * the names and decides between the file and its cache copy; BuildSource and CreateFileData open
 * the result and fall back to the backup name when that fails. Resolving, opening and analysing
 * run outside the item's read lock, which is held just long enough to copy fields. The remaining
 * methods handle metadata, file dates and the age check.
 */
#include "Playlist/TFilePlaylistItem.h"

#include "Playlist/AudioEngineServices.h"
#include "Playlist/ForeignPaths.h"
#include "Playlist/IAudioSource.h"
#include "Playlist/TPlaylistTemplateItem.h"
#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Base/ERangeError.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TClock.h"
#include "Classes/Base/Translate.h"
#include "Classes/Files/IFileManager.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IDBClientDatabase.h"
#include "Classes/Instance/IDatabaseList.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/TFactoryClassAdapter.h"
#include "Classes/Serialization/PersistentFields.h"
#include "Classes/Tools/FileTools.h"
#include "Classes/Tools/TextTemplates.h"

#include <QFileInfo>

namespace {

// The modification time of a local file (links followed); false when it cannot be read.
bool LocalFileDate(const QString& iName, TDateTime& oDate) {
  const QFileInfo info(iName);
  if (!info.exists()) return false;
  const QDateTime modified = info.lastModified();
  if (!modified.isValid()) return false;
  oDate = QDateTimeToDateTime(modified);
  return true;
}

// Whether an existing cache copy stands for the file: unless the file can be seen to differ from
// it in time or size (a file that cannot be reached does not differ).
bool CacheStandsForFile(const QString& iFile, const QString& iCache) {
  // Without an existing copy there is nothing to stand in, so the file itself has to be opened.
  if (iCache.isEmpty() || !QFileInfo::exists(iCache)) return false;
  // This relies on the order of the enum: for types after ftURL no comparison is made and the copy
  // is accepted.
  if (GetFilenameType(iFile) > ftURL || GetFilenameType(iCache) > ftURL) return true;
  TDateTime fileDate = 0, cacheDate = 0;
  // A difference counts only when both dates could be read. If the file's drive is offline,
  // neither date nor size differs and the copy is used. The comparison is exact, so a copy has to
  // carry the same modification time as the file.
  const bool datesDiffer =
      LocalFileDate(iFile, fileDate) && LocalFileDate(iCache, cacheDate) && fileDate != cacheDate;
  std::int64_t fileSize = 0, cacheSize = 0;
  const bool sizesDiffer =
      TryGetFileSize(iFile, fileSize) && TryGetFileSize(iCache, cacheSize) && fileSize != cacheSize;
  return !datesDiffer && !sizesDiffer;
}

// The factory's record of the file item class; the class plays every extension.
class TFilePlaylistItemClassAdapter : public TFactoryClassAdapter, public virtual IFilePlaylistItemClass {
public:
  using TFactoryClassAdapter::TFactoryClassAdapter;
  bool SupportsExtension(const QString&) override { return true; }
};

}  // namespace

const TInstanceObjectClass& TFilePlaylistItem::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TFilePlaylistItem, TCueablePlaylistItem>(
      QStringLiteral("TFilePlaylistItem"),
      {ClassIDAttribute(QStringLiteral("File")), ClassDescriptionAttribute(QStringLiteral("File")),
       FactoryAdapterAttribute([](const TInstanceObjectClass& iClass) -> Ref<IFactoryClass> {
         return MakeRef<TFilePlaylistItemClassAdapter>(iClass);
       }),
       PersistentFieldsAttribute({
           PersistentString(&TFilePlaylistItem::fFilename, QStringLiteral("Filename"), {}, pidFilename),
           PersistentString(&TFilePlaylistItem::fBackupFilename, QStringLiteral("BackupFilename"), {},
                            pidFilename),
           PersistentString(&TFilePlaylistItem::fCacheFilename, QStringLiteral("CacheFilename"), {},
                            pidFilename),
           PersistentInteger(&TFilePlaylistItem::fMaxAge, QStringLiteral("MaxAge"), 0, pidOther),
           PersistentString(&TFilePlaylistItem::fMaxAgeFilename, QStringLiteral("MaxAgeFilename"), {},
                            pidOther),
       })});
  return info;
}

TFilePlaylistItem::TFilePlaylistItem(const Ref<IInstanceData>& iInstance) : TCueablePlaylistItem(iInstance) {
  ApplyFieldDefaults(ClassInfo());
  // The levels are not in the list of stored fields, so they need their own start value.
  fLevels.fill(kLevelNotMeasured);
}

TFilePlaylistItem::~TFilePlaylistItem() {
  // Marks the item while its own fields still exist, before the base destructors run.
  MarkDeleting();
}

float TFilePlaylistItem::GetLevel(TLevelType iType) {
  TReadGuard guard(*this);
  // at() throws for a type outside the array instead of reading past it.
  return fLevels.at(static_cast<std::size_t>(iType));
}

void TFilePlaylistItem::SetLevel(TLevelType iType, float iValue) {
  SetField(fLevels.at(static_cast<std::size_t>(iType)), cdPIItemData, iValue);
}

QString TFilePlaylistItem::GetFileTagData(const QString& iTag) {
  return CreateMetadataHandler(Instance(), Ref<IFilePlaylistItem>(this))->GetTagData(iTag);
}

bool TFilePlaylistItem::LoadTMD() {
  // The side file is small: it is read inside the item's update, so nothing edited meanwhile can
  // be overwritten by what the handler sets.
  TUpdateGuard guard(*this);
  // Both sets start full and are passed to the handler, which may change them. The method returns
  // true when either one differs afterwards.
  TMetadataParts parts = TMetadataParts::AllValues();
  TCuePositionTypes cuePositions = TCuePositionTypes::AllValues();
  CreateMetadataHandler(Instance(), Ref<IFilePlaylistItem>(this))->ReadTMDEx(parts, cuePositions);
  return parts != TMetadataParts::AllValues() || cuePositions != TCuePositionTypes::AllValues();
}

void TFilePlaylistItem::SaveTMD() {
  CreateMetadataHandler(Instance(), Ref<IFilePlaylistItem>(this))->WriteTMD();
}

void TFilePlaylistItem::AutoSearchPositions(const TCuePositionTypes& iTypes) {
  const Ref<IAutoCueEngine> engine = CreateAutoCueEngine(Instance());
  // The analysis decodes the whole file: it runs on a copy, without the lock that the item shares
  // with its playlist (and so with the playback), and only the positions it searched are taken over.
  const Ref<IPlaylistItem> copy = InterfaceCast<IPlaylistItem>(Clone());
  engine->PerformAutoCueSelective(copy, iTypes);
  // The item is locked only for taking over the results. If the analysis throws, this point is not
  // reached and the item keeps its positions; types that were not asked for also keep edits made
  // in the meantime.
  TUpdateGuard guard(*this);
  for (int ordinal = 0; ordinal < TEnum<TCuePositionType>::Count(); ++ordinal)
    if (const auto type = static_cast<TCuePositionType>(ordinal); iTypes.Contains(type))
      SetCuePosition(type, copy->GetCuePosition(type));
}

// The steps build on each other: copy the names, expand variables, translate local paths, and only
// then compare file and cache, which needs the final paths.
TFilePlaylistItem::TResolvedNames TFilePlaylistItem::ResolveFilenames() {
  QString file, backup, cache;
  {
    // Works on copies so that the lock is not held during template expansion and file access.
    TReadGuard guard(*this);
    file = fFilename;
    backup = fBackupFilename;
    cache = fCacheFilename;
  }
  if (GetOptions().Contains(pioExpandVariables)) {
    TTemplateInputs inputs;
    inputs.Value = Instance()->FakeNow();
    // The file's own tags cannot name the file: reading them would resolve the names again.
    const Ref<ITemplateItem> item = TemplateItemOf(Ref<IPlaylistItem>(this), false);
    for (QString* name : {&file, &backup, &cache})
      *name = ExpandTextTemplate(*name, Instance(), item, inputs);
  }
  // The type is tested after the expansion, because a variable at the start of a name can decide
  // whether it is a local path at all.
  for (QString* name : {&file, &backup, &cache})
    if (GetFilenameType(*name) == ftLocal) *name = ResolveForeignPath(Instance(), *name);
  return {CacheStandsForFile(file, cache) ? cache : file, backup};
}

Ref<IFileData> TFilePlaylistItem::OpenFileData(const QString& iName) {
  // The item's own name decides here, not iName: an item held in memory has its data in the item,
  // and the file manager is not asked.
  if (GetFilenameType(GetFilename()) == ftMemory) {
    if (const Ref<IFileData> data = GetRAMFileData()) return data;
    throw EMessage(FormatText(Translate("No audio data in memory for %s"), {GetFilename()}));
  }
  const Ref<IFileData> data = Instance()->GetFileManager()->CreateFileDataForFile(iName);
  const int timeout = NetSettingsOf(*Instance()).ReadTimeout;
  // The wait ends when the data is complete or the network read timeout has passed. The exception
  // lets the callers try the backup file.
  if (!data->WaitForComplete(timeout))
    throw EMessage(FormatText(Translate("Timeout while loading %s"), {iName}));
  return data;
}

Ref<IAudioSource> TFilePlaylistItem::BuildSourceFor(const Ref<IPlaybackDevice>& iDevice,
                                                    const QString& iName) {
  const Ref<IPlaybackSourceBuilder> builder = SourceBuilderOf(iDevice);
  const Ref<IPlaylistItem> self(this);
  // Only a local file can be handed to the builder by name, and only if the item opts out of the
  // file manager or the manager is off. Everything else goes through OpenFileData, so URLs use the
  // manager even when the option is set.
  if (GetFilenameType(iName) == ftLocal &&
      (GetOptions().Contains(pioNoFileManager) || !Instance()->GetFileManager()->GetEnabled()))
    return builder->BuildFileSource(self, iName);
  return builder->BuildFileDataSource(self, OpenFileData(iName));
}

void TFilePlaylistItem::LogBackupWarning(const QString& iName, const QString& iError,
                                         const QString& iBackup) {
  Instance()->GetLogger()->SystemLog(
      lcWarning,
      FormatText(Translate("Error opening %s: %s. Trying backup file: %s"), {iName, iError, iBackup}), false);
}

Ref<IAudioSource> TFilePlaylistItem::BuildSource(const TPlaybackDeviceArray& iDevices) {
  if (iDevices.empty()) throw ERangeError(Translate("Range check error"));
  // The names are resolved once, so the first attempt and the backup come from the same state of
  // the item.
  const TResolvedNames names = ResolveFilenames();
  Ref<IAudioSource> source;
  try {
    source = BuildSourceFor(iDevices.front(), names.FileToOpen);
  } catch (const Exception& error) {
    // Without a backup the original exception goes on unchanged to the caller.
    if (names.Backup.isEmpty()) throw;
    LogBackupWarning(names.FileToOpen, error.Message(), names.Backup);
    return BuildSourceFor(iDevices.front(), names.Backup);
  }
  // Runs after the source was built, so no analysis is started for a file that could not be
  // opened. It searches three types and leaves the others, such as the ramps, as they are.
  if (GetOptions().Contains(pioAutoAutoCue)) AutoSearchPositions({ptCueIn, ptFadeOut, ptCueOut});
  return source;
}

// Follows the same fallback as BuildSource but returns the data itself, so it goes through
// OpenFileData for local files too. An error from the backup reaches the caller.
Ref<IFileData> TFilePlaylistItem::CreateFileData() {
  const TResolvedNames names = ResolveFilenames();
  try {
    return OpenFileData(names.FileToOpen);
  } catch (const Exception& error) {
    if (names.Backup.isEmpty()) throw;
    LogBackupWarning(names.FileToOpen, error.Message(), names.Backup);
    return OpenFileData(names.Backup);
  }
}

namespace {

// The date of a "dbserver:" file from the first database client of the instance's list that gives
// one.
bool DBClientFileDate(const Ref<IInstanceData>& iInstance, const QString& iFilename, TDateTime& oDate) {
  // An instance may have no database list; the date then simply counts as unknown.
  const Ref<IDatabaseList> databases = iInstance->GetDatabases();
  if (!databases) return false;
  // Keeps the list from changing between reading the count and fetching the items.
  TReadGuard guard(*databases);
  for (int i = 0; i < databases->GetCount(); ++i)
    if (const Ref<IDBClientDatabase> client = Supports<IDBClientDatabase>(databases->GetItem(i)))
      if (client->GetFileDate(iFilename, oDate)) return true;
  return false;
}

}  // namespace

bool TFilePlaylistItem::GetFileDate(TDateTime& oDate) {
  const TResolvedNames names = ResolveFilenames();
  // "dbserver:" names have their dates on the database server, asked through the database client
  // that knows the name.
  for (const QString& name : {names.FileToOpen, names.Backup}) {
    // The first name that yields a date wins, and the backup is asked only after the main name.
    // When the cache stands for the file, the main name is the cache copy. Types other than these
    // two give no date.
    const TFilenameType type = GetFilenameType(name);
    if (type == ftLocal && LocalFileDate(name, oDate)) return true;
    if (type == ftDBServer && DBClientFileDate(Instance(), name, oDate)) return true;
  }
  return false;
}

void TFilePlaylistItem::CheckMaxAge() {
  int maxAge = 0;
  QString name;
  {
    TReadGuard guard(*this);
    maxAge = fMaxAge;
    // A separate file can serve as the measure of age; without one the item's own file is used.
    name = fMaxAgeFilename.isEmpty() ? fFilename : fMaxAgeFilename;
  }
  // A limit of 0 turns the check off, and only local files are checked.
  if (maxAge == 0 || GetFilenameType(name) != ftLocal) return;
  TDateTime modified = 0;
  // A file whose date cannot be read is not reported as too old.
  if (!LocalFileDate(ResolveForeignPath(Instance(), name), modified)) return;
  // Dates count in days, and a day has 1440 minutes: a difference of 0.5 is an age of 720 minutes.
  // An age equal to the limit still passes.
  const auto age = static_cast<float>((Clock().Now() - modified) * 1440);
  if (age > static_cast<float>(maxAge))
    throw EMessage(FormatText(Translate("File is too old: %.2f minutes"), {static_cast<double>(age)}));
}

Ref<IStrings> TFilePlaylistItem::DoConsistencyCheck() {
  // Extends the list from the base class, so its messages come first and are kept.
  const Ref<IStrings> messages = TCueablePlaylistItem::DoConsistencyCheck();
  if (fFilename.isEmpty()) messages->Add(Translate("Filename/URL must not be empty."));
  return messages;
}
