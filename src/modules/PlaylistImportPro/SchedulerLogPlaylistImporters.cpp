/*
 * Turns the logs of several music schedulers into playlists of library items. The shared base
 * handles a line at a time: the format's ParseLine splits it into hour, optional minute and ID,
 * lines outside the requested hour or block are dropped, and the rest become database items. The
 * formats differ only in ParseLine and in the attributes they declare. The hour and minute of the
 * last line taken stay in fields between calls, so lines must arrive in file order for a new hour
 * to be noticed.
 */
#include "modules/PlaylistImportPro/SchedulerLogPlaylistImporters.h"

#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistStorageAttributes.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Formats/StringsText.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// Each importer type gets its own instantiation and so its own static; the texts passed in count
// only on the first call for that type.
template <class TImporter>
const TInstanceObjectClass& DeclareSchedulerLog(const char* iClassName, const char* iClassID,
                                                const char* iDescription, const char* iExtension) {
  static const auto info = TInstanceObjectClass::Declare<TImporter, TSchedulerLogPlaylistImporter>(
      QString::fromLatin1(iClassName),
      {ClassIDAttribute(QString::fromLatin1(iClassID)),
       ClassDescriptionAttribute(QString::fromUtf8(iDescription)),
       SupportsExtensionAttribute(QString::fromLatin1(iExtension)), SupportsHourFilterAttribute()});
  return info;
}

}  // namespace

const TInstanceObjectClass& TSchedulerLogPlaylistImporter::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TSchedulerLogPlaylistImporter, TLineBasedPlaylistImporter>(
          QStringLiteral("TSchedulerLogPlaylistImporter"), {});
  return info;
}

void TSchedulerLogPlaylistImporter::ImportLine(const QString& iLine, const Ref<IPlaylist>& iPlaylist,
                                               int iHour, int iBlock, TFileImportTasks,
                                               const Ref<IProgressIndicator>&) {
  TLogLine line;
  // Parsing comes before the filters, so a malformed line is reported even when only one hour is
  // loaded.
  if (!ParseLine(iLine, line)) throw EInvalidLine();
  if (iHour != -1 && iHour != line.Hour) return;
  // Formats without a minute leave it at -1 and ignore the block filter.
  if (line.Minute >= 0 && iBlock != -1 && iBlock != line.Minute) return;

  const Ref<IPlaylistItem> item = CreateDatabaseItem(line.ID, 2);
  // Compares with the last line taken only, so an hour that returns after another one is fixed
  // again.
  if (line.Hour != fLastHour || line.Minute != fLastBlock) {
    if (iHour == -1) {
      item->SetTiming(timHard);
      // The fix time is a fraction of a day: 14:30 gives 870 / 1440 = 0.604. Without a minute,
      // max() turns the -1 into 0, so hour 14 gives 840 / 1440 = 0.583 rather than a minute too
      // early.
      item->SetFixTime((line.Hour * 60 + std::max(line.Minute, 0)) / 1440.0);
      item->SetCustomized(true);
    }
    fLastHour = line.Hour;
    fLastBlock = line.Minute;
  }
  iPlaylist->Add(item);
}

const TInstanceObjectClass& TPowergoldPlaylistImporter::ClassInfo() {
  return DeclareSchedulerLog<TPowergoldPlaylistImporter>("TPowergoldPlaylistImporter", "Powergold",
                                                         "Powergold Automation File", "ptm");
}

bool TPowergoldPlaylistImporter::ParseLine(const QString& iLine, TLogLine& oLine) {
  // Not anchored, so other columns may precede the time. "14:05:00  004711" gives hour 14 and ID
  // "004711"; the ID stays text and keeps its leading zeros.
  static const QRegularExpression pattern(QStringLiteral("(\\d\\d):\\d\\d:\\d\\d\\s+(\\d+)"));
  const QRegularExpressionMatch match = pattern.match(iLine);
  if (!match.hasMatch()) return false;
  oLine.Hour = match.captured(1).toInt();
  oLine.ID = match.captured(2);
  return true;
}

const TInstanceObjectClass& TMusicMasterPlaylistImporter::ClassInfo() {
  return DeclareSchedulerLog<TMusicMasterPlaylistImporter>("TMusicMasterPlaylistImporter", "MusicMaster",
                                                           "MusicMaster Playlist File (deprecated)", "txt");
}

bool TMusicMasterPlaylistImporter::ParseLine(const QString& iLine, TLogLine& oLine) {
  // Open at the end, so "14:05" and "14:05:30" both pass.
  static const QRegularExpression hourStamp(QStringLiteral("^(\\d\\d):\\d\\d"));
  const QStringList fields = FromCommaText(iLine);
  if (fields.size() < 2) return false;
  const QRegularExpressionMatch match = hourStamp.match(fields[0]);
  if (!match.hasMatch()) return false;
  oLine.Hour = match.captured(1).toInt();
  oLine.ID = fields[1];
  return true;
}

const TInstanceObjectClass& TMusicGenPlaylistImporter::ClassInfo() {
  return DeclareSchedulerLog<TMusicGenPlaylistImporter>("TMusicGenPlaylistImporter", "MusicGen",
                                                        "MusicGen/NexGen Log", "log");
}

bool TMusicGenPlaylistImporter::ParseLine(const QString& iLine, TLogLine& oLine) {
  // The ID comes first here, so the hour is the second capture: "4711 14 05 00" gives ID 4711 and
  // hour 14.
  static const QRegularExpression pattern(
      QStringLiteral("^(\\d+)\\s+(\\d\\d)(:|\\s)\\d\\d(:|\\s)\\d\\d\\s*"));
  const QRegularExpressionMatch match = pattern.match(iLine);
  if (!match.hasMatch()) return false;
  oLine.Hour = match.captured(2).toInt();
  oLine.ID = match.captured(1);
  return true;
}

const TInstanceObjectClass& TUkimediaPlaylistImporter::ClassInfo() {
  return DeclareSchedulerLog<TUkimediaPlaylistImporter>("TUkimediaPlaylistImporter", "Ukimedia",
                                                        "uki.dispo Export File", "txt");
}

bool TUkimediaPlaylistImporter::ParseLine(const QString& iLine, TLogLine& oLine) {
  // Anchored at both ends: a first field with seconds is rejected.
  static const QRegularExpression timeStamp(QStringLiteral("^(\\d\\d):(\\d\\d)$"));
  const QStringList fields = FromCommaText(iLine);
  if (fields.size() < 6) return false;
  const QRegularExpressionMatch match = timeStamp.match(fields[0]);
  if (!match.hasMatch()) return false;
  oLine.Hour = match.captured(1).toInt();
  oLine.Minute = match.captured(2).toInt();
  oLine.ID = fields[2];
  return true;
}
