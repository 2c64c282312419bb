/*
 * Three exporters that leave the building of a line to their common base class and differ in the
 * two flags they pass to it. The first flag writes the ID, the second pads it with zeros. Each
 * class also describes itself with a class ID, a caption and a file extension.
 */
#include "DB/Exchange/CSVDBExporters.h"

#include "Playlist/PlaylistStorageAttributes.h"
#include "Classes/Objects/TAttribute.h"

const TInstanceObjectClass& TCSVDBExporter::ClassInfo() {
  // Built on the first call and kept, so every caller gets a reference to the same object.
  static const auto info = TInstanceObjectClass::Declare<TCSVDBExporter, TBaseCSVDBExporter>(
      QStringLiteral("TCSVDBExporter"),
      {ClassIDAttribute(QStringLiteral("CSV")), ClassDescriptionAttribute(QStringLiteral("CSV file")),
       SupportsExtensionAttribute(QStringLiteral("csv"))});
  return info;
}

QString TCSVDBExporter::DoGenerateLine(const Ref<IDBConnection>&, const Ref<IPlaylistItem>& iItem) {
  // The line comes from the item alone; the database is not consulted.
  return BuildLine(iItem, true, false);
}

const TInstanceObjectClass& TCSVNoIDsDBExporter::ClassInfo() {
  // All three classes name the extension csv, so only the class ID and the description tell them
  // apart.
  static const auto info = TInstanceObjectClass::Declare<TCSVNoIDsDBExporter, TBaseCSVDBExporter>(
      QStringLiteral("TCSVNoIDsDBExporter"),
      {ClassIDAttribute(QStringLiteral("CSVNoIDs")),
       ClassDescriptionAttribute(QStringLiteral("CSV file (without IDs)")),
       SupportsExtensionAttribute(QStringLiteral("csv"))});
  return info;
}

QString TCSVNoIDsDBExporter::DoGenerateLine(const Ref<IDBConnection>&, const Ref<IPlaylistItem>& iItem) {
  return BuildLine(iItem, false, false);
}

const TInstanceObjectClass& TCSVZeroPadDBExporter::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TCSVZeroPadDBExporter, TBaseCSVDBExporter>(
      QStringLiteral("TCSVZeroPadDBExporter"),
      {ClassIDAttribute(QStringLiteral("CSV0Pad")),
       ClassDescriptionAttribute(QStringLiteral("CSV file (zero-padded IDs)")),
       SupportsExtensionAttribute(QStringLiteral("csv"))});
  return info;
}

QString TCSVZeroPadDBExporter::DoGenerateLine(const Ref<IDBConnection>&, const Ref<IPlaylistItem>& iItem) {
  return BuildLine(iItem, true, true);
}
