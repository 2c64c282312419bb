// The marker lists of audio editors: CUE sheets and tab-separated marker lists.
#include "Playlist/TCueData.h"

#include "Playlist/TTrackCueDataItem.h"
#include "Classes/Base/EConvertError.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/EFormatError.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Formats/TTrevalonRegExpr.h"

namespace {

// The lines of a text file (a byte-order mark selects the encoding); the file error propagates.
std::vector<QString> ReadCueDataLines(const QString& iFilename) {
  const Ref<TStringsAdapter> lines = MakeRef<TStringsAdapter>();
  lines->LoadFromFile(iFilename);
  return LinesOf(lines);
}

constexpr double kCueSheetFramesPerSecond = 75;

// A start time "[h:]m:s.zzz"; hours from 24, minutes or seconds from 60 fail as a time does.
bool AuditionStartTime(TTrevalonRegExpr& ioRegExpr, const QString& iText, TTimeValue& oSeconds) {
  if (!ioRegExpr.Matches(QStringLiteral("^((\\d+):)?(\\d+):(\\d+)\\.(\\d\\d\\d)$"), iText)) return false;
  const double hours = ioRegExpr.Match(2).isEmpty() ? 0 : ioRegExpr.Match(2).toDouble();
  const double minutes = ioRegExpr.Match(3).toDouble(), seconds = ioRegExpr.Match(4).toDouble();
  if (hours >= 24 || minutes >= 60 || seconds >= 60)
    throw EConvertError(Translate("Invalid argument to time encode"));
  oSeconds = hours * 3600 + minutes * 60 + seconds + ioRegExpr.Match(5).toDouble() / 1000;
  return true;
}

// Artist and title from a marker name.
void SplitAuditionMarkerName(TTrevalonRegExpr& ioRegExpr, const QString& iName, QString& oArtist,
                             QString& oTitle) {
  // The last form was written with "\d\d\?", a literal question mark after two digits; names with
  // and without it are both read.
  struct TNameForm {
    const char* Pattern;
    int Artist;
    int Title;
  };
  static constexpr TNameForm kForms[] = {
      {"(.*)\\s+--\\s+(.*)~.*", 1, 2},
      {"(.*)\\s+--\\s+(.*)", 1, 2},
      {"(.*)\\s+-\\s+(.*)?", 1, 2},
      {"^(\\d+\\s+)?\\((.*)\\)\\s+(\\d\\d\\??\\s+)?(.*)", 2, 4},
  };
  for (const TNameForm& form : kForms) {
    if (!ioRegExpr.Matches(QString::fromLatin1(form.Pattern), iName)) continue;
    oArtist = ioRegExpr.Match(form.Artist);
    oTitle = ioRegExpr.Match(form.Title);
    return;
  }
  oArtist.clear();
  oTitle = iName;
}

}  // namespace

void TCueData::LoadFromCueSheet(const QString& iFilename) {
  const std::vector<QString> lines = ReadCueDataLines(iFilename);
  TUpdateGuard guard(*this);
  Clear();
  TTrevalonRegExpr regExpr;
  Ref<TTrackCueDataItem> current;
  for (const QString& line : lines) {
    regExpr.SetInputString(line);
    if (regExpr.Matches(QStringLiteral("^\\s+TRACK\\s\\d+\\sAUDIO"))) {
      if (current) Add(current);
      current = MakeRef<TTrackCueDataItem>(Instance());
    } else if (!current) {
      // Everything before the first track is the disc's.
    } else if (regExpr.Matches(QStringLiteral("^\\s+INDEX\\s+01\\s+(\\d+):(\\d\\d):(\\d\\d)"))) {
      current->SetPosition(regExpr.Match(1).toDouble() * 60 + regExpr.Match(2).toDouble() +
                           regExpr.Match(3).toDouble() / kCueSheetFramesPerSecond);
    } else if (regExpr.Matches(QStringLiteral("^\\s+TITLE\\s+\"(.*)\""))) {
      current->SetTitle(regExpr.Match(1));
    } else if (regExpr.Matches(QStringLiteral("^\\s+PERFORMER\\s+\"(.*)\""))) {
      current->SetArtist(regExpr.Match(1));
    } else if (regExpr.Matches(QStringLiteral("^\\s+REM FILENAME\\s+\"(.*)\""))) {
      current->SetFilename(regExpr.Match(1));
    } else if (regExpr.Matches(QStringLiteral("^\\s+REM ID\\s+\"(.*)\""))) {
      current->SetDatabaseID(regExpr.Match(1));
    }
  }
  if (current) Add(current);
}

void TCueData::LoadFromAuditionCSV(const QString& iFilename) {
  const std::vector<QString> lines = ReadCueDataLines(iFilename);
  if (lines.size() < 2) return;
  TUpdateGuard guard(*this);
  Clear();
  if (lines[0].split(u'\t').value(0) != QStringLiteral("Name"))
    throw EFileError(QStringLiteral("Invalid file content"));
  TTrevalonRegExpr regExpr;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const QStringList fields = lines[i].split(u'\t');
    TTimeValue position = 0;
    if (fields.size() < 2 || !AuditionStartTime(regExpr, fields[1], position)) continue;
    QString artist, title;
    SplitAuditionMarkerName(regExpr, fields[0], artist, title);
    const Ref<TTrackCueDataItem> marker = MakeRef<TTrackCueDataItem>(Instance(), position);
    marker->SetArtist(artist);
    marker->SetTitle(title);
    Add(marker);
  }
}
