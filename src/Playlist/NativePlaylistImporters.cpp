/*
 * Reads playlists from the program's own XML and JSON files, from saved desktops and from day
 * packages. Each path parses the file into a tree, passes the number of entries in it to
 * CheckPlaylistFileEntries, and only then lets a playlist load from the tree. The first three
 * importers do all this in one call. The package importer splits it: BeginImport parses and keeps
 * the document in a field, and the hour and block load queries that field, so BeginImport has to
 * run first.
 */
#include "Playlist/NativePlaylistImporters.h"

#include "Playlist/IPlaylist.h"
#include "Playlist/NativePlaylistExporters.h"
#include "Playlist/PlaylistFileLimits.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/PlaylistStorageAttributes.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/ISXMLDocument.h"

const TInstanceObjectClass& TTRPPlaylistImporter::ClassInfo() {
  // The local static is built on the first call, and later calls return the same object. Building
  // it calls the exporter's ClassInfo for the attribute, so the exporter's class is declared
  // before this one.
  static const auto info = TInstanceObjectClass::Declare<TTRPPlaylistImporter, TBasePlaylistImporter>(
      QStringLiteral("TTRPPlaylistImporter"),
      {ClassIDAttribute(QStringLiteral("TRP")), ClassDescriptionAttribute(QStringLiteral("Playlist")),
       SupportsExtensionAttribute(QStringLiteral("trp")),
       HasExporterAttribute(TTRPPlaylistExporter::ClassInfo())});
  return info;
}

Ref<IPlaylist> TTRPPlaylistImporter::DoLoadPlaylist(const QString& iFilename, const TReferenceDatabase&,
                                                    TFileImportTasks, const Ref<IProgressIndicator>&) {
  const Ref<ISXMLNode> root = CreateXMLDocFromFile(iFilename)->GetDocumentElement();
  // The count is taken from the parsed tree, so the check runs before any playlist exists to be
  // filled.
  CheckPlaylistFileEntries(iFilename, CountXMLPlaylistEntries(root));
  const Ref<IPlaylist> playlist = CreatePlaylist(Instance());
  playlist->LoadFromXML(root);
  return playlist;
}

const TInstanceObjectClass& TTRPJPlaylistImporter::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TTRPJPlaylistImporter, TBasePlaylistImporter>(
      QStringLiteral("TTRPJPlaylistImporter"),
      {ClassIDAttribute(QStringLiteral("TRPJ")), ClassDescriptionAttribute(QStringLiteral("Playlist (JSON)")),
       SupportsExtensionAttribute(QStringLiteral("trpj")), SupportsExtensionAttribute(QStringLiteral("json")),
       HasExporterAttribute(TTRPJPlaylistExporter::ClassInfo())});
  return info;
}

Ref<IPlaylist> TTRPJPlaylistImporter::DoLoadPlaylist(const QString& iFilename, const TReferenceDatabase&,
                                                     TFileImportTasks, const Ref<IProgressIndicator>&) {
  const Ref<IPersistentStorage> root = LoadPersistentStorageFromFile(iFilename);
  CheckPlaylistFileEntries(iFilename, CountJSONPlaylistEntries(root));
  const Ref<IPlaylist> playlist = CreatePlaylist(Instance());
  playlist->Load(root);
  return playlist;
}

const TInstanceObjectClass& TTRDPlaylistImporter::ClassInfo() {
  // Unlike the two importers above, this one names no exporter class: desktops are only read here.
  static const auto info = TInstanceObjectClass::Declare<TTRDPlaylistImporter, TBasePlaylistImporter>(
      QStringLiteral("TTRDPlaylistImporter"),
      {ClassIDAttribute(QStringLiteral("TRD")), ClassDescriptionAttribute(QStringLiteral("Desktop")),
       SupportsExtensionAttribute(QStringLiteral("trd")), SupportsExtensionAttribute(QStringLiteral("trt"))});
  return info;
}

Ref<IPlaylist> TTRDPlaylistImporter::DoLoadPlaylist(const QString& iFilename, const TReferenceDatabase&,
                                                    TFileImportTasks, const Ref<IProgressIndicator>&) {
  const Ref<IPlaylist> playlist = CreatePlaylist(Instance());
  // The path starts with a slash, so it is resolved from the document's root and not from the
  // element it is called on: the root element itself must be "Trevalon".
  const Ref<ISXMLNodeList> nodes = CreateXMLDocFromFile(iFilename)->GetDocumentElement()->SelectNodes(
      QStringLiteral("/Trevalon/PlaybackControl/Playlist"));
  // Item 0 is used below, so an empty list has to end here. With several matches the first one is
  // taken and the others are ignored, in the entry count as well.
  if (nodes->GetCount() == 0) throw Exception(QStringLiteral("Cannot find playlist in desktop file."));
  CheckPlaylistFileEntries(iFilename, CountXMLPlaylistEntries(nodes->GetItem(0)));
  playlist->LoadFromXML(nodes->GetItem(0));
  return playlist;
}

const TInstanceObjectClass& TTRPXPlaylistImporter::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TTRPXPlaylistImporter, TBasePlaylistImporter>(
      QStringLiteral("TTRPXPlaylistImporter"),
      {ClassIDAttribute(QStringLiteral("TRPX")),
       ClassDescriptionAttribute(QStringLiteral("Playlist Package")),
       SupportsExtensionAttribute(QStringLiteral("trpx")), SupportsHourFilterAttribute(),
       SupportsBlockFilterAttribute()});
  return info;
}

void TTRPXPlaylistImporter::BeginImport(const QString& iFilename,
                                        const TReferenceDatabase& iReferenceDatabase) {
  TBasePlaylistImporter::BeginImport(iFilename, iReferenceDatabase);
  fDocument = CreateXMLDocFromFile(iFilename);
  // The check gets the root of the package, so it does not depend on which hour or block is loaded
  // afterwards.
  CheckPlaylistFileEntries(iFilename, CountXMLPlaylistEntries(fDocument->GetDocumentElement()));
}

Ref<IPlaylist> TTRPXPlaylistImporter::DoLoadPlaylist(const QString& iFilename,
                                                     const TReferenceDatabase& iReferenceDatabase,
                                                     TFileImportTasks iFileImportTasks,
                                                     const Ref<IProgressIndicator>& iProgressIndicator) {
  // A negative hour and block mean no filter, so the whole package goes through the same code as a
  // filtered load.
  return DoLoadPlaylistHourBlock(iFilename, -1, -1, iReferenceDatabase, iFileImportTasks, iProgressIndicator);
}

Ref<IPlaylist> TTRPXPlaylistImporter::DoLoadPlaylistHourBlock(const QString&, int iHour, int iBlock,
                                                              const TReferenceDatabase&, TFileImportTasks,
                                                              const Ref<IProgressIndicator>&) {
  const Ref<IPlaylist> result = CreatePlaylist(Instance());
  // Hour 7 with block 2 gives Playlist[@Hour="7" and Block="2"], hour 7 with block -1 tests the
  // hour alone, and a negative hour keeps the plain path whatever the block is. Hour 0 and block 0
  // are real filters, as the tests are for zero or more. The quoted values compare as text, so an
  // attribute "07" does not match hour 7; the Block test holds as soon as one "Block" child has
  // that text.
  QString path = QStringLiteral("/Playlists/Playlist");
  if (iHour >= 0 && iBlock >= 0)
    path = QStringLiteral("/Playlists/Playlist[@Hour=\"%1\" and Block=\"%2\"]").arg(iHour).arg(iBlock);
  else if (iHour >= 0)
    path = QStringLiteral("/Playlists/Playlist[@Hour=\"%1\" ]").arg(iHour);
  // The query has to come before the loop, because a block filter matches on the tags that the
  // loop takes out. The loop changes fDocument itself, so a further block query needs the fresh
  // parse of BeginImport.
  const Ref<ISXMLNodeList> nodes = fDocument->GetDocumentElement()->SelectNodes(path);
  // The "Block" tags are no entries: they move to a loose element of the document before the
  // playlists read their elements.
  const Ref<ISXMLNode> blockTags = fDocument->CreateElement(QStringLiteral("BlockTags"));
  // One guard spans all the appends below, so they belong to a single update of the result.
  TUpdateGuard guard(*result);
  for (int i = 0; i < nodes->GetCount(); ++i) {
    const Ref<ISXMLNode> node = nodes->GetItem(i);
    const Ref<ISXMLNodeList> children = node->GetChildNodes();
    // The tags are gathered first and moved afterwards. If the child list follows the tree, moving
    // during the walk would skip nodes: with tags at 0 and 1, taking out the first puts the second
    // at 0 while j goes on to 1.
    std::vector<Ref<ISXMLNode>> tags;
    for (int j = 0; j < children->GetCount(); ++j)
      if (children->GetItem(j)->GetNodeName() == QStringLiteral("Block"))
        tags.push_back(children->GetItem(j));
    for (const Ref<ISXMLNode>& tag : tags) blockTags->AppendChild(tag);
    // Each element loads into a playlist of its own, so its load does not meet the entries of the
    // elements before it; appending in list order keeps the package's order.
    const Ref<IPlaylist> playlist = CreatePlaylist(Instance());
    playlist->LoadFromXML(node);
    result->Append(playlist, true);
  }
  return result;
}
