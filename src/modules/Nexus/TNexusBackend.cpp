/*
 * Translates between songs and the XML of a scheduling server, using the field mapping of a
 * station type. Reading runs from QuerySongs through PrepareRequest, AddFieldsToRequest and
 * PerformRequest to CreateSongFromXML, which gives one song per returned element. Writing starts
 * with PlaylistItemToSong; ImportSong and SaveSong then narrow the set of fields and share
 * WriteSong. The only state is the private copy of the settings, so calls depend on each other
 * just through the songs and identifiers the caller passes on.
 */
#include "modules/Nexus/TNexusBackend.h"

#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylistItem.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Instance/IFactory.h"


namespace {

// The item fields that have a fixed field of their own (artist, title, type, file name,
// attributes, database and database ID, comment, end type, colour, icon file name, external ID,
// fade, amplification and the like) are left out of the XML metadata.
constexpr std::uint32_t kMetadataExclusionMask = 2619835;

const QString kMMSSPattern = QStringLiteral("nn:ss");

// A null iValue gives an element with the identifier alone, which is how a query names the fields
// it wants. When a song is written, the pointer is set and the element carries the value, even if
// that is empty.
void AddFieldElement(const Ref<ISXMLNode>& iParent, int iFieldID, const QString* iValue) {
  const Ref<ISXMLNode> field = iParent->AddChild(QStringLiteral("field"), iValue ? *iValue : QString());
  field->SetAttribute(QStringLiteral("id"), QString::number(iFieldID));
}

// The file name relative to the audio folder when it lies beneath it (exact comparison).
QString RelativeToAudioPath(const QString& iFilename, const QString& iAudioPath) {
  if (iAudioPath.isEmpty() || !iFilename.startsWith(iAudioPath)) return iFilename;
  // With the audio path "/music", the file "/music/a.wav" leaves "/a.wav", and the separator is
  // removed below to give "a.wav". With "/music/" the rest is already "a.wav", and nothing more is
  // cut.
  QString rest = iFilename.mid(iAudioPath.size());
  if (!iAudioPath.endsWith(u'/') && !iAudioPath.endsWith(u'\\')) {
    // "/music2/a.wav" does not lie in "/music".
    if (!rest.startsWith(u'/') && !rest.startsWith(u'\\')) return iFilename;
    rest.remove(0, 1);
  }
  return rest;
}

}  // namespace

const TInstanceObjectClass& TNexusBackend::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TNexusBackend, TInstanceObject>(QStringLiteral("TNexusBackend"), {});
  return info;
}

TNexusBackend::TOwner TNexusBackend::Create(const Ref<IInstanceData>& iInstance,
                                            const Ref<INexusBackendSettings>& iSettings) {
  // The temporary Ref does not destroy the object when it goes away, because the class declares
  // itself not reference counted. The owner returned here is what frees it, through TFree.
  return TOwner(MakeRef<TNexusBackend>(iInstance, iSettings).Get());
}

TNexusBackend::TNexusBackend(const Ref<IInstanceData>& iInstance, const Ref<INexusBackendSettings>& iSettings)
    : TInstanceObject(iInstance), fSettings(Supports<INexusBackendSettings>(iSettings->Clone())) {}

TNexusRequest TNexusBackend::PrepareRequest(const QString& iCommand, TNexusStationType iStationType) {
  return CreateRequest(Instance(), iCommand, fSettings->GetStationConfig(iStationType).ID);
}

TNexusReply TNexusBackend::PerformRequest(const TNexusRequest& iRequest, bool iIgnoreContents) {
  return SendRequest(Instance(), fSettings->GetFullURL(), iRequest, iIgnoreContents);
}

void TNexusBackend::AddFieldsToRequest(const TNexusRequest& iRequest, TNexusStationType iStationType,
                                       TNexusFixedFields iFields, bool iIncludeAttributes) {
  const TNexusStationConfig station = fSettings->GetStationConfig(iStationType);
  const Ref<ISXMLNode> fields = iRequest.Contents->AddChild(QStringLiteral("fields"));
  // With the default mapping, a set of Artist, Filename and Category asks for the identifiers 102
  // and 3; Filename is left out because its identifier is 0.
  for (std::size_t i = 0; i < kNexusFixedFieldCount; ++i)
    if (iFields.Contains(TNexusFixedField(i)) && station.FixedFields[i] != 0)
      AddFieldElement(fields, station.FixedFields[i], nullptr);
  if (iIncludeAttributes)
    for (const TNexusAttributeField& attribute : station.AttributeFields)
      if (attribute.Field != 0) AddFieldElement(fields, attribute.Field, nullptr);
}

TSong TNexusBackend::CreateSongFromXML(const Ref<ISXMLNode>& iSong, TNexusStationType iStationType) {
  const TNexusStationConfig station = fSettings->GetStationConfig(iStationType);
  // The path is relative to the song element, for instance "field[@id='102']" for the artist in
  // the default mapping. Properties that share an identifier get the same text, as Category and
  // Color Key do with their common default of 3.
  const auto fieldText = [&iSong](int iFieldID) {
    if (iFieldID == 0) return QString();
    const Ref<ISXMLNode> field = iSong->SelectNode(FormatText(QStringLiteral("field[@id='%d']"), {iFieldID}));
    return field ? field->GetNodeText() : QString();
  };
  TSong song;
  song.SongID = iSong->GetAttribute(QStringLiteral("songId"));
  for (std::size_t i = 0; i < kNexusFixedFieldCount; ++i) song.FixedFieldValues[i] = fieldText(station.FixedFields[i]);
  song.AttributeValues = Instance()->GetFactory()->CreateStrings();
  // Each configured attribute gets a "name=value" entry, also when it is unmapped or the reply
  // lacks it, so "Mood=" stands for an attribute without a value. WriteSong looks the values up by
  // the same names.
  for (const TNexusAttributeField& attribute : station.AttributeFields)
    song.AttributeValues->Add(attribute.Name + u'=' + fieldText(attribute.Field));
  return song;
}

std::vector<TSong> TNexusBackend::QuerySongs(const TQueryCallback& iQuery, TNexusStationType iStationType,
                                             TNexusFixedFields iFields, bool iIncludeAttributes) {
  const TNexusRequest request = PrepareRequest(QStringLiteral("getSongsByQuery"), nstDefault);
  const Ref<ISXMLNode> query = request.Contents->AddChild(QStringLiteral("query"));
  // The query element is there even without a callback; it then stays empty and sets no filter.
  if (iQuery) iQuery(query);
  const TNexusStationConfig station = fSettings->GetStationConfig(nstDefault);
  const Ref<ISXMLNode> sortKeys = request.Contents->AddChild(QStringLiteral("sortKeys"));
  for (const TNexusFixedField field : {nffArtist, nffTitle}) {
    const Ref<ISXMLNode> sortKey = sortKeys->AddChild(QStringLiteral("sortKey"));
    sortKey->SetAttribute(QStringLiteral("type"), QStringLiteral("fieldName"));
    sortKey->SetAttribute(QStringLiteral("target"), QString::number(station.FieldID(field)));
    sortKey->SetAttribute(QStringLiteral("order"), QStringLiteral("asc"));
  }
  AddFieldsToRequest(request, iStationType, iFields, iIncludeAttributes);
  const TNexusReply reply = PerformRequest(request, false);
  std::vector<TSong> songs;
  // The contents need no test for null here, since PerformRequest was told not to ignore them and
  // raises when they are missing.
  const Ref<ISXMLNodeList> elements = reply.Contents->SelectNodes(QStringLiteral("songList/song"));
  // Read with the mapping the fields were asked by: a Master station may number them otherwise.
  for (int i = 0; i < elements->GetCount(); ++i) songs.push_back(CreateSongFromXML(elements->GetItem(i), iStationType));
  return songs;
}

// Category, Regionalized and Color Key are not filled, and the song identifier stays empty, since
// an item knows only its library ID. ImportSong and SaveSong leave these three fields out for that
// reason; a caller of WriteSong has to do the same.
TSong TNexusBackend::PlaylistItemToSong(const Ref<IPlaylistItem>& iItem) {
  TSong song;
  song.Value(nffArtist) = iItem->GetArtist();
  song.Value(nffArtistKeywords) = song.Value(nffArtist);
  song.Value(nffTitle) = iItem->GetTitle();
  song.Value(nffTitleKeywords) = song.Value(nffTitle);
  song.Value(nffDuration) = FormatDuration(kMMSSPattern, false, iItem->GetEffectivePlaybackDuration());
  // An item that is not a file leaves the file name empty. A file outside the audio folder keeps
  // its full name.
  if (const auto file = Supports<IFilePlaylistItem>(iItem))
    song.Value(nffFilename) = RelativeToAudioPath(file->GetFilename(), fSettings->GetAudioPath());
  song.Value(nffComment) = iItem->GetComment();
  song.Value(nffEndType) = iItem->GetEndType();
  song.Value(nffItemType) = TEnum<TPlaylistItemType>::ToKey(iItem->GetItemType());
  song.Value(nffMetadata) = iItem->GetFilteredXML(kMetadataExclusionMask);
  song.Value(nffIconFilename) = iItem->GetIconFilename();
  song.Value(nffID) = iItem->GetDatabaseID();
  song.Value(nffNonMusic) = iItem->IsFile() ? QStringLiteral("0") : QStringLiteral("1");
  if (iItem->IsCueable()) {
    // The pairs and the positions below are matched by index, so both arrays must keep the same
    // order and length.
    const std::pair<TNexusFixedField, TNexusFixedField> ramps[] = {
        {nffRamp1Seconds, nffRamp1MMSS}, {nffRamp2Seconds, nffRamp2MMSS}, {nffRamp3Seconds, nffRamp3MMSS}};
    const TCuePositionType positions[] = {ptRamp1, ptRamp2, ptRamp3};
    for (std::size_t i = 0; i < std::size(positions); ++i) {
      const TTimeValue position = iItem->GetCuePosition(positions[i]);
      // A position of zero leaves the seconds field empty, while the mm:ss field is formatted for
      // zero as well. The cast keeps only the whole part.
      if (position != 0) song.Value(ramps[i].first) = QString::number(static_cast<qint64>(position));
      song.Value(ramps[i].second) = FormatDuration(kMMSSPattern, false, position);
    }
  }
  // The song gets a list of its own, so changing its attributes does not touch the item.
  song.AttributeValues = iItem->GetAttributes()->Clone();
  return song;
}

TNexusStationType TNexusBackend::WritingStationType() {
  return fSettings->GetStationConfig(nstMaster).ID.isEmpty() ? nstDefault : nstMaster;
}

void TNexusBackend::WriteSong(const QString& iCommand, const std::optional<QString>& iSongID, const TSong& iSong,
                              TNexusFixedFields iFields, bool iIncludeAttributes) {
  // One station type decides both the identifier addressed and the mapping used. Taking them from
  // different types would put values into fields numbered for the other station.
  const TNexusStationType stationType = WritingStationType();
  const TNexusStationConfig station = fSettings->GetStationConfig(stationType);
  const TNexusRequest request = PrepareRequest(iCommand, stationType);
  const Ref<ISXMLNode> song = request.Contents->AddChild(QStringLiteral("songList"))->AddChild(QStringLiteral("song"));
  if (iSongID) song->SetAttribute(QStringLiteral("songId"), *iSongID);
  // A field that is selected and mapped is written even when its value is empty, so the set passed
  // in has to leave out whatever the song does not really know.
  for (std::size_t i = 0; i < kNexusFixedFieldCount; ++i)
    if (iFields.Contains(TNexusFixedField(i)) && station.FixedFields[i] != 0)
      AddFieldElement(song, station.FixedFields[i], &iSong.FixedFieldValues[i]);
  if (iIncludeAttributes)
    for (const TNexusAttributeField& attribute : station.AttributeFields)
      if (attribute.Field != 0) {
        // A song without an attribute list sends empty text for each mapped attribute.
        const QString value = iSong.AttributeValues ? iSong.AttributeValues->GetValue(attribute.Name) : QString();
        AddFieldElement(song, attribute.Field, &value);
      }
  // The contents of the reply are not needed, but errors it reports still raise. The identifier of
  // a newly created song is not read back, so a caller that wants it has to query again.
  PerformRequest(request, true);
}

void TNexusBackend::ImportSong(const TSong& iSong, TNexusFixedFields iFields, bool iIncludeAttributes) {
  // PlaylistItemToSong has no values for the fields taken out here. With all fields selected and
  // the default mapping, Category and Color Key would otherwise each send an empty field 3.
  WriteSong(QStringLiteral("importSongs"), std::nullopt, iSong, iFields - TNexusFixedFields{nffCategory, nffRegionalized, nffColorKey},
            iIncludeAttributes);
}

void TNexusBackend::SaveSong(const QString& iSongID, const TSong& iSong, TNexusFixedFields iFields,
                             bool iIncludeAttributes) {
  // The keyword fields are also taken out on an update, because PlaylistItemToSong fills them with
  // plain copies of artist and title, which would replace the keywords held by the server.
  WriteSong(QStringLiteral("updateSongs"), iSongID, iSong,
            iFields - TNexusFixedFields{nffArtistKeywords, nffTitleKeywords, nffCategory, nffRegionalized, nffColorKey},
            iIncludeAttributes);
}
