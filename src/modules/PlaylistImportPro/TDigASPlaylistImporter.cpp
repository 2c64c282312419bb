/*
 * Builds playlists from two XML dialects that are told apart by the spelling of the root element.
 * One nests elements in tracks and carries the cue times, fades and gain of each audio element,
 * which are converted to cue positions in seconds. The other is a flat list whose entries mostly
 * point to a file and may add title, artist and a link flag. In both, file names pass through
 * ResolveForeignPath before an item is made of them, and the entry count is checked before the
 * first item is created.
 */
#include "modules/PlaylistImportPro/TDigASPlaylistImporter.h"

#include "Playlist/ForeignPaths.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/PlaylistFileLimits.h"
#include "Playlist/PlaylistStorageAttributes.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/ISXMLDocument.h"

namespace {

// Tracks numbered above this are left out of the playlist. A track without a readable number
// counts as 0 and is kept.
constexpr int kHighestTrackNumber = 999;
// The numbered file name fields run from File_Filename0 to File_Filename255.
constexpr int kFilenameFields = 256;

// An integer child text; 0 when missing or not an integer.
qint64 IntegerOf(const Ref<ISXMLNode>& iNode, const QString& iName) {
  bool ok = false;
  const qint64 value = iNode->GetChildNodeText(iName).trimmed().toLongLong(&ok);
  return ok ? value : 0;
}

// A child text in milliseconds, as seconds.
TTimeValue SecondsOf(const Ref<ISXMLNode>& iNode, const QString& iName) {
  return IntegerOf(iNode, iName) / 1000.0;
}

// Names are compared exactly, including letter case; any other class gives pitUnknown.
TPlaylistItemType ItemTypeOfClass(const QString& iClass) {
  static const std::pair<const char*, TPlaylistItemType> classes[] = {
      {"News", pitNews},   {"Music", pitMusic},   {"Commercial", pitAdvertising},
      {"Cart", pitJingle}, {"Magazine", pitShow}, {"Promotion", pitPromo}};
  for (const auto& [name, type] : classes)
    if (iClass == QLatin1String(name)) return type;
  return pitUnknown;
}

// The text of the first element the path selects; false when there is none.
bool FirstText(const Ref<ISXMLNode>& iNode, const QString& iPath, QString& oText) {
  // Keeps a missing element apart from an empty one: an empty element still returns true and hands
  // over its empty text, while a missing one leaves oText as it was.
  const Ref<ISXMLNode> node = iNode->SelectNode(iPath);
  if (!node) return false;
  oText = node->GetNodeText();
  return true;
}

}  // namespace

const TInstanceObjectClass& TDigASPlaylistImporter::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TDigASPlaylistImporter, TBasePlaylistImporter>(
      QStringLiteral("TDigASPlaylistImporter"),
      {ClassIDAttribute(QStringLiteral("DigASImport")), ClassDescriptionAttribute(QStringLiteral("DigAS")),
       SupportsExtensionAttribute(QStringLiteral("xml"))});
  return info;
}

Ref<IPlaylist> TDigASPlaylistImporter::DoLoadPlaylist(const QString& iFilename, const TReferenceDatabase&,
                                                      TFileImportTasks iFileImportTasks,
                                                      const Ref<IProgressIndicator>&) {
  const Ref<ISXMLDocument> document = CreateXMLDocFromFile(iFilename);
  const Ref<ISXMLNode> root = document->GetDocumentElement();
  // A document without a root element gets an empty name and so ends in the exception below.
  const QString rootName = root ? root->GetNodeName() : QString();
  const Ref<IPlaylist> playlist = CreatePlaylist(Instance());
  // The comparison is case-sensitive, which is all that separates the two dialects.
  if (rootName == QLatin1String("Show")) {
    // Counts the elements of all tracks, including those that ImportTracks skips for their number.
    CheckPlaylistFileEntries(iFilename, root->SelectNodes(QStringLiteral("Track/Element"))->GetCount());
    ImportTracks(root, playlist);
  } else if (rootName == QLatin1String("SHOW")) {
    CheckPlaylistFileEntries(iFilename, root->SelectNodes(QStringLiteral("ITEM"))->GetCount());
    ImportItems(root, playlist, iFileImportTasks);
  } else {
    throw Exception(
        FormatText(Translate("Not a valid DigAS Show file. Invalid start tag \"%s\""), {rootName}));
  }
  return playlist;
}

void TDigASPlaylistImporter::ImportTracks(const Ref<ISXMLNode>& iShow, const Ref<IPlaylist>& iPlaylist) {
  const Ref<ISXMLNodeList> tracks = iShow->SelectNodes(QStringLiteral("Track"));
  for (int t = 0; t < tracks->GetCount(); ++t) {
    const Ref<ISXMLNode> track = tracks->GetItem(t);
    if (IntegerOf(track, QStringLiteral("Number")) > kHighestTrackNumber) continue;
    const Ref<ISXMLNodeList> elements = track->SelectNodes(QStringLiteral("Element"));
    for (int e = 0; e < elements->GetCount(); ++e) {
      const Ref<ISXMLNode> element = elements->GetItem(e);
      const Ref<IPlaylistItem> item = CreateElementItem(element);
      // Title and type are set here because they apply to dummies and audio items alike;
      // CreateElementItem sets what depends on the media type.
      item->SetTitle(element->GetChildNodeText(QStringLiteral("Title")));
      item->SetItemType(ItemTypeOfClass(element->GetChildNodeText(QStringLiteral("Class"))));
      iPlaylist->Add(item);
    }
  }
}

Ref<IPlaylistItem> TDigASPlaylistImporter::CreateElementItem(const Ref<ISXMLNode>& iElement) {
  const TTimeValue duration = SecondsOf(iElement, QStringLiteral("Time_Duration"));
  // Other media keep their place and length in the playlist through a dummy, without cue points or
  // artist.
  if (iElement->GetChildNodeText(QStringLiteral("MediaType")) != QLatin1String("Audio")) {
    const Ref<IPlaylistItem> dummy = CreateDummyPlaylistItem(Instance());
    dummy->SetDuration(duration);
    return dummy;
  }
  QString filename;
  // Takes the first field that is not empty and then stops.
  for (int i = 0; i < kFilenameFields && filename.isEmpty(); ++i)
    filename = iElement->GetChildNodeText(QStringLiteral("File_Filename%1").arg(i));
  const Ref<IPlaylistItem> item =
      CreatePlaylistItemFromFile(Instance(), ResolveForeignPath(Instance(), filename), {});
  item->SetArtist(iElement->GetChildNodeText(QStringLiteral("Music_Performer")));
  item->SetDuration(duration);
  // Mark-in and mark-out are positions in the audio, whereas fade-in, fade-out and link-out are
  // lengths measured from them. With marks 500 and 180000, fade-in 2000, fade-out 3000 and
  // link-out 5000, the cue in is 0.5 s, the fade-in ends at 2.5 s, the fade-out starts at 177 s
  // and the next item starts at 175 s. Without a mark-out, the duration serves as the end.
  const TTimeValue cueIn = SecondsOf(iElement, QStringLiteral("Fade_MarkIn"));
  const TTimeValue cueOut = SecondsOf(iElement, QStringLiteral("Fade_MarkOut"));
  item->SetCuePosition(ptCueIn, cueIn);
  item->SetCuePosition(ptCueOut, cueOut);
  // Every time of the format is in milliseconds, these three as well.
  const TTimeValue end = cueOut > 0 ? cueOut : duration;
  if (const TTimeValue fadeIn = SecondsOf(iElement, QStringLiteral("Fade_FadeIn")); fadeIn > 0)
    item->SetCuePosition(ptFadeIn, cueIn + fadeIn);
  if (const TTimeValue fadeOut = SecondsOf(iElement, QStringLiteral("Fade_FadeOut")); fadeOut > 0)
    item->SetCuePosition(ptFadeOut, end - fadeOut);
  // Tests for non-zero, not for positive: a negative link-out is valid and puts the start of the
  // next item after the end, so -1000 with an end of 180 s gives 181 s.
  if (const TTimeValue linkOut = SecondsOf(iElement, QStringLiteral("Fade_LinkOut")); linkOut != 0)
    item->SetCuePosition(ptStartNext, end - linkOut);
  // These markers are positions already and are passed on without an offset; a missing one is
  // passed as 0.
  item->SetCuePosition(ptRamp1, SecondsOf(iElement, QStringLiteral("Fade_Intro")));
  item->SetCuePosition(ptRamp2, SecondsOf(iElement, QStringLiteral("Fade_Intro2")));
  item->SetCuePosition(ptOutro, SecondsOf(iElement, QStringLiteral("Fade_Outro")));
  item->SetCuePosition(ptHookIn, SecondsOf(iElement, QStringLiteral("Fade_HookIn")));
  item->SetCuePosition(ptHookOut, SecondsOf(iElement, QStringLiteral("Fade_HookOut")));
  bool ok = false;
  // Accepts a decimal comma: "-3,5" is read as -3.5. A missing or unreadable gain becomes 0.
  const double gain =
      iElement->GetChildNodeText(QStringLiteral("Fade_Gain")).trimmed().replace(u',', u'.').toDouble(&ok);
  item->SetAmplification(ok ? static_cast<float>(gain) : 0.0f);
  return item;
}

void TDigASPlaylistImporter::ImportItems(const Ref<ISXMLNode>& iShow, const Ref<IPlaylist>& iPlaylist,
                                         TFileImportTasks iFileImportTasks) {
  const Ref<ISXMLNodeList> entries = iShow->SelectNodes(QStringLiteral("ITEM"));
  for (int i = 0; i < entries->GetCount(); ++i) {
    const Ref<ISXMLNode> entry = entries->GetItem(i);
    QString text;
    // An entry without an audio file name becomes a container, so its title and place in the show
    // are kept.
    const Ref<IPlaylistItem> item =
        FirstText(entry, QStringLiteral("AUDIO/FILENAME"), text)
            ? CreatePlaylistItemFromFile(Instance(), ResolveForeignPath(Instance(), text), iFileImportTasks)
            : CreateContainerPlaylistItem(Instance());
    if (FirstText(entry, QStringLiteral("TITLE"), text)) item->SetTitle(text);
    if (FirstText(entry, QStringLiteral("AUTHOR"), text)) item->SetArtist(text);
    // Only start type "0" links the item; for other values or none, the options stay as created.
    if (FirstText(entry, QStringLiteral("FLAGS/STARTTYPE"), text) && text == QLatin1String("0")) {
      // Options are read, extended and written back, so those already set on the item survive.
      TPlaylistItemOptions options = item->GetOptions();
      options.Include(pioLinked);
      item->SetOptions(options);
    }
    iPlaylist->Add(item);
  }
}
