/*
 * Writes lists of file names as Raduga albums or rotations. The two base classes decide the text:
 * an album line is the bare file name, while a rotation has a header and numbered lines. The
 * concrete classes add only the ID, description and extension they are registered with, and the
 * shuffled ones also ask the exporter base for a random order. Both formats get their names
 * through RadugaFilename, so they refuse the same items.
 */
#include "DB/Exchange/RadugaDBExporters.h"

#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistStorageAttributes.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Objects/TAttribute.h"

namespace {

// The type is tested before AsFile is used. Raising, rather than leaving the item out, also keeps
// a rotation's entry count equal to its numbered lines.
QString RadugaFilename(const Ref<IPlaylistItem>& iItem) {
  if (!iItem->IsFile())
    throw EMessage(FormatText(Translate("Error: Cannot export the item \"%s\" - only files are supported."),
                              {iItem->GetTitle()}));
  return iItem->AsFile()->GetFilename();
}

}  // namespace

const TInstanceObjectClass& TBaseRadugaAlbumDBExporter::ClassInfo() {
  // No ID or extension here: this base only supplies the line format to the two album classes.
  static const auto info =
      TInstanceObjectClass::Declare<TBaseRadugaAlbumDBExporter, TLineBasedDBLibraryExporter>(
          QStringLiteral("TBaseRadugaAlbumDBExporter"), {});
  return info;
}

QString TBaseRadugaAlbumDBExporter::DoGenerateLine(const Ref<IDBConnection>&,
                                                   const Ref<IPlaylistItem>& iItem) {
  return RadugaFilename(iItem);
}

const TInstanceObjectClass& TBaseRadugaRotationDBExporter::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TBaseRadugaRotationDBExporter, TLineBasedDBLibraryExporter>(
          QStringLiteral("TBaseRadugaRotationDBExporter"), {});
  return info;
}

void TBaseRadugaRotationDBExporter::WriteHeader(const Ref<IDBConnection>&,
                                                const Ref<IPersistentArray>& iItems, QStringList& ioLines) {
  // The count comes from the whole item list before any line is made: three items give
  // NumberOfEntries=3, followed by File1 to File3. A null list counts as 0.
  ioLines << QStringLiteral("[playlist]")
          << FormatText(QStringLiteral("NumberOfEntries=%d"), {iItems ? iItems->GetCount() : 0})
          << QStringLiteral("NextIndex=1");
}

QString TBaseRadugaRotationDBExporter::DoGenerateLine(const Ref<IDBConnection>&,
                                                      const Ref<IPlaylistItem>& iItem) {
  // Fetched before the index is raised, so an item that is refused uses up no number.
  const QString filename = RadugaFilename(iItem);
  // fIndex starts at 0 and is raised before use, which makes the first line File1. It counts
  // calls, not list positions, so shuffled items are still numbered upwards without gaps.
  return FormatText(QStringLiteral("File%d=%s"), {++fIndex, filename});
}

const TInstanceObjectClass& TRadugaAlbumDBExporter::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TRadugaAlbumDBExporter, TBaseRadugaAlbumDBExporter>(
      QStringLiteral("TRadugaAlbumDBExporter"), {ClassIDAttribute(QStringLiteral("RadugaAlbum")),
                                                 ClassDescriptionAttribute(QStringLiteral("Raduga Album")),
                                                 SupportsExtensionAttribute(QStringLiteral("alb"))});
  return info;
}

const TInstanceObjectClass& TShuffledRadugaAlbumDBExporter::ClassInfo() {
  // Shares the extension "alb" with the plain album, so only the class ID and description tell the
  // two apart.
  static const auto info =
      TInstanceObjectClass::Declare<TShuffledRadugaAlbumDBExporter, TBaseRadugaAlbumDBExporter>(
          QStringLiteral("TShuffledRadugaAlbumDBExporter"),
          {ClassIDAttribute(QStringLiteral("ShuffledRadugaAlbum")),
           ClassDescriptionAttribute(QStringLiteral("Raduga Album, shuffled")),
           SupportsExtensionAttribute(QStringLiteral("alb"))});
  return info;
}

const TInstanceObjectClass& TRadugaRotationDBExporter::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TRadugaRotationDBExporter, TBaseRadugaRotationDBExporter>(
          QStringLiteral("TRadugaRotationDBExporter"),
          {ClassIDAttribute(QStringLiteral("RadugaRotation")),
           ClassDescriptionAttribute(QStringLiteral("Raduga Rotation")),
           SupportsExtensionAttribute(QStringLiteral("rotation"))});
  return info;
}

const TInstanceObjectClass& TShuffledRadugaRotationDBExporter::ClassInfo() {
  // Has the same extension as the plain rotation too; the class ID makes the difference.
  static const auto info =
      TInstanceObjectClass::Declare<TShuffledRadugaRotationDBExporter, TBaseRadugaRotationDBExporter>(
          QStringLiteral("TShuffledRadugaRotationDBExporter"),
          {ClassIDAttribute(QStringLiteral("ShuffledRadugaRotation")),
           ClassDescriptionAttribute(QStringLiteral("Raduga Rotation, shuffled")),
           SupportsExtensionAttribute(QStringLiteral("rotation"))});
  return info;
}
