/*
 * Derives item data from file names and from the lines of text files by matching regular
 * expressions. ParseImportFileName strips the name step by step, external ID first, then the
 * bracket group, then artist and title, each step working on what the last one left.
 * ApplyFileNameCuePositions takes its result and turns the numbers into cue positions through the
 * caller's setter, with the set of wanted types deciding which are still open.
 */
#include "Classes/Files/FileImportNames.h"

#include "Classes/Base/TimeText.h"
#include "Classes/Tools/FileTools.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace {

// The first match anywhere in the text, as the name conventions have always been read.
// Each pattern is compiled once per thread: compiling one cost more than the rest of a file's import
// of names and tags together.
QRegularExpressionMatch MatchImportPattern(const QString& iPattern, const QString& iText) {
  // One cache per thread needs no lock. Entries are never removed, so patterns should be fixed
  // texts, not built from file names.
  thread_local QHash<QString, QRegularExpression> compiled;
  auto found = compiled.constFind(iPattern);
  if (found == compiled.constEnd()) found = compiled.insert(iPattern, QRegularExpression(iPattern));
  return found->match(iText);
}

void SetIfWanted(TCuePositionType iType, TTimeValue iPosition, TCuePositionTypes& ioWanted,
                 const TCuePositionSetter& iSet) {
  if (!ioWanted.Contains(iType)) return;
  iSet(iType, iPosition);
  // Excluded only after the setter returns, so the first source to give a type wins and a type
  // whose setter raised stays wanted.
  ioWanted.Exclude(iType);
}

}  // namespace

TImportFileName ParseImportFileName(const QString& iFilename, TFileImportOptions iOptions) {
  TImportFileName result;
  QString name = ExtractFileNameWithoutExt(iFilename);
  if (iOptions.Contains(fioFilenameAsExternalID)) {
    result.ExternalID = name;
  } else if (iOptions.Contains(fioExtractExternalID)) {
    // "Song##123" gives the ID "123" and the name "Song". The first group is greedy, so with
    // several "##" the last one separates.
    const auto match = MatchImportPattern(QStringLiteral("(.*)##(.*)"), name);
    if (match.hasMatch()) {
      result.ExternalID = match.captured(2);
      name = match.captured(1);
    }
  }
  result.Title = name;
  if (!iOptions.Contains(fioArtistTitleFromFilename)) return result;

  const auto bracket =
      MatchImportPattern(QStringLiteral("(.*)\\s+\\[(\\d+)-(\\d+)-(\\d+)-(\\d+)\\]$"), result.Title);
  // "Song [5-120-35-0]" leaves the title "Song" with cue in 5, ramp 120, end offset 35 and kind 0.
  // This must run before the artist split, or the group would stay in the title.
  if (bracket.hasMatch()) {
    result.Title = bracket.captured(1);
    result.HasBracket = true;
    result.CueIn = bracket.captured(2).toInt();
    result.Ramp1 = bracket.captured(3).toInt();
    result.EndOffset = bracket.captured(4).toInt();
    result.EndKind = bracket.captured(5).toInt();
  }
  // The order matters: "Artist -- Song~4.5" also fits the second pattern, which would keep "~4.5"
  // in the title.
  for (const QString& pattern :
       {QStringLiteral("(.*)\\s+--\\s+(.*)~.*"), QStringLiteral("(.*)\\s+--\\s+(.*)"),
        QStringLiteral("(.*)\\s+-\\s+(.*)(\\s+-\\s+(\\d\\d\\d\\d))?")}) {
    const auto match = MatchImportPattern(pattern, result.Title);
    if (!match.hasMatch()) continue;
    result.Artist = match.captured(1);
    result.Title = match.captured(2);
    result.Year = match.captured(4);
    return result;
  }
  const auto numbered =
      MatchImportPattern(QStringLiteral("^(\\d+\\s+)?\\((.*)\\)\\s+(\\d\\d\\?\\s+)?(.*)"), result.Title);
  // "07 (Artist) Song" gives "Artist" and "Song"; the leading number is dropped. If nothing
  // matches, the title stays as it is.
  if (numbered.hasMatch()) {
    result.Artist = numbered.captured(2);
    result.Title = numbered.captured(4);
  }
  return result;
}

bool ParseTildeSeconds(const QString& iFilename, double& oSeconds) {
  const QString extension = ExtractFileExtension(iFilename);
  const auto match = MatchImportPattern(QStringLiteral("~(\\d+(\\.(\\d+))?)$"),
                                        iFilename.left(iFilename.size() - extension.size()));
  // oSeconds is left untouched when there is no number.
  if (!match.hasMatch()) return false;
  oSeconds = match.captured(1).toDouble();
  return true;
}

void ApplyFileNameCuePositions(const QString& iFilename, const TImportFileName& iName, TTimeValue iDuration,
                               TFileImportOptions iOptions, bool iTilde, TCuePositionTypes& ioWanted,
                               const TCuePositionSetter& iSet) {
  double seconds = 0;
  if (iTilde && ParseTildeSeconds(iFilename, seconds)) {
    // A duration of 200 and "~4.5" give 195.5. The tilde comes before the bracket group, so it
    // wins where both would set start next or fade out.
    const TTimeValue position = std::max(0.0, iDuration - seconds);
    if (iOptions.Contains(fioTildeAsStartNext)) SetIfWanted(ptStartNext, position, ioWanted, iSet);
    if (iOptions.Contains(fioTildeAsOutro)) SetIfWanted(ptOutro, position, ioWanted, iSet);
    if (iOptions.Contains(fioTildeAsFadeOut)) SetIfWanted(ptFadeOut, position, ioWanted, iSet);
  }
  if (!iName.HasBracket) return;
  SetIfWanted(ptCueIn, iName.CueIn / 10.0, ioWanted, iSet);
  SetIfWanted(ptRamp1, iName.Ramp1 / 10.0, ioWanted, iSet);
  // The end marker counts back from the end, so it needs a known duration; an offset of 0 means no
  // marker. With 200 seconds and offset 35 it lies at 196.5.
  if (iDuration <= 0 || iName.EndOffset <= 0) return;
  const TTimeValue position = std::max(0.0, iDuration - iName.EndOffset / 10.0);
  if (iName.EndKind == 0)
    SetIfWanted(ptStartNext, position, ioWanted, iSet);
  else if (iName.EndKind >= 1 && iName.EndKind <= 9)
    SetIfWanted(ptFadeOut, position, ioWanted, iSet);
  else if (iName.EndKind == 10)
    SetIfWanted(ptCueOut, position, ioWanted, iSet);
}

TTextItemContent ParseTextItem(const QString& iFilename, const QStringList& iLines) {
  TTextItemContent result;
  result.Title = ExtractFileNameWithoutExt(iFilename);
  for (const QString& line : iLines) {
    // A tag counts only at the start of the line, in capitals and followed by white space;
    // otherwise the line joins the comment. When a tag is repeated, the last one stands.
    if (const auto title = MatchImportPattern(QStringLiteral("^#TITLE\\s+(.*)"), line); title.hasMatch()) {
      result.Title = title.captured(1);
    } else if (const auto artist = MatchImportPattern(QStringLiteral("^#ARTIST\\s+(.*)"), line);
               artist.hasMatch()) {
      result.Artist = artist.captured(1);
    } else if (const auto duration = MatchImportPattern(QStringLiteral("^#DURATION\\s+(.*)"), line);
               duration.hasMatch()) {
      result.Duration = ParseDuration(duration.captured(1));
      result.HasDuration = true;
    } else {
      result.Comment += line + QStringLiteral("\r\n");
    }
  }
  return result;
}
