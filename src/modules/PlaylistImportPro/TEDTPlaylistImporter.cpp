/*
 * Rebuilds a playlist from "name=value" lines in which a "Mark" line separates the entries. The
 * loop keeps the current and the previous item, because an entry's position is only useful for the
 * item before it, whose start-next cue it determines. Audio files are not named in the text; they
 * follow from a running number, so the order of the entries decides which file each one gets.
 * Fades become points of the item's volume envelope.
 */
#include "modules/PlaylistImportPro/TEDTPlaylistImporter.h"

#include "Playlist/ForeignPaths.h"
#include "Playlist/IEnvelope.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/PlaylistFileLimits.h"
#include "Playlist/PlaylistStorageAttributes.h"
#include "Playlist/TLineBasedPlaylistImporter.h"
#include "Classes/Base/IProgressIndicator.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

// The level of an envelope point that silences.
constexpr float kSilentLevel = -999;

// "~position!level" entries (milliseconds, whole level) one after the other, as envelope points.
void AddFadeEnvelope(const Ref<IPlaylistItem>& iItem, const QString& iChain) {
  // Takes one entry off the front and leaves the remainder in the third capture. The loop ends at
  // the first text that does not fit; points read until then are kept.
  static const QRegularExpression entry(QStringLiteral("^~(\\d+)!(-?\\d+)(.*)$"));
  const Ref<IEnvelope> envelope = iItem->GetVolumeEnvelope();
  QString rest = iChain;
  float firstLevel = 0;
  float lastLevel = 0;
  bool havePoints = false;
  for (QRegularExpressionMatch match = entry.match(rest); match.hasMatch(); match = entry.match(rest)) {
    const float level = match.captured(2).toFloat();
    envelope->AddPoint(match.captured(1).toLongLong() / 1000.0, level, {});
    if (!havePoints) firstLevel = level;
    lastLevel = level;
    havePoints = true;
    rest = match.captured(3);
  }
  if (!havePoints) return;
  // A chain that does not begin or end at level 0 is extended to silence at that side.
  // "~500!-6~3000!0" gives points at 0.5 s and 3 s plus a silent one at 0, but none at the end.
  // The end point uses the duration the item has at this moment, which comes from a "Length" line
  // read earlier.
  if (lastLevel != 0) envelope->AddPoint(iItem->GetDuration(), kSilentLevel, {});
  if (firstLevel != 0) envelope->AddPoint(0, kSilentLevel, {});
}

}  // namespace

const TInstanceObjectClass& TEDTPlaylistImporter::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TEDTPlaylistImporter, TBasePlaylistImporter>(
      QStringLiteral("TEDTPlaylistImporter"),
      {ClassIDAttribute(QStringLiteral("EDT")), ClassDescriptionAttribute(QStringLiteral("WinMedia EDT")),
       SupportsExtensionAttribute(QStringLiteral("edt"))});
  return info;
}

Ref<IPlaylist> TEDTPlaylistImporter::DoLoadPlaylist(const QString& iFilename, const TReferenceDatabase&,
                                                    TFileImportTasks,
                                                    const Ref<IProgressIndicator>& iProgressIndicator) {
  const QStringList lines = TLineBasedPlaylistImporter::ReadLines(iFilename, lfeUTF8);
  CheckPlaylistFileEntries(iFilename, lines.size());
  // Built with "/"; ResolveForeignPath finds the files when the names differ in letter case.
  const QFileInfo info(iFilename);
  // completeBaseName() drops only the last extension: "/shows/Day.v2.edt" leads to
  // "/shows/Day.v2/", where the first entry is the file "0".
  const QString folder = info.path() + u'/' + info.completeBaseName() + u'/';
  static const QRegularExpression nameParts(QStringLiteral(" - "));

  const Ref<IPlaylist> playlist = CreatePlaylist(Instance());
  bool newEntry = true;
  qint64 previousPosition = 0;
  int number = 0;
  Ref<IPlaylistItem> current;
  Ref<IPlaylistItem> previous;
  iProgressIndicator->SetMax(lines.size());
  for (const QString& line : lines) {
    iProgressIndicator->StepIt();
    const QString name = line.section(u'=', 0, 0);
    const QString value = line.section(u'=', 1);
    // Only sets the flag, so several marks in a row, or one at the end, create no empty entry and
    // use up no number.
    if (name == QLatin1String("Mark")) {
      newEntry = true;
      continue;
    }
    // The first line after a mark creates the item whatever its name is, so current is set before
    // the branches below use it.
    if (newEntry) {
      previous = current;
      current = CreatePlaylistItemFromFile(
          Instance(), ResolveForeignPath(Instance(), folder + QString::number(number++)), {});
      playlist->Add(current);
    }
    if (name == QLatin1String("Name")) {
      // The blanks belong to the separator, so a plain hyphen within a name does not split it. A
      // name without the separator is all title.
      const QStringList parts = value.split(nameParts);
      if (parts.size() == 1) {
        current->SetTitle(parts[0]);
      } else {
        current->SetArtist(parts[0]);
        current->SetTitle(parts[1]);
      }
    } else if (name == QLatin1String("Length")) {
      current->SetDuration(value.toLongLong() / 1000.0);
    } else if (name == QLatin1String("Position")) {
      bool ok = false;
      const qint64 position = value.toLongLong(&ok);
      if (ok) {
        // The position of an entry tells where the one before it hands over.
        if (previous) previous->SetCuePosition(ptStartNext, (position - previousPosition) / 1000.0);
        previousPosition = position;
      }
    } else if (name == QLatin1String("Fade")) {
      AddFadeEnvelope(current, value);
    }
    newEntry = false;
  }
  return playlist;
}
