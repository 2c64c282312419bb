/*
 * Fills a playlist item from files beside the audio, from a custom ID3v2 text and from the scanned
 * length, and writes the first two back. SetItem must come first, once; the readers then run on
 * that item. Each takes the sets of parts and cue positions still wanted, returns early when
 * nothing it serves is left, and clears what it has settled, so the order of the calls decides
 * which source wins. ScanFile supplies fState, fDuration and the tag data, and its results count
 * only when fState is hsOK.
 */
#include "modules/Audio/TBassMetadataHandler.h"

#include "Playlist/IFilePlaylistItem.h"
#include "Classes/Base/AnsiText.h"
#include "Classes/Base/BoundedRead.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/RegularFile.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Base/ValueText.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/ModuleAttributes.h"
#include "Classes/Objects/TReadGuard.h"
#include "Classes/Objects/TUpdateGuard.h"
#include "Classes/Tools/FileTools.h"
#include "Classes/Tools/TSideFileLookup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The item's fields that describe where the audio lies (file names, database reference) are left
// out of side files and the custom tag.
constexpr std::uint32_t kMetadataFilter = 144;
// Side files of markers and tags beside an audio file hold a few kilobytes; one beyond this is no
// side file of ours and is not read.
constexpr qint64 kMaxSideFileBytes = 4 * 1024 * 1024;
const QString kCustomTagDescription = QStringLiteral("Trevalon");

[[noreturn]] void MetadataAssertionFailure() {
  throw Exception(QStringLiteral("Assertion failure (modules\\BassAudio\\BassMetadataHandler)"));
}

bool IsLocalName(const QString& iName) {
  return GetFilenameType(iName) == ftLocal && !iName.isEmpty();
}

// Restores the item's file name when loading its XML has reset it to the default.
class TKeepFilename {
public:
  explicit TKeepFilename(Ref<IFilePlaylistItem> iItem) : fItem(std::move(iItem)), fFilename(fItem->GetFilename()) {}
  // Destructors are noexcept by default, so an exception leaving this one would end the program,
  // above all while a failed load is unwinding the stack.
  ~TKeepFilename() {
    try {
      fItem->SetFilename(fFilename);
    } catch (...) {
    }
  }

private:
  Ref<IFilePlaylistItem> fItem;
  QString fFilename;
};

// Passes 0 as the fallback. For the cue-out, FADEIN, FADEOUT and LINKOUT the caller takes 0 as not
// given.
TTimeValue TimeOf(const Ref<IStrings>& iValues, const QString& iName) {
  return TextToTimeValue(false, iValues->GetValue(iName), 0);
}

}  // namespace

const TInstanceObjectClass& TBassMetadataHandler::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBassMetadataHandler, TUpdateObject>(
      QStringLiteral("TBassMetadataHandler"), {ClassIDAttribute(QStringLiteral("BassMetadataHandler"))});
  return info;
}

TBassMetadataHandler::TBassMetadataHandler(const Ref<IInstanceData>& iInstance) : TUpdateObject(iInstance) {
  fFileImportOptions = iInstance->GetFactory()->GetFileImportOptions();
  fTagData = iInstance->GetFactory()->CreateStrings();
}

TBassMetadataHandler::~TBassMetadataHandler() {
  MarkDeleting();
}

void TBassMetadataHandler::SetItem(const Ref<IFilePlaylistItem>& iItem) {
  TUpdateGuard guard(*this);
  // An item can be set only once and only before a scan, because the scan results kept here belong
  // to that one file.
  if (fItem || fState != hsUninitialized) MetadataAssertionFailure();
  fItem = iItem;
}

Ref<IFilePlaylistItem> TBassMetadataHandler::Item() {
  if (!fItem) MetadataAssertionFailure();
  return fItem;
}

// The suffix is added to the full file name. For /music/a.mp3 the result is /music/a.mp3.tmd, or
// /side/a.mp3.tmd when iInFolder is true and the side data folder is /side.
QString TBassMetadataHandler::TMDFilename(bool iInFolder) {
  const QString filename = Item()->GetFilename();
  const QString folder = Instance()->GetFactory()->GetTMDFolder();
  if (iInFolder && !folder.isEmpty())
    return QDir(folder).filePath(QFileInfo(filename).fileName() + QStringLiteral(".tmd"));
  return filename + QStringLiteral(".tmd");
}

void TBassMetadataHandler::LoadItemXML(const QString& iXML) {
  // Parsed before the item is touched, so text that is not valid XML throws with the item
  // unchanged.
  const Ref<ISXMLDocument> document = Instance()->GetFactory()->CreateXMLDocumentFromString(iXML);
  TKeepFilename keep(fItem);
  fItem->LoadFromXML(document->GetDocumentElement());
}

// Looks for the side files in a fixed order, .tmd, .DBE, .pfmd, and uses the first that exists. A
// .tmd or .DBE that loads settles both sets, while a .pfmd settles only the cue positions, so the
// other parts stay wanted for the readers that follow.
void TBassMetadataHandler::ReadTMDEx(TMetadataParts& ioParts, TCuePositionTypes& ioCuePositions) {
  if (ioParts.IsEmpty() && ioCuePositions.IsEmpty()) return;
  TUpdateGuard guard(*this);
  const QString filename = Item()->GetFilename();
  if (!IsLocalName(filename)) return;
  const QFileInfo audio(filename);
  const TSideFileLookup sideFiles(audio.path());
  // Without a side data folder both names are the same file: asked once.
  QString tmd = TMDFilename(true);
  // The copy in the side data folder wins; the one beside the audio file counts only when the
  // folder has none.
  if (const QString beside = TMDFilename(false); tmd != beside && !sideFiles.Exists(tmd)) tmd = beside;
  if (sideFiles.Exists(tmd)) {
    if (ReadTMDFile(tmd)) {
      ioParts = {};
      ioCuePositions = {};
    }
    // Reached also when the file exists but did not load. The search still ends here, and the
    // untouched sets leave the work to later readers.
    return;
  }
  // This name replaces the last extension where the other two append to it: song.live.mp3 leads to
  // song.live.DBE but to song.live.mp3.pfmd.
  const QString dbe = QDir(audio.path()).filePath(audio.completeBaseName() + QStringLiteral(".DBE"));
  if (sideFiles.Exists(dbe)) {
    if (ReadDBEFile(dbe)) {
      ioParts = {};
      ioCuePositions = {};
    }
    return;
  }
  const QString pfmd = filename + QStringLiteral(".pfmd");
  if (sideFiles.Exists(pfmd)) ReadPFMDFile(pfmd, ioCuePositions);
}

bool TBassMetadataHandler::ReadTMDFile(const QString& iFilename) {
  try {
    QFile file;
    // OpenRegularFile returns an error text, so an empty one means that the file is open.
    if (!OpenRegularFile(file, iFilename).isEmpty()) return false;
    const Ref<ISXMLDocument> document = Instance()->GetFactory()->CreateXMLDocument();
    document->SetXMLUTF8(ReadAllBounded(file, iFilename, kMaxSideFileBytes));
    TKeepFilename keep(fItem);
    fItem->LoadFromXML(document->GetDocumentElement());
    return true;
  } catch (const std::exception&) {
    // A side file that does not load is ignored.
    return false;
  }
}

bool TBassMetadataHandler::ReadDBEFile(const QString& iFilename) {
  try {
    QFile file;
    if (!OpenRegularFile(file, iFilename).isEmpty()) return false;
    QString text = AnsiToText(ReadAllBounded(file, iFilename, kMaxSideFileBytes));
    // Turns the bracketed keys into lines of name and value: [TITLE]Song[PERFORMER]Ann becomes
    // TITLE=Song and PERFORMER=Ann, each on its own line.
    text.replace(QChar('['), QChar('\n')).replace(QChar(']'), QChar('='));
    // Characters 2 and 3 stand for brackets inside a value. They are replaced only after the real
    // brackets are gone; the other way round they would be split as keys.
    text.replace(QChar(2), QChar('[')).replace(QChar(3), QChar(']'));
    const Ref<IStrings> values = Instance()->GetFactory()->CreateStrings();
    values->SetText(text);

    const Ref<IFilePlaylistItem> item = fItem;
    TUpdateGuard itemGuard(*item);
    item->SetTitle(values->GetValue(QStringLiteral("TITLE")));
    item->SetArtist(values->GetValue(QStringLiteral("PERFORMER")));
    // Without a length of its own the file's scanned length counts (the file is scanned for it).
    const QString length = values->GetValue(QStringLiteral("LENGTH"));
    if (!length.isEmpty()) {
      item->SetDuration(TextToTimeValue(false, length, 0));
    } else {
      ScanFile();
      // If the scan fails, the item keeps the duration it had.
      if (fState == hsOK) item->SetDuration(fDuration);
    }
    item->SetComment(values->GetValue(QStringLiteral("INFO")));
    item->SetEndType(values->GetValue(QStringLiteral("RAMPOUT")));
    // The names are compared with exact case, and a class not listed here leaves the item's type
    // as it is.
    static const std::pair<const char*, TPlaylistItemType> kClasses[] = {
        {"Music", pitMusic},     {"News", pitNews},     {"Commercial", pitAdvertising},
        {"Cart", pitJingle},     {"Magazine", pitShow}, {"Promotion", pitPromo}};
    const QString itemClass = values->GetValue(QStringLiteral("CLASS"));
    for (const auto& [name, type] : kClasses)
      if (itemClass == QLatin1String(name)) item->SetItemType(type);
    QString externalID = values->GetValue(QStringLiteral("MUSICID"));
    // MOTIVE is only the second choice, used when MUSICID is empty. With neither, the item keeps
    // its external ID.
    if (externalID.isEmpty()) externalID = values->GetValue(QStringLiteral("MOTIVE"));
    if (!externalID.isEmpty()) item->SetExternalID(externalID);
    // Unlike the external ID, the gain is set in any case: a missing or unreadable PLAYOUTGAIN
    // gives 0 and so resets the amplification.
    item->SetAmplification(
        static_cast<float>(StrToFloatDefInvariant(values->GetValue(QStringLiteral("PLAYOUTGAIN")), 0)));
    item->SetCuePosition(ptRamp1, TimeOf(values, QStringLiteral("INTRO")));
    item->SetCuePosition(ptRamp2, TimeOf(values, QStringLiteral("INTRO2")));
    const TTimeValue cueIn = TimeOf(values, QStringLiteral("MARKIN"));
    const TTimeValue cueOut = TimeOf(values, QStringLiteral("MARKOUT"));
    item->SetCuePosition(ptCueIn, cueIn);
    item->SetCuePosition(ptCueOut, cueOut);
    const TTimeValue fadeIn = TimeOf(values, QStringLiteral("FADEIN"));
    // FADEIN is a length counted from the cue-in, while the item wants a position: with MARKIN at
    // 2 and FADEIN of 3 the fade-in point is 5.
    if (fadeIn > 0) item->SetCuePosition(ptFadeIn, cueIn + fadeIn);
    // Without a cue-out the end of the audio counts; a point before the start is not set.
    const TTimeValue end = cueOut > 0 ? cueOut : item->GetDuration();
    const TTimeValue fadeOut = TimeOf(values, QStringLiteral("FADEOUT"));
    // FADEOUT and LINKOUT count backwards from the end. With an end of 180, a FADEOUT of 5 gives
    // 175; a LINKOUT of 200 would give -20 and is skipped.
    if (fadeOut > 0 && end - fadeOut > 0) item->SetCuePosition(ptFadeOut, end - fadeOut);
    const TTimeValue linkOut = TimeOf(values, QStringLiteral("LINKOUT"));
    if (linkOut > 0 && end - linkOut > 0) item->SetCuePosition(ptStartNext, end - linkOut);
    const QString album = values->GetValue(QStringLiteral("ALBUM"));
    if (!album.isEmpty()) item->GetAttributes()->SetValue(Translate("Album"), album);
    const QString correspondent = values->GetValue(QStringLiteral("CORRESPONDENT"));
    if (!correspondent.isEmpty()) item->GetAttributes()->SetValue(QStringLiteral("Correspondent"), correspondent);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TBassMetadataHandler::ReadPFMDFile(const QString& iFilename, TCuePositionTypes& ioCuePositions) {
  try {
    QFile file;
    if (!OpenRegularFile(file, iFilename).isEmpty()) return false;
    const Ref<ISXMLDocument> document = Instance()->GetFactory()->CreateXMLDocument();
    document->SetXMLUTF8(ReadAllBounded(file, iFilename, kMaxSideFileBytes));
    const Ref<IFilePlaylistItem> item = fItem;
    TUpdateGuard itemGuard(*item);
    static const std::pair<const char*, TCuePositionType> kCuePoints[] = {
        {"cueIn", ptCueIn}, {"fullLevel", ptFadeIn}, {"ramp", ptRamp1},   {"outro", ptOutro},
        {"fadeOut", ptFadeOut}, {"next", ptStartNext}, {"cueOut", ptCueOut}};
    // Sets the cue position whose table entry bears the node's name; a node with another name is
    // ignored. The table is passed as a range because the two tables differ in length.
    auto setFrom = [&](const Ref<ISXMLNode>& iNode, const std::pair<const char*, TCuePositionType>* iBegin,
                       const std::pair<const char*, TCuePositionType>* iEnd) {
      for (auto entry = iBegin; entry != iEnd; ++entry)
        if (iNode->GetNodeName() == QLatin1String(entry->first))
          item->SetCuePosition(entry->second, StrToFloatDefInvariant(iNode->GetNodeText(), 0));
    };
    // The list may be null, in which case this section is skipped and the hook is still looked
    // for.
    if (const Ref<ISXMLNodeList> nodes = document->GetDocumentElement()->SelectNodes(QStringLiteral("/MediaEntry/cuePoints/*")))
      for (int i = 0; i < nodes->GetCount(); ++i) setFrom(nodes->GetItem(i), std::begin(kCuePoints), std::end(kCuePoints));
    // Within a hook the same element names mean other positions: cueIn is ptCueIn in the table
    // above but ptHookIn here, so the tables must stay separate.
    static const std::pair<const char*, TCuePositionType> kHook[] = {
        {"cueIn", ptHookIn}, {"fadeOut", ptHookFade}, {"cueOut", ptHookOut}};
    if (const Ref<ISXMLNodeList> others =
            document->GetDocumentElement()->SelectNodes(QStringLiteral("/MediaEntry/otherCuePoints/*")))
      for (int i = 0; i < others->GetCount(); ++i) {
        const Ref<ISXMLNode> other = others->GetItem(i);
        if (other->GetChildNodeText(QStringLiteral("name")) != QLatin1String("HOOK")) continue;
        const Ref<ISXMLNodeList> children = other->GetChildNodes();
        for (int j = 0; j < children->GetCount(); ++j) setFrom(children->GetItem(j), std::begin(kHook), std::end(kHook));
      }
    // Clears every wanted cue position, also those the file did not mention, so later readers add
    // none to them.
    ioCuePositions = {};
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void TBassMetadataHandler::ReadCustomTagEx(TMetadataParts& ioParts, TCuePositionTypes& ioCuePositions) {
  if (ioParts.IsEmpty() && ioCuePositions.IsEmpty()) return;
  TUpdateGuard guard(*this);
  ScanFile();
  // The custom text lives in an ID3v2 tag, so without one there is nothing to look for, even if
  // the scan found other tags.
  if (fState != hsOK || !fTagDataTypes.Contains(tdtID3v2)) return;
  for (const auto& [description, text] : fTagDataID3v2.UserTexts()) {
    // Compared without regard to case. The loop does not stop at a match, so with several such
    // texts each is loaded in turn.
    if (description.toUpper() != kCustomTagDescription.toUpper()) continue;
    QString xml = text;
    // Drops a leading XML declaration: the text is already decoded, so an encoding named there no
    // longer applies. The +2 steps over the closing two characters.
    if (xml.startsWith(QStringLiteral("<?"))) {
      const qsizetype end = xml.indexOf(QStringLiteral("?>"));
      xml = end < 0 ? QString() : xml.mid(end + 2);
    }
    // No exception is caught here, so a text that does not load reaches the caller, unlike a side
    // file, and the sets are then not cleared.
    LoadItemXML(xml);
    ioParts = {};
    ioCuePositions = {};
  }
}

void TBassMetadataHandler::ReadDurationEx(TMetadataParts& ioParts, TCuePositionTypes&) {
  // Checked before the scan, so a file whose length is not wanted is not opened for it.
  if (!ioParts.Contains(mpDuration)) return;
  TUpdateGuard guard(*this);
  ScanFile();
  if (fState != hsOK) return;
  Item()->SetDuration(fDuration);
  ioParts.Exclude(mpDuration);
}

void TBassMetadataHandler::WriteTMD() {
  TReadGuard guard(*this);
  const Ref<IFilePlaylistItem> item = Item();
  if (!IsLocalName(item->GetFilename()))
    throw EMessage(Translate("TMD file can only be created for local files."));
  const Ref<ISXMLDocument> document = Instance()->GetFactory()->CreateXMLDocument();
  document->SetDocumentElement(item->SaveAsXML(document, kMetadataFilter));
  // Writes to the side data folder when there is one, the place where ReadTMDEx looks first, so
  // the new file takes precedence over an older one beside the audio.
  document->SaveToFile(TMDFilename(true), true);
}

void TBassMetadataHandler::WriteCustomTag() {
  TReadGuard guard(*this);
  const Ref<IFilePlaylistItem> item = Item();
  const QString filename = item->GetFilename();
  if (!IsLocalName(filename) || QFileInfo(filename).suffix().toLower() != QLatin1String("mp3"))
    throw EMessage(Translate("Writing file tag not supported for this file type or location."));
  TID3v2Tag tag;
  {
    // The block closes the file before WriteToFile works on the same path at the end.
    QFile file;
    if (OpenRegularFile(file, filename).isEmpty()) {
      // An ID3v2 header is 10 bytes long and holds the size of the tag. The whole tag is then read
      // again from the start, so that its present frames are in place before the new values are
      // set.
      const QByteArray header = file.read(10);
      const qint64 size = TID3v2Tag::TagSize(header);
      if (size > 0) {
        file.seek(0);
        tag.Parse(file.read(size));
      }
    }
  }
  // Removed before the new text is added below; otherwise each write would leave one more copy for
  // ReadCustomTagEx to load.
  tag.RemoveUserTexts(kCustomTagDescription);
  tag.SetTextList("TIT2", {item->GetTitle()});
  const QString artist = item->GetArtist();
  // An empty artist is passed as an empty list, not as a list holding one empty text.
  tag.SetTextList("TPE1", artist.isEmpty() ? QStringList() : QStringList{artist});
  // Filtered like the side file, so the tag does not carry the file's own location along when the
  // file is moved or copied.
  tag.AddUserText(kCustomTagDescription, item->GetFilteredXML(kMetadataFilter));
  tag.WriteToFile(filename);
}
