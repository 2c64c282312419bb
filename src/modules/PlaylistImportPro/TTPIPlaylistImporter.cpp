/*
 * Turns the lines of a TPI text playlist into playlist items, one line at a time. StartImport
 * resets the per-file state; ImportLine then splits each line, hands options to ApplyOption,
 * tracks the current hour and block and filters by them before CreateLineItem builds the item.
 * Options, hour and block stay in force until a later line changes them, so the lines must arrive
 * in file order.
 */
#include "modules/PlaylistImportPro/TTPIPlaylistImporter.h"

#include "Playlist/ForeignPaths.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/PlaylistFileNames.h"
#include "Playlist/PlaylistStorageAttributes.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Base/Translate.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

// The set text of import tasks ("[Tags,Duration]", "fitTags, fitDuration", "All", "-"); false for
// text with a name that is no task.
bool ReadImportTasks(const QString& iText, TFileImportTasks& oTasks) {
  // oTasks is written only on success, so a caller's set survives a failed read. "[Tags,Duration]"
  // loses its brackets and becomes two tasks; "-" and empty text both give the empty set.
  QString text = iText.trimmed();
  if (text.compare(QLatin1String("All"), Qt::CaseInsensitive) == 0) {
    oTasks = TFileImportTasks::AllValues();
    return true;
  }
  if (text.startsWith(u'[') && text.endsWith(u']')) text = text.mid(1, text.size() - 2);
  TFileImportTasks tasks;
  if (text.trimmed() != QLatin1String("-"))
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
      QString name = part.trimmed();
      if (name.startsWith(TEnum<TFileImportTask>::GetPrefix()))
        name = name.mid(TEnum<TFileImportTask>::GetPrefix().size());
      TFileImportTask task{};
      if (!TEnum<TFileImportTask>::TryFromKey(name, task)) return false;
      tasks.Include(task);
    }
  oTasks = tasks;
  return true;
}

// The timing a code stands for; false for a code that is none of them.
bool TimingOfCode(const QString& iCode, TTiming& oTiming) {
  static const std::pair<const char*, TTiming> codes[] = {{"N", timNormal}, {"H", timHard},
                                                          {"S", timSoft},   {"B", timBacktimed},
                                                          {"F", timFixed},  {"E", timExcluded}};
  for (const auto& [code, timing] : codes)
    if (iCode == QLatin1String(code)) {
      oTiming = timing;
      return true;
    }
  return false;
}

}  // namespace

const TInstanceObjectClass& TTPIPlaylistImporter::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TTPIPlaylistImporter, TLineBasedPlaylistImporter>(
      QStringLiteral("TTPIPlaylistImporter"),
      {ClassIDAttribute(QStringLiteral("TPI")),
       ClassDescriptionAttribute(QStringLiteral("TPI Text Playlist Import File")),
       SupportsExtensionAttribute(QStringLiteral("txt")), SupportsExtensionAttribute(QStringLiteral("tpi")),
       SupportsHourFilterAttribute(), SupportsBlockFilterAttribute()});
  return info;
}

void TTPIPlaylistImporter::StartImport(const Ref<IPlaylist>& iPlaylist, int iHour, int iBlock,
                                       const TReferenceDatabase& iReferenceDatabase,
                                       TFileImportTasks iFileImportTasks) {
  // The importer's own state is reset here because "O" and "B" lines change it; otherwise the
  // options of one file would carry over into the next import.
  TLineBasedPlaylistImporter::StartImport(iPlaylist, iHour, iBlock, iReferenceDatabase, iFileImportTasks);
  fHaveOverrideItemType = false;
  fOverrideItemType = pitUnknown;
  fCurrentImportTasks = iFileImportTasks;
  fHaveBlockLine = false;
}

void TTPIPlaylistImporter::ImportLine(const QString& iLine, const Ref<IPlaylist>& iPlaylist, int iHour,
                                      int iBlock, TFileImportTasks, const Ref<IProgressIndicator>&) {
  // Only a copy is stripped for the emptiness test. The line itself keeps its leading tabs, since
  // an empty time field must still count as field 0.
  static const QRegularExpression blankEnds(QStringLiteral("^[\\x00-\\x20]+|[\\x00-\\x20]+$"));
  if (QString(iLine).remove(blankEnds).isEmpty()) return;
  // One tab anywhere makes tabs the only separator, so commas inside such a line stay part of its
  // fields.
  QStringList fields = iLine.split(iLine.contains(u'\t') ? u'\t' : u',');
  // Counted before the padding: fields 0 to 3 can then be read without a check, while
  // CreateLineItem uses the real count for the optional fields from 4 on.
  const qsizetype fieldCount = fields.size();
  while (fields.size() < 4) fields << QString();
  const QString type = fields[2];
  // Options are applied before the filters, so one standing in a skipped hour or block still
  // affects later lines.
  if (type == QLatin1String("O")) {
    ApplyOption(fields);
    return;
  }

  static const QRegularExpression timeOfDay(QStringLiteral("^(\\d\\d):(\\d\\d)(:(\\d\\d))?"));
  const QRegularExpressionMatch time = timeOfDay.match(fields[0]);
  TDateTime lineTime = 0;
  if (time.hasMatch()) {
    // A line without a time stays in the hour of the last timed line. "14:30" sets hour 14 and
    // gives 52200 seconds, the missing seconds group reading as 0.
    fCurrentHour = time.captured(1).toInt();
    lineTime = (fCurrentHour * 3600 + time.captured(2).toInt() * 60 + time.captured(4).toInt()) / kSecsPerDay;
  }
  // The hour filter comes before the block count, so a "B" line in a skipped hour does not advance
  // fCurrentBlock; -1 lets every hour pass.
  if (iHour != -1 && iHour != fCurrentHour) return;

  TTiming timing = timNormal;
  const bool haveTiming = TimingOfCode(fields[1], timing);
  if (haveTiming && (timing == timHard || timing == timSoft) && !time.hasMatch())
    throw EInvalidLine(Translate("Start time must be given if timing is H or S"));

  if (type == QLatin1String("B")) {
    bool numbered = false;
    const int number = fields[3].toInt(&numbered);
    // A given number wins; otherwise the first block is 1 and later ones count on: "B" lines with
    // no number, 5 and no number give 1, 5 and 6.
    fCurrentBlock = numbered ? number : fHaveBlockLine ? fCurrentBlock + 1 : 1;
    fHaveBlockLine = true;
    return;
  }
  if (iBlock != -1 && iBlock != fCurrentBlock) return;

  const Ref<IPlaylistItem> item = CreateLineItem(type, fields, fieldCount);
  if (!item) return;
  if (haveTiming) {
    item->SetTiming(timing);
    if (timing == timHard || timing == timSoft) item->SetFixTime(lineTime);
    item->SetCustomized(true);
  }
  iPlaylist->Add(item);
}

void TTPIPlaylistImporter::ApplyOption(const QStringList& iFields) {
  if (iFields[3] == QLatin1String("ItemType")) {
    // A text that names no item type ends the override.
    fHaveOverrideItemType = TEnum<TPlaylistItemType>::TryFromKey(iFields.value(4), fOverrideItemType);
  } else if (iFields[3] == QLatin1String("ImportTasks")) {
    if (!ReadImportTasks(iFields.value(4), fCurrentImportTasks))
      fCurrentImportTasks = TFileImportTasks::AllValues();
  }
}

Ref<IPlaylistItem> TTPIPlaylistImporter::CreateLineItem(const QString& iType, const QStringList& iFields,
                                                        qsizetype iFieldCount) {
  if (iType == QLatin1String("R")) return nullptr;
  if (iType == QLatin1String("D")) {
    const Ref<IPlaylistItem> item = CreateDummyPlaylistItem(Instance());
    item->SetTitle(iFields[3]);
    return item;
  }
  if (iType == QLatin1String("E") || iType == QLatin1String("I")) {
    const QString id = iFields[3].trimmed();
    if (id.isEmpty()) throw EInvalidLine(Translate("ID field missing"));
    return CreateDatabaseItem(id, iType == QLatin1String("E") ? 1 : 0);
  }
  if (iType != QLatin1String("F"))
    throw EInvalidLine(FormatText(Translate("Unsupported line type: %s"), {iType}));

  const QString folder = QFileInfo(CurrentFilename()).absolutePath();
  const Ref<IPlaylistItem> item = CreatePlaylistItemFromFile(
      Instance(), ResolveForeignPath(Instance(), ResolvePlaylistRelativeName(folder, iFields[3])),
      fCurrentImportTasks);
  // Order decides the type: what the file gave comes first, then the override from an "O" line,
  // then field 6, which wins when it names a type.
  if (fHaveOverrideItemType) item->SetItemType(fOverrideItemType);
  // A field the line leaves empty keeps what the file told.
  if (iFieldCount > 4 && !iFields[4].isEmpty()) item->SetTitle(iFields[4]);
  if (iFieldCount > 5 && !iFields[5].isEmpty()) item->SetArtist(iFields[5]);
  TPlaylistItemType type = pitUnknown;
  if (iFieldCount > 6 && TEnum<TPlaylistItemType>::TryFromKey(iFields[6], type)) item->SetItemType(type);
  return item;
}
