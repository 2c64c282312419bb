/*
 * Registers the common exporter class and its type description; the storage behaviour is inherited
 * from TBaseFileStorage.
 */
#include "Playlist/TBasePlaylistExporter.h"

const TInstanceObjectClass& TBasePlaylistExporter::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBasePlaylistExporter, TBaseFileStorage>(
      QStringLiteral("TBasePlaylistExporter"),
      {ClassTypeDescriptionAttribute(QStringLiteral("Playlist file export filter"))});
  return info;
}
