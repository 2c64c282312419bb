/*
 * Reads commercial logs in which each line assigns a list of library IDs to a named break. Both
 * load methods end in the same line loop and differ only in whether it takes every line or asks
 * the configuration which hour and block a name stands for. The order of the lines and of the IDs
 * within them becomes the order of the playlist.
 */
#include "modules/PlaylistImportPro/TCarmenCommercialPlaylistImporter.h"

#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/PlaylistFileLimits.h"
#include "Playlist/PlaylistStorageAttributes.h"
#include "Playlist/TLineBasedPlaylistImporter.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/IProgressIndicator.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/IDatabase.h"

#include <QRegularExpression>

const TInstanceObjectClass& TCarmenCommercialPlaylistImporter::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TCarmenCommercialPlaylistImporter, TBasePlaylistImporter>(
          QStringLiteral("TCarmenCommercialPlaylistImporter"),
          {ClassIDAttribute(QStringLiteral("CarmenCommercial")),
           ClassDescriptionAttribute(QStringLiteral("Carmen Commercial log (*.rec)")),
           SupportsExtensionAttribute(QStringLiteral("rec")), SupportsHourFilterAttribute(),
           SupportsBlockFilterAttribute()});
  return info;
}

Ref<IPlaylist> TCarmenCommercialPlaylistImporter::DoLoadPlaylist(
    const QString& iFilename, const TReferenceDatabase&, TFileImportTasks,
    const Ref<IProgressIndicator>& iProgressIndicator) {
  // The flag, not the two -1 values, is what admits every line: with the filter active, even -1
  // for both would still drop names that have no mapping.
  return ImportLines(iFilename, true, -1, -1, iProgressIndicator);
}

Ref<IPlaylist> TCarmenCommercialPlaylistImporter::DoLoadPlaylistHourBlock(
    const QString& iFilename, int iHour, int iBlock, const TReferenceDatabase&, TFileImportTasks,
    const Ref<IProgressIndicator>& iProgressIndicator) {
  return ImportLines(iFilename, false, iHour, iBlock, iProgressIndicator);
}

bool TCarmenCommercialPlaylistImporter::IsInHourBlock(const QString& iName, int iHour, int iBlock) {
  static const QRegularExpression hourBlock(QStringLiteral("^(\\d+)-(\\d+)$"));
  // The mapping is looked up by the line's name and compared as numbers, so "09-2" fits hour 9 and
  // block 2. A value of another form fits no hour or block, not even -1.
  const QRegularExpressionMatch match = hourBlock.match(Instance()->GetConfig()->ReadString(
      QStringLiteral("Trevalon"), QStringLiteral("CarmenCommercialImport"), iName, {}));
  if (!match.hasMatch()) return false;
  return (iHour == -1 || iHour == match.captured(1).toInt()) &&
         (iBlock == -1 || iBlock == match.captured(2).toInt());
}

Ref<IPlaylist> TCarmenCommercialPlaylistImporter::ImportLines(
    const QString& iFilename, bool iWholeFile, int iHour, int iBlock,
    const Ref<IProgressIndicator>& iProgressIndicator) {
  // Checked before the file is read, because the lines hold nothing but IDs that have to be looked
  // up.
  if (!ImportDatabase())
    throw Exception(Translate("This import filter needs a working database connection."));
  const QStringList lines = TLineBasedPlaylistImporter::ReadLines(iFilename, lfeDetect);
  CheckPlaylistFileEntries(iFilename, lines.size());
  // The IDs of a line as a loose list: ";", blanks and control characters part them.
  static const QRegularExpression separators(QStringLiteral("[;\\x00-\\x20]+"));
  const Ref<IPlaylist> playlist = CreatePlaylist(Instance());
  iProgressIndicator->SetMax(lines.size());
  for (const QString& line : lines) {
    // Only the first "=" parts name and list.
    const QString name = line.section(u'=', 0, 0);
    iProgressIndicator->SetCurrentItem(name);
    // Empty parts and the ID "0" yield no item: "Break1=123;0;;456" adds 123 and 456.
    if (iWholeFile || IsInHourBlock(name, iHour, iBlock))
      for (const QString& id : line.section(u'=', 1).split(separators, Qt::SkipEmptyParts))
        if (id != QLatin1String("0")) playlist->Add(CreateDatabaseItem(id, 2));
    // Skipped lines count as well, since the maximum is the number of all lines.
    iProgressIndicator->StepIt();
  }
  return playlist;
}
