/*
 * Builds the text lines that three music schedulers import, one line per library item. Each
 * exporter's DoGenerateLine works from the item and the database options alone, so no line depends
 * on an earlier one and the exporters here keep no state between calls. The helpers at the top
 * settle what the formats share: which ID identifies an item, the file name, and the cutting of
 * seconds to whole milliseconds. Only the fixed-column format adds a header, and its column widths
 * have to agree with those of the item lines.
 */
#include "DB/Exchange/SchedulerDBExporters.h"

#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistStorageAttributes.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Base/ValueText.h"
#include "Classes/Formats/StringsText.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Objects/TAttribute.h"

#include <cmath>

namespace {

bool UsesExternalIDs(const Ref<IDBConnection>& iDatabase) {
  return iDatabase->GetOptions().Contains(dboUseExternalIDs);
}

// There is no fallback between the two IDs: with the option on, an item with an empty external ID
// gets an empty ID column, not its database ID.
QString SchedulerItemID(const Ref<IDBConnection>& iDatabase, const Ref<IPlaylistItem>& iItem) {
  return UsesExternalIDs(iDatabase) ? iItem->GetExternalID() : iItem->GetDatabaseID();
}

// Items that are not files give an empty name; IsFile is asked first because only file items are
// read through AsFile.
QString SchedulerFilename(const Ref<IPlaylistItem>& iItem) {
  return iItem->IsFile() ? iItem->AsFile()->GetFilename() : QString();
}

// Cuts toward zero instead of rounding: 2.0015 seconds are 2001.5 milliseconds and give 2001.
std::int64_t WholeMilliseconds(double iSeconds) {
  return static_cast<std::int64_t>(std::trunc(iSeconds * 1000));
}

// Cut to iWidth or filled with blanks to it, and a blank after.
QString FixedColumn(const QString& iValue, int iWidth) {
  // The cut has to come first, since leftJustified pads short text but leaves longer text at its
  // full length. The result has iWidth + 1 characters: "ABC" at width 5 becomes "ABC" and three
  // blanks.
  return iValue.left(iWidth).leftJustified(iWidth, u' ') + u' ';
}

}  // namespace

const TInstanceObjectClass& TPowergoldDBExporter::ClassInfo() {
  // The description is built on the first call and kept for all later ones.
  static const auto info = TInstanceObjectClass::Declare<TPowergoldDBExporter, TLineBasedDBLibraryExporter>(
      QStringLiteral("TPowergoldDBExporter"),
      {ClassIDAttribute(QStringLiteral("Powergold")),
       ClassDescriptionAttribute(QStringLiteral("Powergold Import File")),
       SupportsExtensionAttribute(QStringLiteral("txt"))});
  return info;
}

QString TPowergoldDBExporter::DoGenerateLine(const Ref<IDBConnection>& iDatabase,
                                             const Ref<IPlaylistItem>& iItem) {
  // Does not use SchedulerItemID because only the database ID is padded here, 42 becoming
  // 00000042, while an external ID goes out unchanged.
  const QString id = UsesExternalIDs(iDatabase)
                         ? iItem->GetExternalID()
                         : IntToStrZeroPad(8, StrToInt64OrZero(iItem->GetDatabaseID()));
  // The test for 0 below looks at the whole milliseconds, so a duration under one millisecond,
  // such as 0.0004 seconds, also gives an empty field.
  const std::int64_t milliseconds = WholeMilliseconds(iItem->GetDuration());
  return ToCommaText({id, iItem->GetTitle(), iItem->GetArtist(), SchedulerFilename(iItem),
                      milliseconds == 0 ? QString() : QString::number(milliseconds)});
}

const TInstanceObjectClass& TMusicMasterDBExporter::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TMusicMasterDBExporter, TLineBasedDBLibraryExporter>(
      QStringLiteral("TMusicMasterDBExporter"),
      {ClassIDAttribute(QStringLiteral("MusicMaster")),
       ClassDescriptionAttribute(QStringLiteral("MusicMaster Import File (deprecated)")),
       SupportsExtensionAttribute(QStringLiteral("txt"))});
  return info;
}

QString TMusicMasterDBExporter::DoGenerateLine(const Ref<IDBConnection>& iDatabase,
                                               const Ref<IPlaylistItem>& iItem) {
  const auto minutesSeconds = [](double iSeconds) {
    return FormatDuration(QStringLiteral("nn:ss"), false, iSeconds);
  };
  const bool cueable = iItem->IsCueable();
  // Cue positions are read only from cueable items; for others the position counts as 0. Positions
  // of 0 or less become an empty text, so that an unset ramp is not written as "00:00".
  const auto ramp = [&](TCuePositionType iType) {
    const double position = cueable ? iItem->GetCuePosition(iType) : 0;
    return position > 0 ? minutesSeconds(position) : QString();
  };
  // The list has nine entries for every item, so empty ramps or file names still keep their tab
  // and later columns stay in place.
  return QStringList{SchedulerItemID(iDatabase, iItem),
                     iItem->GetArtist(),
                     iItem->GetTitle(),
                     minutesSeconds(iItem->GetDuration()),
                     minutesSeconds(iItem->GetEffectivePlaybackDuration()),
                     ramp(ptRamp1),
                     ramp(ptRamp2),
                     ramp(ptRamp3),
                     SchedulerFilename(iItem)}
      .join(u'\t');
}

const TInstanceObjectClass& TMusicGenDBExporter::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TMusicGenDBExporter, TLineBasedDBLibraryExporter>(
      QStringLiteral("TMusicGenDBExporter"),
      {ClassIDAttribute(QStringLiteral("MusicGen")),
       ClassDescriptionAttribute(QStringLiteral("MusicGen Import File")),
       SupportsExtensionAttribute(QStringLiteral("txt"))});
  return info;
}

// The underscores show the column widths: "FILENAME" and 247 more make 255, "AUX" and 21 more make
// 24. A width changed here must change in DoGenerateLine too, or the captions no longer stand
// above their columns.
QString TMusicGenDBExporter::HeaderLine() {
  return QStringLiteral(
             "IDENT_____ TITEL___________________________________ INTERPRET_______________________________ "
             "KATEGORIE___________ RAMP_ IC-EOM__ FILENAME") +
         QString(247, u'_') + QStringLiteral(" TT______ EOM_MS__ CHAR I-CH O-CH SP PR AUX") +
         QString(21, u'_');
}

void TMusicGenDBExporter::WriteHeader(const Ref<IDBConnection>&, const Ref<IPersistentArray>&,
                                      QStringList& ioLines) {
  ioLines << HeaderLine();
}

QString TMusicGenDBExporter::DoGenerateLine(const Ref<IDBConnection>& iDatabase,
                                            const Ref<IPlaylistItem>& iItem) {
  const auto clock = [](double iSeconds) {
    return FormatDuration(QStringLiteral("hh:nn:ss"), false, iSeconds);
  };
  // Goes out twice, as clock time and as milliseconds: 200 seconds give "00:03:20" and "00200000".
  const double effective = iItem->GetEffectivePlaybackDuration();
  const QString ramp =
      iItem->IsCueable()
          ? QString::number(static_cast<std::int64_t>(std::trunc(iItem->GetCuePosition(ptRamp1))) * 1000)
          : QString();
  // The widths follow HeaderLine from left to right. Columns without a source value are still
  // written as blanks, because a reader finds a value by its position alone. The 15 widths add up
  // to 434, and with a blank after each column a line has 449 characters, one more than the
  // header, which has no blank at its end.
  return FixedColumn(SchedulerItemID(iDatabase, iItem), 10) + FixedColumn(iItem->GetTitle(), 40) +
         FixedColumn(iItem->GetArtist(), 40) + FixedColumn({}, 20) + FixedColumn(ramp, 5) +
         FixedColumn(clock(effective), 8) + FixedColumn(SchedulerFilename(iItem), 255) +
         FixedColumn(clock(iItem->GetDuration()), 8) +
         FixedColumn(IntToStrZeroPad(8, WholeMilliseconds(effective)), 8) + FixedColumn({}, 4) +
         FixedColumn({}, 4) + FixedColumn({}, 4) + FixedColumn({}, 2) + FixedColumn({}, 2) +
         FixedColumn({}, 24);
}
