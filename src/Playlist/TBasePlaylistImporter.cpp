#include "Playlist/TBasePlaylistImporter.h"

#include "Playlist/IPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/EInterfaceCastError.h"
#include "Playlist/PlaylistStorageAttributes.h"
#include "Playlist/TErrorPlaylistItem.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TDummyProgressIndicator.h"
#include "Classes/Base/Translate.h"
#include "Classes/Tools/FileTools.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

Ref<IProgressIndicator> IndicatorOrDummy(const Ref<IProgressIndicator>& iIndicator) {
  return iIndicator ? iIndicator : Ref<IProgressIndicator>(MakeRef<TDummyProgressIndicator>());
}

const QRegularExpression& SlotPattern(TPlaylistImportStyle iStyle) {
  static const QRegularExpression day(QStringLiteral("^((20)?(\\d\\d))-?(\\d\\d)-?(\\d\\d)$"));
  static const QRegularExpression hour(QStringLiteral("^((20)?(\\d\\d))-?(\\d\\d)-?(\\d\\d)-?(\\d\\d)$"));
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

void TBasePlaylistImporter::BeginImport(const QString& iFilename,
                                        const TReferenceDatabase& iReferenceDatabase) {
  fCurrentFilename = iFilename;
  fCurrentReferenceDatabase = iReferenceDatabase;
  fCurrentContext.clear();
}

bool TBasePlaylistImporter::FilenameToSlot(const QString& iFilename, TPlaylistImportStyle iStyle,
                                           TDateTime& oSlot, int& oBlock) {
  const QRegularExpressionMatch match = SlotPattern(iStyle).match(ExtractFileNameWithoutExt(iFilename));
  if (!match.hasMatch()) return false;
  const int year = match.captured(2).isEmpty() ? 2000 + match.captured(3).toInt() : match.captured(1).toInt();
  TDateTime date = 0;
  if (!TryEncodeDate(year, match.captured(4).toInt(), match.captured(5).toInt(), date)) return false;
  oSlot = date + match.captured(6).toInt() / 24.0;
  oBlock = match.captured(7).toInt();
  return true;
}

Ref<IPlaylist> TBasePlaylistImporter::LoadPlaylist(const QString& iFilename,
                                                   const TReferenceDatabase& iReferenceDatabase,
                                                   TFileImportTasks iFileImportTasks,
                                                   const Ref<IProgressIndicator>& iProgressIndicator) {
  BeginImport(iFilename, iReferenceDatabase);
  return DoLoadPlaylist(iFilename, iReferenceDatabase, iFileImportTasks,
                        IndicatorOrDummy(iProgressIndicator));
}

QString TBasePlaylistImporter::CacheKey(const QString& iFilename, TPlaylistSplitMode iMode,
                                        const QString& iParameter) {
  const QFileInfo info(iFilename);
  return QStringLiteral("%1\n%2\n%3\n%4")
      .arg(iFilename)
      .arg(info.exists() ? info.lastModified().toMSecsSinceEpoch() : -1)
      .arg(static_cast<int>(iMode))
      .arg(iParameter);
}

Ref<IPlaylist> TBasePlaylistImporter::CopyOfPart(const TPlaylistParts& iParts, int iNumber) {
  const auto part = iParts.find(iNumber);
  if (part == iParts.end()) return CreatePlaylist(Instance());
  return InterfaceCast<IPlaylist>(part->second->Clone());
}

Ref<IPlaylist> TBasePlaylistImporter::LoadPlaylistHour(const QString& iFilename, int iHour,
                                                       TPlaylistSplitMode iHourSplitMode,
                                                       const QString& iHourSplitParameter,
                                                       const TReferenceDatabase& iReferenceDatabase,
                                                       TFileImportTasks iFileImportTasks,
                                                       const Ref<IProgressIndicator>& iProgressIndicator) {
  const Ref<IProgressIndicator> indicator = IndicatorOrDummy(iProgressIndicator);
  BeginImport(iFilename, iReferenceDatabase);
  if (iHourSplitMode == smAutomatic) {
    if (!DeclaresAttribute(kSupportsHourFilterAttribute))
      throw Exception(Translate("Automatic splitting of hours is not supported for this file type."));
    return DoLoadPlaylistHourBlock(iFilename, iHour, -1, iReferenceDatabase, iFileImportTasks, indicator);
  }
  const QString key = CacheKey(iFilename, iHourSplitMode, iHourSplitParameter);
  if (key != fHourPartsKey) {
    fHourPartsKey.clear();
    const Ref<IPlaylist> whole = LoadPlaylist(iFilename, iReferenceDatabase, iFileImportTasks, indicator);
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
  BeginImport(iFilename, iReferenceDatabase);
  if (iBlockSplitMode == smAutomatic) {
    if (!DeclaresAttribute(kSupportsBlockFilterAttribute))
      throw Exception(Translate("Automatic splitting of blocks is not supported for this file type."));
    return DoLoadPlaylistHourBlock(iFilename, iHour, iBlock, iReferenceDatabase, iFileImportTasks, indicator);
  }
  const QString key = CacheKey(iFilename, iBlockSplitMode, iBlockSplitParameter) +
                      QStringLiteral("\n%1\n").arg(iHour) +
                      (iHour < 0 ? QString() : CacheKey(iFilename, iHourSplitMode, iHourSplitParameter));
  if (key != fBlockPartsKey) {
    fBlockPartsKey.clear();
    const Ref<IPlaylist> hour =
        iHour >= 0 ? LoadPlaylistHour(iFilename, iHour, iHourSplitMode, iHourSplitParameter,
                                      iReferenceDatabase, iFileImportTasks, indicator)
                   : LoadPlaylist(iFilename, iReferenceDatabase, iFileImportTasks, indicator);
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
  for (const TInstanceObjectClass* current = &ClassType(); current; current = current->Parent())
    for (const TAttribute& attribute : current->Attributes())
      if (attribute.Kind == kHasExporterAttribute)
        return InterfaceCast<IPlaylistExporter>(
            attribute.Value1.value<TExporterClass>().Class->CreateInstance(Instance()));
  return nullptr;
}

Ref<IPlaylistItem> TBasePlaylistImporter::CreateDatabaseItem(const QString&, int) {
  // The database model is not part of the program yet, so no import finds an active database: the
  // line becomes a warning and an error item, as every failure of this lookup does.
  const QString message = Translate("No active database connection found.");
  AddWarning(message);
  const Ref<TErrorPlaylistItem> item = TErrorPlaylistItem::CreateWithMessage(Instance(), message);
  item->SetComment(fCurrentContext);
  return item;
}
