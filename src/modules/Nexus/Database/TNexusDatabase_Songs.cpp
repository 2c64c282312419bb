// Songs of the scheduling server as items: built from the server's fields or from another
// database, regionalised by file-name suffixes, and written back.
#include "modules/Nexus/Database/TNexusDatabase.h"

#include "modules/Nexus/TNexusBackendSettings.h"

#include "Playlist/ForeignPaths.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IRegionContainerPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/ColorText.h"
#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Base/ValueText.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Instance/IDBConnection.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <vector>

namespace {

// fitTMD to fitUnpackPlaylists: a song's file item without writing side files.
constexpr std::uint32_t kSongImportTasks = 0x3FF;

// A file name of the server (relative to its audio folder, written with "\" on the server's
// system) under the audio folder as this system finds it.
QString SongFilename(const Ref<IInstanceData>& iInstance, QString iAudioPath, QString iName) {
  // Only the server's name has its separators changed; the audio path keeps its own. "D:\Audio"
  // and "Pop\a.mp3" become "D:\Audio/Pop/a.mp3" before ResolveForeignPath maps the result to this
  // system.
  iName.replace(u'\\', u'/');
  // An empty audio path gets no separator, which would otherwise turn a relative name into one
  // starting at the root.
  if (!iAudioPath.isEmpty() && !iAudioPath.endsWith(u'/') && !iAudioPath.endsWith(u'\\')) iAudioPath += u'/';
  return ResolveForeignPath(iInstance, iAudioPath + iName);
}

}  // namespace

// Fetches a single song by its ID. There is no schedule element to name a version here, so the
// default version is used, and the item is returned without regional variants.
Ref<IPlaylistItem> TNexusDatabase::DoCreatePlaylistItem(const QString& iID) {
  TNexusBackend& backend = Backend();
  const TNexusRequest request = backend.PrepareRequest(QStringLiteral("getSongInfo"), nstDefault);
  request.Contents->AddChild(QStringLiteral("songList"))
      ->AddChild(QStringLiteral("song"))
      ->SetAttribute(QStringLiteral("songId"), iID);
  const TNexusReply reply = backend.PerformRequest(request, false);
  const Ref<ISXMLNode> song = reply.Contents->SelectNode(QStringLiteral("songList/song"));
  if (!song) throw Exception(FormatText(Translate("Invalid song ID: %s"), {iID}));
  return CreateItemFromSong(song, fDefaultVersion, false);
}

// The metadata source decides who builds the item: for the two database sources another database
// does, for any other value the server's own fields are used. The version matters only to the
// first route.
Ref<IPlaylistItem> TNexusDatabase::CreateItemFromSong(const Ref<ISXMLNode>& iSong, const QString& iVersion,
                                                      bool iRegionalize) {
  const TSong song = Backend().CreateSongFromXML(iSong, nstDefault);
  const Ref<IPlaylistItem> item = fMetadataSource == nmsDatabaseInternalID || fMetadataSource == nmsDatabaseExternalID
                                      ? CreateItemFromOtherDatabase(song, iVersion)
                                      : CreateItemFromServerFields(song);
  // Regional variants are found through the file name, so only file items qualify, and the
  // server's field must be exactly "1".
  if (iRegionalize && item->IsFile() && song.Value(nffRegionalized) == QStringLiteral("1"))
    return Regionalize(item);
  return item;
}

// Builds an ID from the configured template and asks the metadata database for the item. Failures
// are thrown; for songs in a schedule, CreateScheduleItem turns them into an error dummy.
Ref<IPlaylistItem> TNexusDatabase::CreateItemFromOtherDatabase(const TSong& iSong, const QString& iVersion) {
  if (!fMetadataDatabaseObject) throw Exception(Translate("Unable to identify metadata database"));
  QString databaseID = iSong.Value(nffID);
  // The pattern cuts the usable part out of the server's ID and needs a capture group for it. With
  // "^DB(\d+)$", "DB42" becomes "42"; an ID that does not match is used whole.
  if (!fMetadataDatabaseIDRegEx.isEmpty()) {
    const QRegularExpressionMatch match = QRegularExpression(fMetadataDatabaseIDRegEx).match(databaseID);
    if (match.hasMatch()) databaseID = match.captured(1);
  }
  // A template "$DBID-$VERSION" with database ID "42" and version "B" gives "42-B". The
  // replacements work on a copy, so the configured template stays intact for the next song.
  QString id = fMetadataDatabaseID;
  id.replace(QStringLiteral("$SONGID"), iSong.SongID)
      .replace(QStringLiteral("$DBID"), databaseID)
      .replace(QStringLiteral("$VERSION"), iVersion);
  // An internal ID works with any database object, but a lookup by external ID needs the
  // IDBConnection interface.
  if (fMetadataSource == nmsDatabaseInternalID) return fMetadataDatabaseObject->CreatePlaylistItem(id);
  const Ref<IDBConnection> connection = Supports<IDBConnection>(fMetadataDatabaseObject);
  if (!connection) throw Exception(Translate("Cannot retrieve by External ID: Invalid database type"));
  return connection->CreatePlaylistItemEx(id, true);
}

// Takes one of two routes: stored metadata restores the item without importing the file, otherwise
// the file is imported and the result is offered back to the server. On both routes the server's
// artist, title and other fields are applied last and so override what was restored or imported.
Ref<IPlaylistItem> TNexusDatabase::CreateItemFromServerFields(const TSong& iSong) {
  const auto field = [&iSong](TNexusFixedField iField) { return iSong.Value(iField); };
  Ref<ISXMLDocument> metadata;
  if (!field(nffMetadata).isEmpty()) {
    // Metadata that cannot be parsed is logged and treated as absent, so the song falls back to
    // the file import. Errors from building the item out of parsed metadata are not caught here.
    try {
      metadata = CreateXMLDocFromXML(field(nffMetadata));
    } catch (const Exception& error) {
      SystemLog(lcWarning, FormatText(Translate("Error restoring metadata: %s"), {error.Message()}));
    }
  }
  const QString filename = SongFilename(Instance(), fSettings->GetAudioPath(), field(nffFilename));
  Ref<IFilePlaylistItem> item;
  if (metadata) {
    item = InterfaceCast<IFilePlaylistItem>(CreatePlaylistItemFromXML(Instance(), metadata->GetDocumentElement()));
    // The stored metadata may name a path from another system, so the path resolved for this one
    // replaces it.
    item->SetFilename(filename);
  } else {
    item = CreateFilePlaylistItem(Instance(), filename, TFileImportTasks::FromBits(kSongImportTasks));
  }
  item->SetArtist(field(nffArtist));
  item->SetTitle(field(nffTitle));
  item->SetComment(field(nffComment));
  item->SetEndType(field(nffEndType));
  item->SetItemType(TEnum<TPlaylistItemType>::FromKey(field(nffItemType), pitUnknown));
  item->SetDatabase(GetUniqueID());
  item->SetDatabaseID(iSong.SongID);
  // The colour list maps the server's key to a colour text. A key that is not listed and a text
  // that does not parse both give clNone.
  const int colorIndex = fColors->IndexOfName(field(nffColorKey));
  item->SetColor(colorIndex < 0 ? clNone : StrToColorDef(fColors->GetValueFromIndex(colorIndex), clNone));
  if (!metadata) {
    // A seconds field that holds a number wins over its mm:ss field.
    static constexpr TNexusFixedField kMMSS[] = {nffRamp1MMSS, nffRamp2MMSS, nffRamp3MMSS};
    static constexpr TNexusFixedField kSeconds[] = {nffRamp1Seconds, nffRamp2Seconds, nffRamp3Seconds};
    static constexpr TCuePositionType kRamps[] = {ptRamp1, ptRamp2, ptRamp3};
    // Each call passes the current cue position as its fallback. An mm:ss field of "0:12" gives 12
    // seconds; a seconds field of "12.5" then makes it 12.5, while an empty one leaves 12. If both
    // are empty, the position found by the import stays. Restored metadata brings its own
    // positions, so this is skipped for it.
    for (int i = 0; i < 3; ++i) {
      item->SetCuePosition(kRamps[i], TextToTimeValue(false, field(kMMSS[i]), item->GetCuePosition(kRamps[i])));
      item->SetCuePosition(kRamps[i], StrToFloatDefInvariant(field(kSeconds[i]), item->GetCuePosition(kRamps[i])));
    }
  }
  const Ref<IStrings> attributes = item->GetAttributes();
  for (int i = 0, count = iSong.AttributeValues->GetCount(); i < count; ++i)
    attributes->SetValue(iSong.AttributeValues->GetName(i), iSong.AttributeValues->GetValueFromIndex(i));
  // Must come after all fields and attributes are set, because the save sends the item's values as
  // they are now. Items restored from metadata are not written back, so merely loading them causes
  // no update.
  if (!metadata && CanUpdateSongs()) {
    // The server then holds the metadata this system produced from the file.
    try {
      SavePlaylistItem(item);
    } catch (const Exception& error) {
      // A failed save only costs the stored metadata; the item itself is complete and is still
      // returned.
      SystemLog(lcWarning,
                FormatText(Translate("Error storing metadata for song %s: %s"), {iSong.SongID, error.Message()}));
    }
  }
  return item;
}

// Wraps the song in a container with one file per region, whose names differ only in a suffix
// before the extension. With suffixes "_N" for region 1 and "_S" for region 2, "spot_S.mp3" gives
// the base "spot"; region 1 then gets "spot_N.mp3" and region 2 the given item.
Ref<IPlaylistItem> TNexusDatabase::Regionalize(const Ref<IPlaylistItem>& iItem) {
  const Ref<IRegionContainerPlaylistItem> container =
      InterfaceCast<IRegionContainerPlaylistItem>(CreateRegionContainerPlaylistItem(Instance()));
  container->SetTitle(iItem->GetTitle());
  container->SetArtist(iItem->GetArtist());
  const QString filename = iItem->AsFile()->GetFilename();
  const QString suffix = QFileInfo(filename).suffix();
  // Only the last extension is split off: "a.b.mp3" gives ".mp3" and leaves "a.b" as the base.
  const QString extension = suffix.isEmpty() ? QString() : u'.' + suffix;
  QString base = filename.left(filename.size() - extension.size());
  int itemRegion = 0;
  // Regions count from 1, so 0 can mean that no suffix matched. The loop ends at the first match,
  // which removes just one suffix and lets the lowest region win when several would fit.
  for (int region = 1; region <= kRegionCount && itemRegion == 0; ++region) {
    const QString& regionSuffix = fRegionSuffixes[region];
    if (regionSuffix.isEmpty() || !base.endsWith(regionSuffix)) continue;
    base.chop(regionSuffix.size());
    itemRegion = region;
  }
  for (int region = 1; region <= kRegionCount; ++region) {
    const QString& regionSuffix = fRegionSuffixes[region];
    if (regionSuffix.isEmpty()) continue;
    // The given item is reused for its own region, which keeps its server fields and saves a
    // second import. The other regions are imported from their files, and regions without a suffix
    // stay empty.
    container->GetContent(static_cast<std::uint8_t>(region))
        ->Add(region == itemRegion ? iItem
                                   : CreatePlaylistItemFromFile(Instance(), base + regionSuffix + extension,
                                                                TFileImportTasks::FromBits(kAllImportTasks)));
  }
  return container;
}

// Sends the item's values to the server as one song update. The song is addressed by the item's
// database ID, so that must be the server's song ID.
void TNexusDatabase::DoSavePlaylistItem(const Ref<IPlaylistItem>& iItem) {
  if (!CanUpdateSongs()) throw Exception(Translate("Assertion failed: the database cannot update songs"));
  // With any other metadata source the call succeeds without sending anything.
  if (fMetadataSource != nmsMusicMaster) return;
  TNexusBackend& backend = Backend();
  // The master station is used when it has an ID, otherwise the default one. Request and field IDs
  // must come from the same station, since the IDs are looked up in that station's configuration.
  const TNexusStationType station = fSettings->GetStationConfig(nstMaster).ID.isEmpty() ? nstDefault : nstMaster;
  const TNexusStationConfig config = fSettings->GetStationConfig(station);
  const TSong values = backend.PlaylistItemToSong(iItem);
  const TNexusRequest request = backend.PrepareRequest(QStringLiteral("updateSongs"), station);
  const Ref<ISXMLNode> song = request.Contents->AddChild(QStringLiteral("songList"))->AddChild(QStringLiteral("song"));
  song->SetAttribute(QStringLiteral("songId"), iItem->GetDatabaseID());
  const auto addField = [&song](int iID, const QString& iValue) {
    // Field ID 0 marks a field this station does not map; it is left out of the request.
    if (iID != 0) song->AddChild(QStringLiteral("field"), iValue)->SetAttribute(QStringLiteral("id"), QString::number(iID));
  };
  std::vector<TNexusFixedField> fields = {nffTitle, nffArtist, nffComment, nffEndType, nffItemType, nffDuration, nffMetadata};
  // Items without cue support send no ramp fields at all, so the request does not touch the
  // server's ramps.
  if (iItem->IsCueable())
    fields.insert(fields.end(), {nffRamp1Seconds, nffRamp2Seconds, nffRamp3Seconds, nffRamp1MMSS, nffRamp2MMSS, nffRamp3MMSS});
  for (const TNexusFixedField field : fields) addField(config.FieldID(field), values.Value(field));
  const Ref<IStrings> attributes = iItem->GetAttributes();
  // An attribute with an empty value is still sent as long as its field is mapped.
  for (const TNexusAttributeField& attribute : config.AttributeFields)
    addField(attribute.Field, attributes->GetValue(attribute.Name));
  backend.PerformRequest(request, true);
}
