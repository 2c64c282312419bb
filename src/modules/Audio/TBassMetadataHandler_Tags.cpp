// A metadata handler's import of the file's native tags into its item.

#include "modules/Audio/TBassMetadataHandler.h"

#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IInlineData.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Base/ValueText.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Objects/TUpdateGuard.h"

#include <QRegularExpression>

#include <cmath>
#include <optional>
#include <span>

namespace {

// The genres of ID3v1, which ID3v2 content-type frames name by number ("(17)" or "17").
constexpr const char* kID3Genres[] = {
    "Blues", "Classic Rock", "Country", "Dance", "Disco", "Funk", "Grunge", "Hip-Hop", "Jazz", "Metal",
    "New Age", "Oldies", "Other", "Pop", "R&B", "Rap", "Reggae", "Rock", "Techno", "Industrial",
    "Alternative", "Ska", "Death Metal", "Pranks", "Soundtrack", "Euro-Techno", "Ambient", "Trip-Hop", "Vocal",
    "Jazz+Funk", "Fusion", "Trance", "Classical", "Instrumental", "Acid", "House", "Game", "Sound Clip",
    "Gospel", "Noise", "AlternRock", "Bass", "Soul", "Punk", "Space", "Meditative", "Instrumental Pop",
    "Instrumental Rock", "Ethnic", "Gothic", "Darkwave", "Techno-Industrial", "Electronic", "Pop-Folk",
    "Eurodance", "Dream", "Southern Rock", "Comedy", "Cult", "Gangsta", "Top 40", "Christian Rap", "Pop/Funk",
    "Jungle", "Native American", "Cabaret", "New Wave", "Psychadelic", "Rave", "Showtunes", "Trailer", "Lo-Fi",
    "Tribal", "Acid Punk", "Acid Jazz", "Polka", "Retro", "Musical", "Rock & Roll", "Hard Rock"};

// Text behind a bracketed number wins over the number: "(17)Hard Rock" gives "Hard Rock", while
// "(17)" and "17" both give "Rock". A number outside the table, such as "(200)", comes back
// unchanged, as does plain text.
QString GenreText(const QString& iEntry) {
  static const QRegularExpression number(QStringLiteral("^\\((\\d+)\\)(.*)$"));
  QString text = iEntry;
  const QRegularExpressionMatch match = number.match(iEntry);
  bool isNumber = false;
  int index = iEntry.toInt(&isNumber);
  if (match.hasMatch()) {
    if (!match.captured(2).isEmpty()) return match.captured(2);
    index = match.captured(1).toInt(&isNumber);
  }
  if (isNumber && index >= 0 && index < int(std::size(kID3Genres))) return QString::fromLatin1(kID3Genres[index]);
  return text;
}

// Milliseconds as seconds; text that is not a whole number counts as 0.
double Milliseconds(const QString& iText) {
  // "12500" gives 12.5; "12.5" is no whole number and gives 0, which several callers take as "not
  // set".
  bool ok = false;
  const qlonglong value = iText.trimmed().toLongLong(&ok);
  return ok ? value / 1000.0 : 0.0;
}

// Stopping at the first 0 drops whatever follows it in the field, such as the track number that
// ID3v1.1 keeps behind a 0 at the end of the comment.
QString Latin1Field(const QByteArray& iRecord, int iOffset, int iLength) {
  QByteArray field = iRecord.mid(iOffset, iLength);
  const qsizetype end = field.indexOf('\0');
  if (end >= 0) field.truncate(end);
  return QString::fromLatin1(field);
}

}  // namespace

QString TBassMetadataHandler::CleanTagText(const QString& iText) {
  // A byte order mark some writers put before a text is no part of it, whatever the options say.
  const qsizetype textBegin = iText.startsWith(QChar::ByteOrderMark) ? 1 : 0;
  // Without the option only the byte order mark goes; spaces and control characters at the ends
  // are kept.
  if (!fFileImportOptions.Contains(fioStripWhitespace)) return iText.mid(textBegin);
  // Codes below 33 are the space and the control characters, so "\tSong \r\n" becomes "Song". Both
  // loops stop where begin meets end, so a text of nothing but such characters becomes empty.
  qsizetype begin = textBegin, end = iText.size();
  while (begin < end && iText[begin].unicode() < 33) ++begin;
  while (end > begin && iText[end - 1].unicode() < 33) --end;
  return iText.mid(begin, end - begin);
}

void TBassMetadataHandler::AddAttribute(const QString& iName, const QString& iValue) {
  // Callers hand over tag texts without testing them; this check keeps empty ones from becoming
  // attributes.
  if (iValue.isEmpty()) return;
  fItem->GetAttributes()->Add(iName + QLatin1Char('=') + CleanTagText(iValue));
}

void TBassMetadataHandler::SetListAttribute(const QString& iName, const QStringList& iList) {
  if (iList.isEmpty()) return;
  fItem->GetAttributes()->SetValue(iName, iList.join(QLatin1Char('/')));
}

void TBassMetadataHandler::AddNumberAttribute(const QString& iName, int iNumber) {
  // Zero means "none" here: toInt() gives 0 for text that is not a whole number, so such a tag
  // adds nothing.
  if (iNumber > 0) fItem->GetAttributes()->Add(iName + QLatin1Char('=') + QString::number(iNumber));
}

// ioCuePositions holds the types still wanted. A type leaves the set once written, so the first
// source to supply a position wins and later calls for the same type do nothing.
void TBassMetadataHandler::SetCue(TCuePositionTypes& ioCuePositions, TCuePositionType iType, TTimeValue iValue) {
  if (!ioCuePositions.Contains(iType)) return;
  fItem->SetCuePosition(iType, iValue);
  ioCuePositions.Exclude(iType);
}

// The unit is optional and its case is ignored: "-7.35 dB" is parsed as "-7.35", and a bare
// "0.988" as it stands. Text that does not end in a digit or in the unit goes whole to the number
// parser, whose result decides.
bool TBassMetadataHandler::ParseGainValue(const QString& iText, double& oValue) {
  static const QRegularExpression gain(QStringLiteral("^(.*\\d)(\\s*dB)?$"), QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch match = gain.match(iText.trimmed());
  return TryStrToFloatInvariant(match.hasMatch() ? match.captured(1).trimmed() : iText.trimmed(), oValue);
}

bool TBassMetadataHandler::ApplyReplayGain(const Ref<IStrings>& iTags) {
  std::optional<double> trackGain, albumGain, peak;
  // Entries whose value is no number are passed over, whatever their name; if a name occurs twice,
  // the later value counts.
  for (int i = 0; i < iTags->GetCount(); ++i) {
    const QString name = iTags->GetName(i).toUpper();
    double value = 0;
    if (!ParseGainValue(iTags->GetValueFromIndex(i), value)) continue;
    if (name == QLatin1String("REPLAYGAIN_TRACK_GAIN")) trackGain = value;
    else if (name == QLatin1String("REPLAYGAIN_ALBUM_GAIN")) albumGain = value;
    else if (name == QLatin1String("REPLAYGAIN_TRACK_PEAK")) peak = value;
  }
  // The option picks one of the two gains and the other is no substitute: with album gain chosen
  // and only a track gain present, the result is false and the item stays as it was.
  std::optional<double> gain = fFileImportOptions.Contains(fioReplayGainAlbum) ? albumGain : trackGain;
  if (!gain) return false;
  // The peak is linear with 1.0 as full scale, so 20 * log10(1 / peak) is the largest gain that
  // keeps it within range. A peak of 1.25 allows about -1.94 dB, so a gain of -1 dB is lowered to
  // that. Peaks of 0 or less are ignored, as they have no usable logarithm.
  if (fFileImportOptions.Contains(fioReplayGainPreventClipping) && peak && *peak > 0)
    gain = std::min(*gain, 20.0 * std::log10(1.0 / *peak));
  fItem->SetAmplification(static_cast<float>(*gain));
  return true;
}

// Both sets go in as what the caller wants and come out as what is still open. The Apply methods
// remove what they have dealt with, so the order of the calls below is the order of precedence
// between tag kinds. Moving a call changes which tag wins when a file carries several.
void TBassMetadataHandler::ReadNativeTagsEx(TMetadataParts& ioParts, TCuePositionTypes& ioCuePositions) {
  if (ioParts.IsEmpty() && ioCuePositions.IsEmpty()) return;
  TUpdateGuard guard(*this);
  ScanFile();
  if (fState != hsOK) return;
  TUpdateGuard itemGuard(*fItem);
  // ID3v2 comes before ID3v1, whose fields are cut to 30 characters, so the longer texts are
  // preferred.
  if (fTagDataTypes.Contains(tdtID3v2)) ApplyID3v2(ioParts, ioCuePositions);
  if (fTagDataTypes.Contains(tdtID3v1)) ApplyID3v1(ioParts);
  if (fTagDataTypes.Contains(tdtAPE)) ApplyAPE(ioCuePositions);
  if (fTagDataTypes.Contains(tdtOgg)) ApplyNamedTags(ioParts, false);
  if (fTagDataTypes.Contains(tdtDigas)) ApplyDigas(ioCuePositions);
  if (fTagDataTypes.Contains(tdtMP4)) ApplyNamedTags(ioParts, true);
  if (fTagDataTypes.Contains(tdtWMA)) {
    // The entries are looked up by name in the list the scan filled, so a tag that occurs several
    // times is not joined as the ID3v2 lists are.
    const Ref<IStrings> tags = fTagData;
    if (ioParts.Contains(mpGeneral)) {
      fItem->SetTitle(CleanTagText(tags->GetValue(QStringLiteral("Title"))));
      fItem->SetArtist(CleanTagText(tags->GetValue(QStringLiteral("Author"))));
      ioParts.Exclude(mpGeneral);
    }
    if (ioParts.Contains(mpAttributes)) {
      static const std::pair<const char*, const char*> kWMA[] = {
          {"Genre", "WM/Genre"}, {"Album", "WM/AlbumTitle"}, {"Track", "WM/TrackNumber"},
          {"Year", "WM/Year"},   {"Composer", "WM/Composer"}, {"Publisher", "WM/Publisher"}};
      for (const auto& [attribute, tag] : kWMA)
        AddAttribute(Translate(attribute), tags->GetValue(QString::fromLatin1(tag)));
      ioParts.Exclude(mpAttributes);
    }
  }
  // Runs ahead of the INFO list, so a file with both takes title and artist from here; an empty
  // field leaves the item's value alone.
  if (fTagDataTypes.Contains(tdtBEXT) && ioParts.Contains(mpGeneral)) {
    if (!fTagDataBEXT.Description.isEmpty()) fItem->SetTitle(CleanTagText(fTagDataBEXT.Description));
    if (!fTagDataBEXT.Originator.isEmpty()) fItem->SetArtist(CleanTagText(fTagDataBEXT.Originator));
    ioParts.Exclude(mpGeneral);
  }
  if (fTagDataTypes.Contains(tdtRiffInfo)) ApplyRiff(ioParts, ioCuePositions);
  // Reached with mpGeneral still set only if nothing before has settled it. When an INFO list
  // exists, ApplyRiff does that and uses the DISP text itself.
  if (fTagDataTypes.Contains(tdtRiffDisp) && ioParts.Contains(mpGeneral)) {
    fItem->SetTitle(CleanTagText(fTagDataRiffDISP));
    ioParts.Exclude(mpGeneral);
  }
  if (fTagDataTypes.Contains(tdtRadiohost)) ApplyRadiohost(ioCuePositions);
}

void TBassMetadataHandler::ApplyID3v2(TMetadataParts& ioParts, TCuePositionTypes& ioCuePositions) {
  const TID3v2Tag& tag = fTagDataID3v2;
  if (ioParts.Contains(mpGeneral)) {
    QStringList artists;
    // Each name is cleaned on its own before joining, so stray blanks do not end up around the ",
    // ".
    for (const QString& artist : tag.TextList("TPE1")) artists.append(CleanTagText(artist));
    if (!artists.isEmpty()) fItem->SetArtist(artists.join(QStringLiteral(", ")));
    const QString title = tag.Text("TIT2");
    if (!title.isEmpty()) fItem->SetTitle(CleanTagText(title));
    // The part counts as settled even if neither text was present, so ID3v1, applied next, does
    // not fill the gap.
    ioParts.Exclude(mpGeneral);
  }
  if (ioParts.Contains(mpComment) && fFileImportOptions.Contains(fioImportComment)) {
    QString comment;
    if (tag.Comment(comment)) fItem->SetComment(CleanTagText(comment));
    ioParts.Exclude(mpComment);
  }
  if (ioParts.Contains(mpAttributes) && fFileImportOptions.Contains(fioImportTags)) {
    AddAttribute(Translate("Album"), tag.Text("TALB"));
    AddNumberAttribute(Translate("BPM"), tag.Text("TBPM").toInt());
    SetListAttribute(Translate("Composer"), tag.TextList("TCOM"));
    AddAttribute(Translate("Copyright"), tag.Text("TCOP"));
    SetListAttribute(Translate("Language"), tag.TextList("TLAN"));
    AddAttribute(Translate("Publisher"), tag.Text("TPUB"));
    // TYER wins; otherwise the first four characters of the TDRC timestamp serve, so "2004-05-01"
    // gives 2004.
    const QString year = tag.Text("TYER").isEmpty() ? tag.Text("TDRC").left(4) : tag.Text("TYER");
    AddNumberAttribute(Translate("Year"), year.toInt());
    AddAttribute(Translate("Track"), tag.Text("TRCK"));
    AddAttribute(QStringLiteral("ISRC"), tag.Text("TSRC"));
    QStringList genres;
    // Every entry is translated separately, so numbers and plain names may be mixed: "17" and
    // "Live" give "Rock, Live".
    for (const QString& genre : tag.TextList("TCON")) genres.append(GenreText(genre));
    AddAttribute(Translate("Genre"), genres.join(QStringLiteral(", ")));
    ioParts.Exclude(mpAttributes);
  }
  // Fetched once because three steps below use it: the gain, the cue names and the combined cue
  // entry.
  const std::vector<std::pair<QString, QString>> userTexts = tag.UserTexts();
  if (ioParts.Contains(mpNormalization) && fFileImportOptions.Contains(fioImportReplayGain)) {
    // The pairs are rewritten as "name=value" because ApplyReplayGain reads such a list, the same
    // form fTagData has for other tag kinds.
    const Ref<IStrings> list = Instance()->GetFactory()->CreateStrings();
    for (const auto& [description, text] : userTexts) list->Add(description + QLatin1Char('=') + text);
    // Removed only on success, unlike the text parts above, so that a later tag kind can still
    // supply the gain.
    if (ApplyReplayGain(list)) ioParts.Exclude(mpNormalization);
  }
  if (ioParts.Contains(mpArtwork) && fFileImportOptions.Contains(fioImportArtwork)) {
    QString mime;
    QByteArray picture;
    if (tag.FrontCover(mime, picture)) {
      QString name;
      if (mime == QLatin1String("image/png")) name = QStringLiteral("coverfront.png");
      else if (mime == QLatin1String("image/jpeg") || mime == QLatin1String("jpeg")) name = QStringLiteral("coverfront.jpg");
      // A picture of another type is left out, and mpArtwork then stays in the set as not done.
      if (!name.isEmpty()) {
        const Ref<IInlineData> icon = fItem->GetIconData();
        icon->Clear();
        icon->Write(picture.constData(), int(picture.size()));
        fItem->SetIconFilename(name);
        ioParts.Exclude(mpArtwork);
      }
    }
  }
  // Gathered during the loop and used after it, because the two entries may come in either order
  // and the second decides which cue the first one sets.
  double secTone = 0;
  bool noFade = false;
  for (const auto& [description, text] : userTexts) {
    const QString name = description.toUpper();
    if (name == QLatin1String("INTRO")) SetCue(ioCuePositions, ptRamp1, Milliseconds(text));
    else if (name == QLatin1String("HOOK START")) SetCue(ioCuePositions, ptHookIn, Milliseconds(text));
    else if (name == QLatin1String("HOOK END")) SetCue(ioCuePositions, ptHookOut, Milliseconds(text));
    else if (name == QLatin1String("SEC TONE")) secTone = Milliseconds(text);
    else if (name == QLatin1String("NO FADE")) noFade = text != QLatin1String("0");
  }
  // The value counts back from the end of the item: with 200 seconds of duration and "5000" the
  // cue lies at 195.
  if (secTone > 0) SetCue(ioCuePositions, noFade ? ptStartNext : ptFadeOut, fItem->GetDuration() - secTone);
  for (const auto& [description, text] : userTexts) {
    // This entry packs all its cues into one text of "name=value" pairs joined by "&", in seconds
    // and not in milliseconds.
    if (description.toUpper() != QLatin1String("MUSICIP PUID")) continue;
    const Ref<IStrings> values = Instance()->GetFactory()->CreateStrings();
    for (const QString& pair : text.split(QLatin1Char('&'))) values->Add(pair);
    // A value that cannot be read as a number counts as 0.
    auto seconds = [&](const char* iName) { return StrToFloatDefInvariant(values->GetValue(QString::fromLatin1(iName)), 0); };
    // These go straight to the item and not through SetCue, so they replace positions set by the
    // loop above.
    fItem->SetCuePosition(ptCueIn, seconds("sta"));
    fItem->SetCuePosition(ptRamp1, seconds("int"));
    fItem->SetCuePosition(ptHookIn, seconds("hin"));
    fItem->SetCuePosition(ptHookFade, seconds("hou"));
    fItem->SetCuePosition(ptStartNext, seconds("xta"));
    fItem->SetCuePosition(ptCueOut, seconds("end"));
    // "fin" is a length, not a position: sta = 0.5 and fin = 2 put ptFadeIn at 2.5.
    if (seconds("fin") > 0) fItem->SetCuePosition(ptFadeIn, seconds("sta") + seconds("fin"));
    // Likewise relative, here to "xta": 180 and fou = 4 give 184. Without both values the cue is
    // not written.
    if (seconds("fou") > 0 && seconds("xta") > 0) fItem->SetCuePosition(ptFadeOut, seconds("xta") + seconds("fou"));
    // Emptying the set makes the SetCue calls of tag kinds applied later do nothing, so they
    // cannot mix their positions into this group.
    ioCuePositions = {};
  }
}

void TBassMetadataHandler::ApplyID3v1(TMetadataParts& ioParts) {
  // The scan stores this record only at its full 128 bytes, so the fixed offsets used here all lie
  // inside it: title 3, artist 33, album 63, year 93, comment 97.
  const QByteArray& record = fTagDataID3v1;
  if (ioParts.Contains(mpGeneral)) {
    fItem->SetArtist(CleanTagText(Latin1Field(record, 33, 30)));
    fItem->SetTitle(CleanTagText(Latin1Field(record, 3, 30)));
    ioParts.Exclude(mpGeneral);
  }
  if (ioParts.Contains(mpComment) && fFileImportOptions.Contains(fioImportComment)) {
    fItem->SetComment(CleanTagText(Latin1Field(record, 97, 30)));
    ioParts.Exclude(mpComment);
  }
  if (ioParts.Contains(mpAttributes) && fFileImportOptions.Contains(fioImportTags)) {
    AddAttribute(Translate("Album"), Latin1Field(record, 63, 30));
    AddAttribute(Translate("Year"), Latin1Field(record, 93, 4));
    ioParts.Exclude(mpAttributes);
  }
}

// A value of 0, or one that is no whole number, counts as absent: its cue type stays in the set
// for the tag kinds applied later.
void TBassMetadataHandler::ApplyAPE(TCuePositionTypes& ioCuePositions) {
  const TTimeValue cue = Milliseconds(fTagData->GetValue(QStringLiteral("Cue")));
  if (cue > 0) SetCue(ioCuePositions, ptCueIn, cue);
  const TTimeValue intro = Milliseconds(fTagData->GetValue(QStringLiteral("Intro")));
  // The intro is a length from the cue-in, so the cue-in has to be set before it is read back:
  // "Cue" of 500 and "Intro" of 12000 give 0.5 + 12 = 12.5 seconds.
  if (intro > 0) SetCue(ioCuePositions, ptRamp1, fItem->GetCuePosition(ptCueIn) + intro);
  const TTimeValue outro = Milliseconds(fTagData->GetValue(QStringLiteral("Outro")));
  if (outro > 0) SetCue(ioCuePositions, ptOutro, outro);
  const TTimeValue segue = Milliseconds(fTagData->GetValue(QStringLiteral("Seque")));
  if (segue > 0) SetCue(ioCuePositions, ptFadeOut, segue);
  // Tests for the name and not for the value, so a present but empty entry is carried over too.
  if (fTagData->IndexOfName(QStringLiteral("Category")) >= 0)
    fItem->GetAttributes()->SetValue(QStringLiteral("Category"), fTagData->GetValue(QStringLiteral("Category")));
}

// With iDateAsYear, "2004" gives a year only, "2004-05-01" gives the year 2004 plus the full date,
// and "May" gives a date only. Without it the whole text becomes the date, whatever its form.
void TBassMetadataHandler::ApplyYear(const QString& iValue, bool iDateAsYear) {
  static const QRegularExpression year(QStringLiteral("^\\d{4}$"));
  static const QRegularExpression contained(QStringLiteral("\\d{4}"));
  if (!iDateAsYear) {
    AddAttribute(Translate("Date"), iValue);
  } else if (year.match(iValue).hasMatch()) {
    AddAttribute(Translate("Year"), iValue);
  } else if (const QRegularExpressionMatch match = contained.match(iValue); match.hasMatch()) {
    AddAttribute(Translate("Year"), match.captured(0));
    AddAttribute(Translate("Date"), iValue);
  } else {
    AddAttribute(Translate("Date"), iValue);
  }
}

void TBassMetadataHandler::ApplyNamedTags(TMetadataParts& ioParts, bool iMP4) {
  // One pass over the list serves both parts, which is why they are also cleared together at the
  // end.
  if (!ioParts.Contains(mpGeneral) && !ioParts.Contains(mpAttributes)) return;
  // Vorbis comment names, then those that differ in MP4 tags.
  static const std::pair<const char*, const char*> kVorbis[] = {
      {"ALBUM", "Album"}, {"TRACKNUMBER", "Track"}, {"PERFORMER", "Performer"}, {"COPYRIGHT", "Copyright"},
      {"LICENSE", "License"}, {"ORGANIZATION", "Organization"}, {"GENRE", "Genre"}, {"LOCATION", "Location"},
      {"CONTACT", "Contact"}};
  static const std::pair<const char*, const char*> kMP4[] = {
      {"ALBUM", "Album"}, {"DISC", "Disc"}, {"TRACK", "Track"}, {"GENRE", "Genre"},
      {"COPYRIGHT", "Copyright"}, {"TEMPO", "BPM"}};
  // Walks the entries in order instead of looking names up, so repeated tags are all seen: a
  // second ARTIST replaces the first, while repeated attributes are each added.
  for (int i = 0; i < fTagData->GetCount(); ++i) {
    const QString name = fTagData->GetName(i);
    const QString upper = name.toUpper();
    const QString value = fTagData->GetValueFromIndex(i);
    if (upper == QLatin1String("TITLE")) {
      fItem->SetTitle(CleanTagText(value));
      continue;
    }
    if (upper == QLatin1String("ARTIST")) {
      fItem->SetArtist(CleanTagText(value));
      continue;
    }
    // With the option off the entry runs on to the tables: a Vorbis DESCRIPTION then becomes an
    // attribute of that name, and an MP4 COMMENT is dropped.
    if (upper == QLatin1String(iMP4 ? "COMMENT" : "DESCRIPTION") && fFileImportOptions.Contains(fioImportComment)) {
      fItem->SetComment(CleanTagText(value));
      continue;
    }
    if (upper == QLatin1String("YEAR") || upper == QLatin1String("DATE")) {
      // MP4 dates are always searched for a year; Vorbis dates only if the option asks for it.
      ApplyYear(value, iMP4 || fFileImportOptions.Contains(fioVorbisDateAsYear));
      continue;
    }
    if (upper == QLatin1String("ISRC")) {
      AddAttribute(QStringLiteral("ISRC"), value);
      continue;
    }
    bool known = false;
    using TNames = std::span<const std::pair<const char*, const char*>>;
    // The two tables differ in length and so in type; the span gives both branches of the
    // conditional one common type.
    for (const auto& [tag, attribute] : iMP4 ? TNames(kMP4) : TNames(kVorbis))
      if (upper == QLatin1String(tag)) {
        AddAttribute(Translate(attribute), value);
        known = true;
      }
    // Vorbis comments of other names keep their own name; MP4 tags of other names are dropped.
    if (!known && !iMP4) AddAttribute(name, value);
  }
  ioParts.Exclude(mpGeneral);
  ioParts.Exclude(mpAttributes);
  // Reads the same list a second time. Vorbis gain entries have by then also been added as
  // attributes under their own names, since the tables do not list them.
  if (ioParts.Contains(mpNormalization) && fFileImportOptions.Contains(fioImportReplayGain) &&
      ApplyReplayGain(fTagData))
    ioParts.Exclude(mpNormalization);
}

void TBassMetadataHandler::ApplyDigas(TCuePositionTypes& ioCuePositions) {
  for (const TDigasLocInfo& record : fTagDataDigas) {
    // Frame number times seconds per frame: frame 500 at 0.024 gives 12.0 seconds.
    const TTimeValue position = record.Frame * fTagDataDigasFrameLength;
    // If several records share a type, SetCue keeps the first one's position; types outside 1 to 4
    // are skipped.
    switch (record.Type) {
      case 1: SetCue(ioCuePositions, ptRamp1, position); break;
      case 2: SetCue(ioCuePositions, ptRamp2, position); break;
      case 3: SetCue(ioCuePositions, ptRamp3, position); break;
      case 4:
        SetCue(ioCuePositions, fFileImportOptions.Contains(fioMP2OutroAsFadeOut) ? ptFadeOut : ptOutro, position);
        break;
      default: break;
    }
  }
}

void TBassMetadataHandler::ApplyRiff(TMetadataParts& ioParts, TCuePositionTypes& ioCuePositions) {
  const Ref<IStrings> tags = fTagData;
  auto value = [&](const char* iName) { return tags->GetValue(QString::fromLatin1(iName)); };
  if (ioParts.Contains(mpGeneral)) {
    const QString title = value("INAM");
    if (!title.isEmpty()) fItem->SetTitle(CleanTagText(title));
    else if (fTagDataTypes.Contains(tdtRiffDisp)) fItem->SetTitle(CleanTagText(fTagDataRiffDISP));
    fItem->SetArtist(CleanTagText(value("IART")));
    fItem->SetEndType(value("BEND"));
    ioParts.Exclude(mpGeneral);
  }
  if (ioParts.Contains(mpComment)) {
    fItem->SetComment(CleanTagText(value("ICMT")));
    ioParts.Exclude(mpComment);
  }
  // The value counts back from the end: 200 seconds of duration and "4000" give 196. "BFAD"
  // decides only which cue gets that position.
  if (!value("IMED").isEmpty()) {
    const TTimeValue position = fItem->GetDuration() - Milliseconds(value("IMED"));
    SetCue(ioCuePositions, value("BFAD") == QLatin1String("-1") ? ptStartNext : ptFadeOut, position);
  }
  // The text is tested and not the number, so a "0" does set the cue at the very start.
  if (!value("HKST").isEmpty()) SetCue(ioCuePositions, ptHookIn, Milliseconds(value("HKST")));
  if (!value("HKEN").isEmpty()) SetCue(ioCuePositions, ptHookFade, Milliseconds(value("HKEN")));
  if (ioParts.Contains(mpAttributes)) {
    static const std::pair<const char*, const char*> kInfo[] = {
        {"Album", "IALB"},     {"BPM", "IBPM"},    {"Composer", "ICOM"}, {"Engineer", "IENG"},
        {"Genre", "IGRE"},     {"Publisher", "IPUB"}, {"Technician", "ITCH"}, {"Track", "ITRK"},
        {"Year", "IYER"},      {"Copyright", "BCPR"}, {"Energy", "BERG"},    {"Key", "BKEY"},
        {"Tempo", "BTPO"},     {"Texture", "BTXR"},  {"Copy", "ICOP"},      {"Account", "ISFT"},
        {"URL", "IURL"},       {"Album", "IPRD"}};
    // "Album" is listed for both IALB and IPRD, so a file with both passes both values on; entries
    // with no text are skipped by AddAttribute.
    for (const auto& [attribute, tag] : kInfo) AddAttribute(Translate(attribute), value(tag));
    AddAttribute(QStringLiteral("ISRC"), value("ISRC"));
    // The option only chooses the attribute's name; the text is passed on whole, without the
    // search for a year that ApplyYear does.
    AddAttribute(fFileImportOptions.Contains(fioVorbisDateAsYear) ? Translate("Year") : Translate("Date"), value("ICRD"));
    ioParts.Exclude(mpAttributes);
  }
}

void TBassMetadataHandler::ApplyRadiohost(TCuePositionTypes& ioCuePositions) {
  // Positions count steps of 0.05 seconds from 1, so 201 gives 10.0. The conversion to double
  // comes before the subtraction: an unsigned 0 would wrap to a huge number, whereas here it
  // becomes -1 and is raised to 0.
  auto seconds = [](std::uint32_t iValue) { return std::max(0.0, (double(iValue) - 1) * 0.05); };
  const TRadiohostHead& head = fTagDataRadiohostHead;
  // Kept in a variable because the fade and the overlap are lengths measured back from it.
  const TTimeValue cueOut = seconds(head.CutEnd);
  SetCue(ioCuePositions, ptCueIn, seconds(head.CutStart));
  SetCue(ioCuePositions, ptCueOut, cueOut);
  // A fade-in of its own follows the cue-in by its length.
  if (seconds(head.FadeIn) > 0) SetCue(ioCuePositions, ptFadeIn, seconds(head.CutStart) + seconds(head.FadeIn));
  const TTimeValue fade = seconds(head.FadeOut);
  if (fade > 0) fItem->SetCuePosition(ptFadeOut, cueOut - fade);
  ioCuePositions.Exclude(ptFadeOut);
  const TTimeValue overlap = seconds(head.Overlap);
  // With a cue-out at 180 seconds and an overlap of 61, which is 3.0 seconds, the next item starts
  // at 177.
  if (overlap > 0 && ioCuePositions.Contains(ptStartNext)) fItem->SetCuePosition(ptStartNext, cueOut - overlap);
  // Removed even without an overlap, so this head settles the question for the caller too.
  ioCuePositions.Exclude(ptStartNext);
  SetCue(ioCuePositions, ptRamp1, fTagDataRadiohostIntro);
}

QString TBassMetadataHandler::GetTagData(const QString& iTag) {
  TUpdateGuard guard(*this);
  // Scans on first use, so a tag can be asked for without an earlier import; after that the stored
  // result serves.
  ScanFile();
  if (fState != hsOK) return {};
  if (fTagDataTypes.Contains(tdtID3v2)) {
    // The part behind the last comma is a description that tells frames of one kind apart:
    // "COMM,Notes" asks for the COMM frame described as "Notes". Without a comma the description
    // is empty.
    static const QRegularExpression split(QStringLiteral("^(.*),(.*)$"));
    const QRegularExpressionMatch match = split.match(iTag);
    const QByteArray id = (match.hasMatch() ? match.captured(1) : iTag).toLatin1();
    const QString description = match.hasMatch() ? match.captured(2) : QString();
    QString result;
    // The loop does not stop at a match, so with several fitting frames the last one gives the
    // result.
    for (const TID3v2Tag::TFrame& frame : fTagDataID3v2.Frames()) {
      if (frame.ID != id || frame.Opaque) continue;
      QString text;
      // Has to come before the test for 'T' below, which would otherwise take this frame as a
      // plain text frame and ignore the description.
      if (id == "TXXX") {
        for (const auto& [frameDescription, frameText] : fTagDataID3v2.UserTexts())
          if (frameDescription == description) result = frameText;
        continue;
      }
      if (id.startsWith('T')) {
        result = TID3v2Tag::DecodeTextFrame(frame.Data).join(QLatin1Char('/'));
      } else if (id == "PCNT") {
        quint64 count = 0;
        // The counter is big-endian and of variable length: the bytes 00 00 01 02 give 258.
        for (char byte : frame.Data) count = (count << 8) | quint8(byte);
        result = QString::number(count);
      } else if (id.startsWith('W')) {
        result = TID3v2Tag::UrlOf(frame);
      } else if (id == "COMM" || id == "USLT") {
        if (fTagDataID3v2.ContentText(frame, description, text)) result = text;
      } else if (id == "USER") {
        // Byte 0 is the text encoding and bytes 1 to 3 are the language. Joining byte 0 to the
        // rest from byte 4 gives the layout DecodeTextFrame is handed for ordinary text frames.
        if (frame.Data.size() > 4) result = TID3v2Tag::DecodeTextFrame(frame.Data.left(1) + frame.Data.mid(4)).join(QString());
      } else {
        // The message is returned in place of a value, so callers receive it as if it were the
        // tag's text.
        result = FormatText(Translate("Unsupported ID3v2 frame type: %s, %s"), {iTag, QString::fromLatin1(frame.ID)});
      }
    }
    // Returned even when empty: once a file has an ID3v2 tag, the named lists below are not
    // consulted.
    return result;
  }
  if (fTagDataTypes.Contains(tdtOgg) || fTagDataTypes.Contains(tdtMP4) || fTagDataTypes.Contains(tdtWMA))
    return fTagData->GetValue(iTag);
  return {};
}
