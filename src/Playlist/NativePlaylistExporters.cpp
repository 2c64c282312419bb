/*
 * Writes a playlist to disk in the program's own XML and JSON forms. In both cases the playlist
 * turns itself into a tree, and the exporter only writes that tree to the named file, without
 * reporting progress. The class infos carry the IDs, descriptions and extensions, and the native
 * importers refer to them as their counterparts.
 */
#include "Playlist/NativePlaylistExporters.h"

#include "Playlist/IPlaylist.h"
#include "Playlist/PlaylistStorageAttributes.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Instance/IFactory.h"

const TInstanceObjectClass& TTRPPlaylistExporter::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TTRPPlaylistExporter, TBasePlaylistExporter>(
      QStringLiteral("TTRPPlaylistExporter"),
      {ClassIDAttribute(QStringLiteral("TRP")), ClassDescriptionAttribute(QStringLiteral("Playlist")),
       SupportsExtensionAttribute(QStringLiteral("trp"))});
  return info;
}

void TTRPPlaylistExporter::SavePlaylist(const Ref<IPlaylist>& iPlaylist, const QString& iFilename,
                                        const Ref<IProgressIndicator>&) {
  const Ref<ISXMLDocument> document = Instance()->GetFactory()->CreateXMLDocument();
  // The playlist builds its element with the document it is given, so the document has to exist
  // first; the finished element then becomes its root.
  document->SetDocumentElement(iPlaylist->SaveAsXML(document, 0));
  document->SaveToFile(iFilename, true);
}

const TInstanceObjectClass& TTRPJPlaylistExporter::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TTRPJPlaylistExporter, TBasePlaylistExporter>(
      QStringLiteral("TTRPJPlaylistExporter"),
      {ClassIDAttribute(QStringLiteral("TRPJ")), ClassDescriptionAttribute(QStringLiteral("Playlist (JSON)")),
       SupportsExtensionAttribute(QStringLiteral("trpj")),
       SupportsExtensionAttribute(QStringLiteral("json"))});
  return info;
}

void TTRPJPlaylistExporter::SavePlaylist(const Ref<IPlaylist>& iPlaylist, const QString& iFilename,
                                         const Ref<IProgressIndicator>&) {
  // The first Save builds the value tree in memory, the second writes that tree to the file.
  iPlaylist->Save(0)->Save(iFilename);
}
