/*
 * Updates library items from the lines of a SAM4 song list. PrepareImport reads the user's
 * switches before the lines are handled, and ImportLine then takes one line at a time: it splits
 * it, finds the item by file name, sets the enabled values and reports the item if it changed.
 * Where each value stands comes from the subclass's Layout, so the two list formats share all the
 * code. Files the library lacks are passed over.
 */
#include "DB/Exchange/SAM4DBImporters.h"

#include "DB/Exchange/LibraryTextFiles.h"
#include "DB/Exchange/SAM4CueSeconds.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistStorageAttributes.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Instance/InstanceConfigKeys.h"
#include "Classes/Objects/TAttribute.h"


namespace {

const QString kSAM4Section = QStringLiteral("SAM4Import");

}  // namespace

const TInstanceObjectClass& TBaseSAM4DBImporter::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBaseSAM4DBImporter, TLineBasedDBImporter>(
      QStringLiteral("TBaseSAM4DBImporter"), {});
  return info;
}

void TBaseSAM4DBImporter::PrepareImport(const Ref<IDBConnection>&) {
  IConfiguration& config = *Instance()->GetConfig();
  // A switch that isn't configured counts as on.
  const auto read = [&](const char* iKey) {
    return config.ReadOnOff(kInstanceCategory, kSAM4Section, QString::fromLatin1(iKey), true);
  };
  fImportArtist = read("ImportArtist");
  fImportTitle = read("ImportTitle");
  fImportComment = read("ImportComment");
  fImportCueIn = read("ImportCueIn");
  fImportRamp = read("ImportRamp");
  fImportFadeOut = read("ImportFadeOut");
  fImportAttributes = read("ImportAttributes");
  // The column test belongs to the switch: ImportLine uses the song type's index without checking
  // it again.
  fImportSongtype = Layout().Songtype >= 0 && read("ImportSongtype");
}

void TBaseSAM4DBImporter::ImportLine(const Ref<IDBConnection>& iDatabase, const QString& iLine,
                                     const TItemCallback& iCallbackModified, const TItemCallback&,
                                     QString& oCaption) {
  const TSAM4Layout& layout = Layout();
  const QStringList fields = SplitCommaText(iLine);
  // Comes before any field is used, as the column numbers below are not checked one by one. The
  // loose split also cuts at unquoted blanks, so a text such as My Song must be quoted in the file
  // or the line has too many fields.
  if (fields.size() != layout.FieldCount) {
    oCaption = QStringLiteral("[wrong column count]");
    return;
  }
  // The heading line has the right number of columns too, so it is known by its first field.
  if (fields[0] == layout.HeaderMarker) {
    oCaption = layout.HeaderCaption;
    return;
  }
  const Ref<IPlaylistItem> item = iDatabase->ReverseLookup(fields[layout.Filename]);
  if (!item) return;
  // Taken before the first setter, as the comparison at the end needs the old values.
  const Ref<IPlaylistItem> original = CopyOf(item);
  if (fImportArtist) item->SetArtist(fields[layout.Artist]);
  if (fImportTitle) item->SetTitle(fields[layout.Title]);
  if (fImportComment) item->SetComment(fields[layout.Comment]);
  const Ref<IStrings> attributes = item->GetAttributes();
  // This attribute name is fixed, while those further down are translated and so depend on the
  // program's language.
  if (fImportSongtype) attributes->SetValue(QStringLiteral("SAM4 Songtype"), fields[layout.Songtype]);
  const QString cues = fields[layout.CueString];
  double seconds = 0;
  // Each cue is set only if the text has its key: c=1500 sets the cue in to 1.5 seconds, and
  // without c the item keeps its own. The start of the next item, key x, shares the fade-out
  // switch.
  if (fImportCueIn && SAM4CueSeconds(cues, u'c', seconds)) item->SetCuePosition(ptCueIn, seconds);
  if (fImportRamp && SAM4CueSeconds(cues, u'i', seconds)) item->SetCuePosition(ptRamp1, seconds);
  if (fImportFadeOut && SAM4CueSeconds(cues, u'f', seconds)) item->SetCuePosition(ptFadeOut, seconds);
  if (fImportFadeOut && SAM4CueSeconds(cues, u'x', seconds)) item->SetCuePosition(ptStartNext, seconds);
  if (fImportAttributes) {
    attributes->SetValue(Translate("Album"), fields[layout.Album]);
    attributes->SetValue(Translate("ISRC"), fields[layout.ISRC]);
    attributes->SetValue(Translate("Year"), fields[layout.Year]);
    attributes->SetValue(Translate("Genre"), fields[layout.Genre]);
    // A negative column means that the format has no picture.
    if (layout.Picture >= 0) attributes->SetValue(Translate("Picture"), fields[layout.Picture]);
  }
  ReportIfChanged(item, original, iCallbackModified);
  oCaption = fields[1];
}

const TInstanceObjectClass& TSAM4DBImporter::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TSAM4DBImporter, TBaseSAM4DBImporter>(
      QStringLiteral("TSAM4DBImporter"),
      {ClassIDAttribute(QStringLiteral("SAM4")), ClassDescriptionAttribute(QStringLiteral("SAM4 CSV")),
       SupportsExtensionAttribute(QStringLiteral("csv"))});
  return info;
}

const TBaseSAM4DBImporter::TSAM4Layout& TSAM4DBImporter::Layout() const {
  // The values follow the member order of TSAM4Layout, and every column must be below the field
  // count, here 45. The two -1 entries are the picture and song type, which this format lacks.
  static const TSAM4Layout layout{45, QStringLiteral("ID"), QString(), 1, 14, 15, 29, 36, 16, 21, 25, 26, -1,
                                  -1};
  return layout;
}

const TInstanceObjectClass& TSAM4NewDBImporter::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TSAM4NewDBImporter, TBaseSAM4DBImporter>(
      QStringLiteral("TSAM4NewDBImporter"),
      {ClassIDAttribute(QStringLiteral("SAM4New")), ClassDescriptionAttribute(QStringLiteral("SAM4 CSV New")),
       SupportsExtensionAttribute(QStringLiteral("csv"))});
  return info;
}

const TBaseSAM4DBImporter::TSAM4Layout& TSAM4NewDBImporter::Layout() const {
  // This format has 50 columns in another order and fills both optional ones, so song type and
  // picture are imported as well.
  static const TSAM4Layout layout{
      50, QStringLiteral("songID"), QStringLiteral("(skipped)"), 6, 1, 2, 34, 41, 21, 26, 30, 31, 36, 9};
  return layout;
}
