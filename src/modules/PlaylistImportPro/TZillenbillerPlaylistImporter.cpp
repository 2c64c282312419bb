/*
 * Reads a Zillenbiller playlist in two passes. DoLoadPlaylist first turns every line of the main
 * file into one item through CreateLineItem, using the configured music folder and top-of-hour
 * length. If a companion file exists, ReadContainers then builds its containers and
 * InsertContainer places them one by one. That order matters, because a container's place is found
 * by comparing its time with the calculated start times of the items already in the playlist.
 */
#include "modules/PlaylistImportPro/TZillenbillerPlaylistImporter.h"

#include "Playlist/ForeignPaths.h"
#include "Playlist/IContainerPlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/IPlaylistItemMetadata.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/PlaylistFileLimits.h"
#include "Playlist/PlaylistStorageAttributes.h"
#include "Playlist/TLineBasedPlaylistImporter.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/IProgressIndicator.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>

namespace {

constexpr TColor kTopOfHourColor = 65280;
constexpr TColor kJingleColor = 65535;
constexpr TColor kContainerColor = 255;

// "mm:ss" as seconds, with hundredths from a two-digit group.
TTimeValue TimeWithHundredths(const QString& iTime, const QString& iHundredths) {
  // "03:25" and "50" give 205.5; dividing by 100.0 rather than 100 keeps the fraction.
  return ParseDuration(iTime) + iHundredths.toInt() / 100.0;
}

// Reads six groups in a row from iFirstGroup: duration, ramp, cue-in and its hundredths, fade-out
// and its hundredths. The music patterns start them at group 3 and the jingle pattern at 1, so a
// group added to a pattern shifts these numbers.
void SetCues(const Ref<IPlaylistItem>& iItem, const QRegularExpressionMatch& iMatch, int iFirstGroup) {
  iItem->SetDuration(ParseDuration(iMatch.captured(iFirstGroup)));
  iItem->SetCuePosition(ptRamp1, ParseDuration(iMatch.captured(iFirstGroup + 1)));
  iItem->SetCuePosition(
      ptCueIn, TimeWithHundredths(iMatch.captured(iFirstGroup + 2), iMatch.captured(iFirstGroup + 3)));
  iItem->SetCuePosition(
      ptFadeOut, TimeWithHundredths(iMatch.captured(iFirstGroup + 4), iMatch.captured(iFirstGroup + 5)));
}

// The time of day of a day-and-time value.
TDateTime TimeOfDay(TDateTime iValue) {
  // Drops the day, so 45000.75 becomes 0.75 and can be compared with a fix time read from a bare
  // clock time.
  return iValue - std::floor(iValue);
}

}  // namespace

const TInstanceObjectClass& TZillenbillerPlaylistImporter::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TZillenbillerPlaylistImporter, TBasePlaylistImporter>(
          QStringLiteral("TZillenbillerPlaylistImporter"),
          {ClassIDAttribute(QStringLiteral("Zillenbiller")),
           ClassDescriptionAttribute(QStringLiteral("Zillenbiller")),
           SupportsExtensionAttribute(QStringLiteral("pl1"))});
  return info;
}

Ref<IPlaylist> TZillenbillerPlaylistImporter::DoLoadPlaylist(
    const QString& iFilename, const TReferenceDatabase&, TFileImportTasks iFileImportTasks,
    const Ref<IProgressIndicator>& iProgressIndicator) {
  const Ref<IConfiguration> config = Instance()->GetConfig();
  QString musicFolder = config->ReadString(QStringLiteral("Trevalon"), QStringLiteral("Zillenbiller"),
                                           QStringLiteral("MusicFolder"), {});
  // Names are built with "/" and mapped to this machine by ResolveForeignPath, so that a folder
  // written as on Windows ("M:\Music") finds its files here through the path map.
  if (!musicFolder.isEmpty() && !musicFolder.endsWith(u'/') && !musicFolder.endsWith(u'\\'))
    musicFolder += u'/';
  const TTimeValue topOfHourDuration = config->ReadInteger(
      QStringLiteral("Trevalon"), QStringLiteral("Zillenbiller"), QStringLiteral("TOHDuration"), 210);

  const QStringList lines = TLineBasedPlaylistImporter::ReadLines(iFilename, lfeDetect);
  CheckPlaylistFileEntries(iFilename, lines.size());
  const Ref<IPlaylist> playlist = CreatePlaylist(Instance());
  iProgressIndicator->SetMax(lines.size());
  for (const QString& line : lines) {
    playlist->Add(CreateLineItem(line, musicFolder, topOfHourDuration, iFileImportTasks));
    iProgressIndicator->StepIt();
  }

  const QFileInfo info(iFilename);
  // completeBaseName drops only the last extension: "a.b.pl1" looks for "a.b.sa1" in the same
  // folder.
  const QString companion = info.path() + u'/' + info.completeBaseName() + QStringLiteral(".sa1");
  if (QFileInfo::exists(companion)) {
    const QStringList companionLines = TLineBasedPlaylistImporter::ReadLines(companion, lfeDetect);
    CheckPlaylistFileEntries(companion, companionLines.size());
    for (const Ref<IPlaylistItem>& container : ReadContainers(companionLines))
      InsertContainer(playlist, container);
  }
  return playlist;
}

Ref<IPlaylistItem> TZillenbillerPlaylistImporter::CreateLineItem(const QString& iLine,
                                                                 const QString& iMusicFolder,
                                                                 TTimeValue iTopOfHourDuration,
                                                                 TFileImportTasks iFileImportTasks) {
  static const QRegularExpression topOfHour(QStringLiteral("^(\\d\\d:\\d\\d:\\d\\d)M---"));
  static const QRegularExpression musicTabbed(
      QStringLiteral("^\\d\\d:\\d\\d:\\d\\dD-M-(\\d\\d\\d\\d)-(\\d\\d)\\t<(\\d\\d:\\d\\d)>\\t+(\\d\\d)\\t\\(("
                     "\\d\\d:\\d\\d):(\\d\\d)\\s-\\s("
                     "\\d\\d:\\d\\d):(\\d\\d)\\)\\t(.*)\\t(.*)"));
  static const QRegularExpression musicBlank(
      QStringLiteral("^\\d\\d:\\d\\d:\\d\\dD-M-(\\d\\d\\d\\d)-(\\d\\d)\\s<(\\d\\d:\\d\\d)>\\s+(\\d\\d)\\t\\(("
                     "\\d\\d:\\d\\d):(\\d\\d)\\s-\\s("
                     "\\d\\d:\\d\\d):(\\d\\d)\\)\\s+(.*)"));
  static const QRegularExpression jingle(
      QStringLiteral("^\\d\\d:\\d\\d:\\d\\d.-B\\s+<(\\d\\d:\\d\\d)>\\s+(\\d\\d)\\s+\\((\\d\\d:\\d\\d):("
                     "\\d\\d)\\s-\\s(\\d\\d:\\d\\d):(\\d\\d)"
                     "\\)\\s+(.*)"));

  if (const QRegularExpressionMatch match = topOfHour.match(iLine); match.hasMatch()) {
    const Ref<IPlaylistItem> item = CreateDummyPlaylistItem(Instance());
    item->SetTitle(Translate("Top of the hour"));
    item->SetArtist(match.captured(1));
    item->SetDuration(iTopOfHourDuration);
    item->SetTiming(timHard);
    item->SetFixTime(TextToFixTime(match.captured(1), 0));
    item->SetColor(kTopOfHourColor);
    return item;
  }
  // The tabbed pattern must be tried first: the blank one accepts tabs as white space, so it would
  // match the same lines and cut artist and title by column instead.
  QRegularExpressionMatch music = musicTabbed.match(iLine);
  const bool tabbed = music.hasMatch();
  if (!tabbed) music = musicBlank.match(iLine);
  if (music.hasMatch()) {
    // "D-M-0012-07" names 0012/07.mp3 below the music folder; the name is mapped to a local path
    // only once it is complete.
    const QString name = iMusicFolder + music.captured(1) + u'/' + music.captured(2) + QStringLiteral(".mp3");
    const Ref<IPlaylistItem> item =
        CreatePlaylistItemFromFile(Instance(), ResolveForeignPath(Instance(), name), iFileImportTasks);
    SetCues(item, music, 3);
    // Artist and title come from the line and replace what reading the file may have set. In the
    // tabbed form the artist group is greedy, so the title is what follows the last tab.
    if (tabbed) {
      item->SetArtist(music.captured(9));
      item->SetTitle(music.captured(10));
    } else {
      // Fixed columns: the artist in characters 1 to 20, the title in 22 to 41.
      item->SetArtist(music.captured(9).mid(0, 20).trimmed());
      item->SetTitle(music.captured(9).mid(21, 20).trimmed());
    }
    return item;
  }
  if (const QRegularExpressionMatch match = jingle.match(iLine); match.hasMatch()) {
    // A jingle passes no import tasks, whatever the caller asked for; its duration and cues come
    // from the line. Group 7, the rest of the line, is the file name.
    const Ref<IPlaylistItem> item =
        CreatePlaylistItemFromFile(Instance(), ResolveForeignPath(Instance(), match.captured(7)), {});
    SetCues(item, match, 1);
    item->SetColor(kJingleColor);
    return item;
  }
  // Unrecognised lines stay in the playlist as dummies that show the whole text, with "?" as the
  // artist to mark them.
  const Ref<IPlaylistItem> item = CreateDummyPlaylistItem(Instance());
  item->SetTitle(iLine);
  item->SetArtist(QStringLiteral("?"));
  return item;
}

std::vector<Ref<IPlaylistItem>> TZillenbillerPlaylistImporter::ReadContainers(const QStringList& iLines) {
  // The closing time is needed for a match but not used: "14:30 Name  02:15" gives 14:30 and
  // "Name".
  static const QRegularExpression containerStart(QStringLiteral("^(\\d\\d:\\d\\d)\\s(.*)\\s+\\d\\d:\\d\\d"));
  std::vector<Ref<IPlaylistItem>> containers;
  Ref<IContainerPlaylistItem> open;
  for (const QString& line : iLines) {
    if (const QRegularExpressionMatch match = containerStart.match(line); match.hasMatch()) {
      const Ref<IPlaylistItem> container = CreateContainerPlaylistItem(Instance());
      container->SetColor(kContainerColor);
      container->SetTitle(match.captured(2).trimmed());
      container->SetTiming(timSoft);
      container->SetFixTime(TextToFixTime(match.captured(1) + QStringLiteral(":00"), 0));
      containers.push_back(container);
      // The container is returned through containers and filled through open; both refer to the
      // same object, so spots found on later lines still reach it.
      open = Supports<IContainerPlaylistItem>(container);
    } else if (line.isEmpty()) {
      // An empty line ends the container. Lines after it are skipped until the next container
      // start.
      open = {};
    } else if (open) {
      // Spots sit in fixed columns: the title in characters 11 to 25, the file name from character
      // 37 to the end. Every import task but fitAutoCue is requested.
      const Ref<IPlaylistItem> spot =
          CreatePlaylistItemFromFile(Instance(), ResolveForeignPath(Instance(), line.mid(36)),
                                     TFileImportTasks::AllValues() - TFileImportTasks{fitAutoCue});
      spot->SetTitle(line.mid(10, 15).trimmed());
      open->GetPlaylist()->Add(spot);
    }
  }
  return containers;
}

void TZillenbillerPlaylistImporter::InsertContainer(const Ref<IPlaylist>& iPlaylist,
                                                    const Ref<IPlaylistItem>& iContainer) {
  // The comparison below is strict, so an item starting exactly at the container's time stays
  // ahead of it: among items at 14:25, 14:30 and 14:33, a 14:30 container goes before the third.
  const TDateTime containerTime = iContainer->GetFixTime();
  for (int i = 0; i < iPlaylist->GetCount(); ++i) {
    if (iPlaylist->GetMetadata(i)->GetStatusFlags().Contains(pisfOverflow)) continue;
    if (TimeOfDay(iPlaylist->GetStartTime(i, sttCalculated)) > containerTime) {
      iPlaylist->Insert(i, iContainer);
      return;
    }
  }
  iPlaylist->Add(iContainer);
}
