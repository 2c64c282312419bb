/*
 * Turns a line of comma text into at most one playlist item. ImportLine checks the hour stamp and
 * applies the hour filter, then CreateLineItem picks the item's source from the fields after it.
 * The hour of the last item added is remembered in fLastHour between calls, so lines have to be
 * passed in file order.
 */
#include "Playlist/TCSVPlaylistImporter.h"

#include "Playlist/IPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/PlaylistFileLimits.h"
#include "Playlist/PlaylistFileNames.h"
#include "Playlist/PlaylistStorageAttributes.h"
#include "Playlist/TErrorPlaylistItem.h"
#include "Classes/Base/ERangeError.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/StringsText.h"

#include <QFileInfo>
#include <QRegularExpression>

const TInstanceObjectClass& TCSVPlaylistImporter::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TCSVPlaylistImporter, TLineBasedPlaylistImporter>(
      QStringLiteral("TCSVPlaylistImporter"),
      {ClassIDAttribute(QStringLiteral("CSV")), ClassDescriptionAttribute(QStringLiteral("CSV file")),
       SupportsExtensionAttribute(QStringLiteral("csv")), SupportsHourFilterAttribute()});
  return info;
}

void TCSVPlaylistImporter::ImportLine(const QString& iLine, const Ref<IPlaylist>& iPlaylist, int iHour, int,
                                      TFileImportTasks iFileImportTasks, const Ref<IProgressIndicator>&) {
  static const QRegularExpression hourStamp(QStringLiteral("^(\\d\\d):\\d\\d"));
  const QStringList fields = FromCommaText(iLine);
  // The minimum of two fields also covers CreateLineItem, which reads field 1 without a check of
  // its own.
  const QRegularExpressionMatch match =
      fields.size() >= 2 ? hourStamp.match(fields[0]) : QRegularExpressionMatch();
  if (!match.hasMatch()) throw EInvalidLine();
  const int hour = match.captured(1).toInt();
  if (iHour != -1 && iHour != hour) return;

  const Ref<IPlaylistItem> item = CreateLineItem(fields, iFileImportTasks);
  // Leaving before fLastHour is updated lets the next line of the same hour that does yield an
  // item take the fixed time.
  if (!item) return;
  if (hour != fLastHour && iHour == -1) {
    item->SetTiming(timHard);
    // Times are fractions of a day, so hour 18 gives 0.75.
    item->SetFixTime(hour / 24.0);
    item->SetCustomized(true);
  }
  fLastHour = hour;
  iPlaylist->Add(item);
}

Ref<IPlaylistItem> TCSVPlaylistImporter::CreateLineItem(const QStringList& iFields,
                                                        TFileImportTasks iFileImportTasks) {
  try {
    if (!iFields[1].isEmpty()) return CreateDatabaseItem(iFields[1], 0);
    // A line too short for the field being read fails like the list it came from.
    const auto requireField = [&](int iIndex) {
      if (iFields.size() <= iIndex)
        throw ERangeError(FormatText(Translate("List index out of bounds (%d)"), {iIndex}));
    };
    // Each length check waits until its field is needed: a line of two fields is enough when the
    // second holds a database ID.
    requireField(2);
    if (!iFields[2].isEmpty()) return CreateDatabaseItem(iFields[2], 1);
    requireField(3);
    if (iFields[3].isEmpty()) return nullptr;
    const QString folder = QFileInfo(CurrentFilename()).absolutePath();
    return CreatePlaylistItemFromFile(Instance(), ResolvePlaylistRelativeName(folder, iFields[3]),
                                      iFileImportTasks);
  } catch (const EPlaylistTooLarge&) {
    // Passed on to the caller, as a playlist over the limit must not end up as just another error
    // item.
    throw;
  } catch (const Exception& error) {
    // Any other failure keeps its place in the playlist as an error item; ImportLine treats it
    // like a normal one, so it can also carry the hour's fixed time.
    AddWarning(error.Message());
    const Ref<TErrorPlaylistItem> item = TErrorPlaylistItem::CreateWithMessage(Instance(), error.Message());
    item->SetArtist(Translate("Error"));
    return item;
  }
}
