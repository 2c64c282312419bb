/*
 * Runs playlist imports around the format reading that subclasses supply. Each public load resets
 * the import state through BeginImport and then either lets the subclass pick the hour or block,
 * or loads the list, cuts it with SplitPlaylist and returns a copy of one part. A block load can
 * go through the hour load, which in turn uses the whole load, so the state may be reset several
 * times in one call. The cut parts outlive BeginImport and are matched by key. While reading, a
 * subclass turns library IDs into items with CreateDatabaseItem, which looks up the database on
 * first use.
 */
#include "Playlist/TBasePlaylistImporter.h"

#include "Playlist/IPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/PlaylistFileLimits.h"
#include "Classes/Base/EInterfaceCastError.h"
#include "Playlist/PlaylistStorageAttributes.h"
#include "Playlist/TErrorPlaylistItem.h"
#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TDummyProgressIndicator.h"
#include "Classes/Base/Translate.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Instance/IDatabaseList.h"
#include "Classes/Tools/FileTools.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Gives the loading code an indicator it can use without testing for null.
Ref<IProgressIndicator> IndicatorOrDummy(const Ref<IProgressIndicator>& iIndicator) {
  return iIndicator ? iIndicator : Ref<IProgressIndicator>(MakeRef<TDummyProgressIndicator>());
}

const QRegularExpression& SlotPattern(TPlaylistImportStyle iStyle) {
  static const QRegularExpression day(QStringLiteral("^((20)?(\\d\\d))-?(\\d\\d)-?(\\d\\d)$"));
  static const QRegularExpression hour(QStringLiteral("^((20)?(\\d\\d))-?(\\d\\d)-?(\\d\\d)-?(\\d\\d)$"));
  // The hyphens within the date and hour are optional, but the one before the block number is
  // required, as that number may have any count of digits.
  static const QRegularExpression block(
      QStringLiteral("^((20)?(\\d\\d))-?(\\d\\d)-?(\\d\\d)-?(\\d\\d)-(\\d+)$"));
  return iStyle == isDay ? day : iStyle == isHour ? hour : block;
}

}  // namespace

const TInstanceObjectClass& TBasePlaylistImporter::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBasePlaylistImporter, TBaseFileStorage>(
      QStringLiteral("TBasePlaylistImporter"),
      {ClassTypeDescriptionAttribute(QStringLiteral("Playlist file import filter"))});
  return info;
}

TBasePlaylistImporter::TBasePlaylistImporter(const Ref<IInstanceData>& iInstance)
    : TBaseFileStorage(iInstance) {}

TBasePlaylistImporter::~TBasePlaylistImporter() = default;

bool TBasePlaylistImporter::DeclaresAttribute(std::string_view iKind) {
  for (const TAttribute& attribute : ClassType().Attributes())
    if (attribute.Kind == iKind) return true;
  return false;
}

// The hour and block parts are left alone here, since their keys decide whether they still fit. An
// override has to cope with being called more than once per load.
void TBasePlaylistImporter::BeginImport(const QString& iFilename,
                                        const TReferenceDatabase& iReferenceDatabase) {
  fCurrentFilename = iFilename;
  fCurrentReferenceDatabase = iReferenceDatabase;
  fCurrentContext.clear();
  fDatabaseSearched = false;
  fCurrentDatabase = {};
  fCurrentDBConnection = {};
  fAutoCreateErrorItem = false;
  fAutoCreateErrorItemFolder.clear();
}

bool TBasePlaylistImporter::FilenameToSlot(const QString& iFilename, TPlaylistImportStyle iStyle,
                                           TDateTime& oSlot, int& oBlock) {
  // The whole name without its extension has to match. On failure oSlot and oBlock keep their old
  // values.
  const QRegularExpressionMatch match = SlotPattern(iStyle).match(ExtractFileNameWithoutExt(iFilename));
  if (!match.hasMatch()) return false;
  // "240305" has no century, so the year is 2000 + 24; "20240305" uses group 1, 2024. "200305" is
  // read as 5 March 2020, because taking its 20 as the century would leave too few digits.
  const int year = match.captured(2).isEmpty() ? 2000 + match.captured(3).toInt() : match.captured(1).toInt();
  TDateTime date = 0;
  if (!TryEncodeDate(year, match.captured(4).toInt(), match.captured(5).toInt(), date)) return false;
  // The hour is added as a fraction of a day: "2024-03-05-14-2" in block style gives 5 March 2024
  // plus 14/24, and block 2. Groups the pattern lacks convert to 0, so a day name means midnight
  // and block 0.
  oSlot = date + match.captured(6).toInt() / 24.0;
  oBlock = match.captured(7).toInt();
  return true;
}

Ref<IPlaylist> TBasePlaylistImporter::LoadPlaylist(const QString& iFilename,
                                                   const TReferenceDatabase& iReferenceDatabase,
                                                   TFileImportTasks iFileImportTasks,
                                                   const Ref<IProgressIndicator>& iProgressIndicator) {
  const TPlaylistLoadScope load(iFilename);
  BeginImport(iFilename, iReferenceDatabase);
  return DoLoadPlaylist(iFilename, iReferenceDatabase, iFileImportTasks,
                        IndicatorOrDummy(iProgressIndicator));
}

QString TBasePlaylistImporter::CacheKey(const QString& iFilename, TPlaylistSplitMode iMode,
                                        const QString& iParameter) {
  const QFileInfo info(iFilename);
  // A file that does not exist gets -1 as its time, so its key changes once the file appears.
  return QStringLiteral("%1\n%2\n%3\n%4")
      .arg(iFilename)
      .arg(info.exists() ? info.lastModified().toMSecsSinceEpoch() : -1)
      .arg(static_cast<int>(iMode))
      .arg(iParameter);
}

Ref<IPlaylist> TBasePlaylistImporter::CopyOfPart(const TPlaylistParts& iParts, int iNumber) {
  const auto part = iParts.find(iNumber);
  // A number without a part gives a new empty playlist, not null and not an error.
  if (part == iParts.end()) return CreatePlaylist(Instance());
  // The clone keeps the stored part unchanged whatever the caller does with the result.
  return InterfaceCast<IPlaylist>(part->second->Clone());
}

Ref<IPlaylist> TBasePlaylistImporter::LoadPlaylistHour(const QString& iFilename, int iHour,
                                                       TPlaylistSplitMode iHourSplitMode,
                                                       const QString& iHourSplitParameter,
                                                       const TReferenceDatabase& iReferenceDatabase,
                                                       TFileImportTasks iFileImportTasks,
                                                       const Ref<IProgressIndicator>& iProgressIndicator) {
  const Ref<IProgressIndicator> indicator = IndicatorOrDummy(iProgressIndicator);
  const TPlaylistLoadScope load(iFilename);
  BeginImport(iFilename, iReferenceDatabase);
  if (iHourSplitMode == smAutomatic) {
    if (!DeclaresAttribute(kSupportsHourFilterAttribute))
      throw Exception(Translate("Automatic splitting of hours is not supported for this file type."));
    // Block -1 asks for all blocks of the hour. This path neither reads nor fills the stored
    // parts.
    return DoLoadPlaylistHourBlock(iFilename, iHour, -1, iReferenceDatabase, iFileImportTasks, indicator);
  }
  const QString key = CacheKey(iFilename, iHourSplitMode, iHourSplitParameter);
  if (key != fHourPartsKey) {
    // An empty key equals no CacheKey result, as those contain line breaks. The new key is set
    // after the parts are stored, so a load or split that throws makes the next call start again.
    fHourPartsKey.clear();
    const Ref<IPlaylist> whole = LoadPlaylist(iFilename, iReferenceDatabase, iFileImportTasks, indicator);
    // Parts count from 0 here, so iHour selects the part by its place in the list, not by clock
    // time: a list cut into three parts answers hours 0 to 2, and hour 14 comes back empty.
    fHourParts = SplitPlaylist(Instance(), whole, iHourSplitMode, iHourSplitParameter, 0);
    fHourPartsKey = key;
  }
  return CopyOfPart(fHourParts, iHour);
}

Ref<IPlaylist> TBasePlaylistImporter::LoadPlaylistBlock(
    const QString& iFilename, int iHour, int iBlock, TPlaylistSplitMode iHourSplitMode,
    const QString& iHourSplitParameter, TPlaylistSplitMode iBlockSplitMode,
    const QString& iBlockSplitParameter, const TReferenceDatabase& iReferenceDatabase,
    TFileImportTasks iFileImportTasks, const Ref<IProgressIndicator>& iProgressIndicator) {
  const Ref<IProgressIndicator> indicator = IndicatorOrDummy(iProgressIndicator);
  const TPlaylistLoadScope load(iFilename);
  BeginImport(iFilename, iReferenceDatabase);
  if (iBlockSplitMode == smAutomatic) {
    if (!DeclaresAttribute(kSupportsBlockFilterAttribute))
      throw Exception(Translate("Automatic splitting of blocks is not supported for this file type."));
    return DoLoadPlaylistHourBlock(iFilename, iHour, iBlock, iReferenceDatabase, iFileImportTasks, indicator);
  }
  // The hour number and the way the hour was cut belong to the key, because the same block number
  // means other items in another hour. With a negative hour the whole file is cut and the hour
  // split has no influence, so it is left out.
  const QString key = CacheKey(iFilename, iBlockSplitMode, iBlockSplitParameter) +
                      QStringLiteral("\n%1\n").arg(iHour) +
                      (iHour < 0 ? QString() : CacheKey(iFilename, iHourSplitMode, iHourSplitParameter));
  if (key != fBlockPartsKey) {
    fBlockPartsKey.clear();
    // With an explicit hour split this uses the stored hour parts, so blocks of another hour can
    // be cut without reading the file again.
    const Ref<IPlaylist> hour =
        iHour >= 0 ? LoadPlaylistHour(iFilename, iHour, iHourSplitMode, iHourSplitParameter,
                                      iReferenceDatabase, iFileImportTasks, indicator)
                   : LoadPlaylist(iFilename, iReferenceDatabase, iFileImportTasks, indicator);
    // Blocks count from 1, unlike hours, so block 0 finds no part and gives an empty playlist.
    fBlockParts = SplitPlaylist(Instance(), hour, iBlockSplitMode, iBlockSplitParameter, 1);
    fBlockPartsKey = key;
  }
  return CopyOfPart(fBlockParts, iBlock);
}

Ref<IPlaylist> TBasePlaylistImporter::DoLoadPlaylistHourBlock(const QString&, int, int,
                                                              const TReferenceDatabase&, TFileImportTasks,
                                                              const Ref<IProgressIndicator>&) {
  throw Exception(Translate("Automatic splitting of hours is not supported for this file type."));
}

Ref<IPlaylistExporter> TBasePlaylistImporter::CreateExporter() {
  // Searches from the object's own class up through its parents, so the nearest declaration wins
  // and a subclass can replace an inherited exporter. Null means that no class on the way declares
  // one.
  for (const TInstanceObjectClass* current = &ClassType(); current; current = current->Parent())
    for (const TAttribute& attribute : current->Attributes())
      if (attribute.Kind == kHasExporterAttribute)
        return InterfaceCast<IPlaylistExporter>(
            attribute.Value1.value<TExporterClass>().Class->CreateInstance(Instance()));
  return nullptr;
}

void TBasePlaylistImporter::FindImportDatabase() {
  if (fDatabaseSearched) return;
  // Set before the search, so a search that finds nothing is not repeated for every line of the
  // import.
  fDatabaseSearched = true;
  fCurrentDatabase = Supports<IDatabase>(fCurrentReferenceDatabase);
  if (!fCurrentDatabase)
    if (const Ref<IDatabaseList> databases = Instance()->GetDatabases()) {
      // The list stays locked across the loop, so that the count and the indexes agree.
      TReadGuard guard(*databases);
      for (int i = 0; i < databases->GetCount() && !fCurrentDatabase; ++i)
        if (const Ref<IDatabase> database = databases->GetItem(i); database->GetEnabled()) fCurrentDatabase = database;
    }
  fCurrentDBConnection = Supports<IDBConnection>(fCurrentDatabase);
  // A database of another kind can still be used by ID; the error item settings then keep the
  // values from BeginImport, which is off.
  if (!fCurrentDBConnection) return;
  fAutoCreateErrorItem = fCurrentDBConnection->GetConfigValue(QStringLiteral("AutoCreateErrorItem"),
                                                              QStringLiteral("off")) == QLatin1String("on");
  fAutoCreateErrorItemFolder = fCurrentDBConnection->GetConfigValue(QStringLiteral("AutoCreateErrorItemFolder"), {});
}

Ref<IDatabase> TBasePlaylistImporter::ImportDatabase() {
  FindImportDatabase();
  return fCurrentDatabase;
}

Ref<IPlaylistItem> TBasePlaylistImporter::CreateDatabaseItem(const QString& iID, int iMode) {
  try {
    FindImportDatabase();
    if (!fCurrentDatabase) throw Exception(Translate("No active database connection found."));
    // Mode 2 becomes 1 when the connection has dboUseExternalIDs set, and 0 otherwise, also for a
    // database that is not an IDBConnection.
    if (iMode == 2)
      iMode = fCurrentDBConnection && fCurrentDBConnection->GetOptions().Contains(dboUseExternalIDs) ? 1 : 0;
    if (iMode != 1) return fCurrentDatabase->CreatePlaylistItem(iID);
    if (!fCurrentDBConnection) throw Exception(QStringLiteral("Create by External ID requires a TrevalonDB connection"));
    try {
      return fCurrentDBConnection->CreatePlaylistItemEx(iID, true);
    } catch (const Exception& error) {
      // Rethrowing leads to the outer handler, which returns an error item that is not saved in
      // the library.
      if (!fAutoCreateErrorItem) throw;
      // The library keeps a placeholder for the missing item, so that it shows up to be fixed.
      const Ref<TErrorPlaylistItem> item = TErrorPlaylistItem::CreateWithMessage(Instance(), error.Message());
      item->SetExternalID(iID);
      item->SetComment(fCurrentFilename + u'\r' + FormatDateTimeEx(QStringLiteral("ddddd ttt"), Instance()->FakeNow()));
      // If saving the placeholder fails too, that exception also reaches the outer handler, so the
      // caller still gets an item.
      return fCurrentDBConnection->SavePlaylistItemEx(item, {soAddItem}, fAutoCreateErrorItemFolder);
    }
  } catch (const Exception& error) {
    AddWarning(error.Message());
    const Ref<TErrorPlaylistItem> item = TErrorPlaylistItem::CreateWithMessage(Instance(), error.Message());
    // The context is read at the moment of failure, so a subclass has to set fCurrentContext
    // before it asks for the item of a line.
    item->SetComment(fCurrentContext);
    return item;
  }
}
