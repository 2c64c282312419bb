/*
 * Turns templates into text by copying the literal parts and asking a callback for the text of
 * each placeholder. ExpandTextTemplate and ExpandItemTextTemplate differ in how that callback
 * picks the item and its start time; both end in ExpandFilenameTemplate, which tries the general
 * codes first, then the item codes, then the file codes. Import and export names are built on the
 * same path, with number replacement before it or file name cleaning after it. The one state
 * shared between calls is the listener count source, kept behind a mutex.
 */
#include "Classes/Tools/TextTemplates.h"

#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Base/EConvertError.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Base/ValueText.h"
#include "Classes/Formats/FloatText.h"
#include "Classes/Tools/FileTools.h"
#include "Classes/Tools/TemplatePlaceholders.h"

#include <QDate>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>

namespace {

// Zero-padding beyond this is a typing error, not a wish for gigabytes of zeros.
constexpr int kMaxTemplateNumberWidth = 64;

// Guards the pointer below, not the call of the function it points to.
std::mutex gListenerSourceMutex;
std::shared_ptr<const TListenerCountSource> gListenerSource;

// The platform's general number form in the user's locale, as older texts show durations.
QString TemplateFloatText(double iValue) {
  // Swaps the point for the locale's decimal sign, so 3.5 reads "3,5" where the locale uses a
  // comma.
  return FloatToStrGeneral(iValue).replace(u'.', QLocale().decimalPoint());
}

// The width is a minimum: 7 gives "07", while a longer number is not cut.
QString TwoDigits(int iValue) {
  return QStringLiteral("%1").arg(iValue, 2, 10, QLatin1Char('0'));
}

// Copies the shared pointer under the lock and calls the source after releasing it. The copy keeps
// the function alive if SetListenerCountSource replaces it meanwhile, and a slow source, or one
// that itself calls SetListenerCountSource, cannot block on the mutex.
int ListenerCount(const Ref<IInstanceData>& iInstance) {
  std::shared_ptr<const TListenerCountSource> source;
  {
    std::lock_guard lock(gListenerSourceMutex);
    source = gListenerSource;
  }
  return source ? (*source)(iInstance) : 0;
}

// Takes both kinds of separator on every platform. A path without one comes back whole; a path
// that ends in one gives an empty name.
QString FileNameOfPath(const QString& iPath) {
  qsizetype start = iPath.size();
  while (start > 0 && iPath.at(start - 1) != u'/' && iPath.at(start - 1) != u'\\') --start;
  return iPath.mid(start);
}

// Codes that need no item.
bool ExpandGeneralCode(QChar iCode, const Ref<IInstanceData>& iInstance, const TTemplateInputs& iInputs,
                       TDateTime iStart, const QString& iParameter, QString& oText) {
  // The date and time codes read the inputs' Value; code S alone reads iStart.
  const TDateTimeParts parts = DecodeDateTime(iInputs.Value);
  switch (iCode.unicode()) {
    case u'Y':
      oText = QStringLiteral("%1").arg(parts.Year, 4, 10, QLatin1Char('0'));
      return true;
    case u'y':
      oText = TwoDigits(parts.Year % 100);
      return true;
    case u'M':
      oText = TwoDigits(parts.Month);
      return true;
    case u'D':
      oText = TwoDigits(parts.Day);
      return true;
    case u'h':
      oText = TwoDigits(parts.Hour);
      return true;
    case u'm':
      oText = TwoDigits(parts.Minute);
      return true;
    case u's':
      oText = TwoDigits(parts.Second);
      return true;
    case u'w':
    case u'W': {
      int weekYear = 0;
      // Qt counts ISO 8601 weeks, whose year can differ from the calendar year: 1 January 2021
      // gives "53" for w and "2020" for W. Take the year of a week from W, not from Y.
      const int week = QDate(parts.Year, parts.Month, parts.Day).weekNumber(&weekYear);
      oText = QString::number(iCode == u'w' ? week : weekYear);
      return true;
    }
    case u'T':
      oText = FormatDateTimeWithOffset(iParameter, iInputs.Value);
      return true;
    case u'S':
      oText = FormatDateTimePlain(iParameter, iStart);
      return true;
    case u't':
      oText = QStringLiteral("\t");
      return true;
    case u'r':
      oText = QStringLiteral("\r");
      return true;
    case u'n':
      oText = QStringLiteral("\n");
      return true;
    case u'g':
      oText = iInputs.ExtraText;
      return true;
    case u'R':
      oText = iInstance ? iInstance->GetRuntimeData(iParameter) : QString();
      return true;
    case u'#':
      oText = QString::number(ListenerCount(iInstance));
      return true;
    case u'$': {
      bool ok = false;
      const int digits = iParameter.toInt(&ok);
      // A missing or non-numeric parameter means width 1, so there is no padding. A width of 100
      // is cut to 64 before any zeros are made.
      oText = IntToStrZeroPad(ok ? std::min(digits, kMaxTemplateNumberWidth) : 1, iInputs.Number);
      return true;
    }
    default:
      // Tells ExpandFilenameTemplate to try the item codes. A code added above therefore hides an
      // item code of the same letter.
      return false;
  }
}

QString ExpandFileCode(QChar iCode, ITemplateItem& iItem, const QString& iParameter) {
  // Tested before the code, so an item without a file gives empty text for file codes and unknown
  // codes alike.
  if (!iItem.IsFileItem()) return {};
  const QString path = iItem.GetFileName();
  const QString name = FileNameOfPath(path);
  switch (iCode.unicode()) {
    case u'1':
      return path;
    case u'2':
      return name;
    case u'3':
      return ExtractFileNameWithoutExt(name);
    case u'4':
      return name.left(1);
    case u'i':
      return iItem.GetFileTagData(iParameter);
    default:
      return {};
  }
}

// Codes are case-sensitive, and several pairs differ in case alone, such as C (comment) and c (cue
// position). Whatever is not matched here goes on to ExpandFileCode, where unknown codes end as
// empty text.
QString ExpandItemCode(QChar iCode, ITemplateItem& iItem, const TTemplateInputs& iInputs,
                       const QString& iParameter) {
  switch (iCode.unicode()) {
    case u'a':
      return iItem.GetArtist();
    case u'b':
      return iItem.GetTitle();
    case u'C':
      return iItem.GetComment();
    case u'U':
      return iItem.GetDatabaseID();
    case u'V':
      return iItem.GetExternalID();
    case u'E':
      return iItem.GetEndType();
    case u'I':
      return iItem.GetItemTypeKey();
    case u'J':
      return iItem.GetItemTypeCaption();
    case u'k':
      return iItem.GetIconFileName();
    case u'K':
      // Base64 keeps the binary icon data to plain ASCII, so it can stand inside a text.
      return QString::fromLatin1(iItem.GetIconData().toBase64());
    case u'u':
      return iItem.GetAttribute(iParameter);
    case u'l':
      // Without a parameter the duration is given as a plain number, otherwise in the format the
      // parameter names.
      return iParameter.isEmpty() ? TemplateFloatText(iItem.GetDuration())
                                  : FormatDuration(iParameter, false, iItem.GetDuration());
    case u'L':
      return FormatDuration(QStringLiteral("hh:nn:ss"), false, iItem.GetDuration());
    // The fraction is cut, not rounded: 215.9 gives "215".
    case u'p':
      return QString::number(TruncToInt64(iItem.GetEffectiveDuration()));
    case u'P':
      return FormatDuration(QStringLiteral("hh:nn:ss"), false, iItem.GetEffectiveDuration());
    case u'c':
      // An item that cannot be cued gives empty text, which readers can tell from a cue position
      // of 0.
      return iItem.IsCueable() ? TemplateFloatText(iItem.GetCuePosition(iParameter)) : QString();
    case u'F':
      // Leaves the end time empty for a playable item that cannot be cued; items that are not
      // playable still get one.
      if (iItem.IsPlayable() && !iItem.IsCueable()) return {};
      // Date values count days, so the duration in seconds is divided before it is added.
      return FormatDateTimePlain(iParameter, iInputs.Value + iItem.GetEffectiveDuration() / kSecsPerDay);
    case u'd':
      // Counts ten million units per second: 1.5 seconds gives "15000000".
      return QString::number(TruncToInt64(iInputs.Seconds * 10'000'000.0));
    case u'e':
      return iParameter.isEmpty() ? TemplateFloatText(iInputs.Seconds)
                                  : FormatDuration(iParameter, false, iInputs.Seconds);
    default:
      return ExpandFileCode(iCode, iItem, iParameter);
  }
}

// The template with every placeholder replaced by iExpand's text for it (upper case after "^").
QString ExpandPlaceholders(const QString& iTemplate, bool iWithPlusRun,
                           const std::function<QString(const TTemplatePlaceholder&)>& iExpand) {
  // The variable done marks the end of the template text already dealt with. For "a%^bc" the
  // placeholder starts at 1 with length 3: "a" is copied, the expansion is appended, done becomes
  // 4, and the "c" follows after the loop.
  QString result;
  qsizetype done = 0;
  TTemplatePlaceholderScanner scanner(iTemplate, iWithPlusRun);
  for (TTemplatePlaceholder placeholder; scanner.Next(placeholder);) {
    result += QStringView(iTemplate).mid(done, placeholder.Start - done);
    const QString expansion = iExpand(placeholder);
    // Upper-casing follows the user's locale and may change the length. That does no harm, because
    // the positions refer to the template and not to the result.
    result += placeholder.UpperCase ? QLocale().toUpper(expansion) : expansion;
    done = placeholder.Start + placeholder.Length;
  }
  result += QStringView(iTemplate).mid(done);
  return result;
}

}  // namespace

QString ExpandFilenameTemplate(const Ref<ITemplateItem>& iItem, const Ref<IInstanceData>& iInstance,
                               QChar iCode, const TTemplateInputs& iInputs, TDateTime iStart,
                               const QString& iParameter) {
  QString text;
  // General codes work without an item, so they come before the null check.
  if (ExpandGeneralCode(iCode, iInstance, iInputs, iStart, iParameter, text)) return text;
  return iItem ? ExpandItemCode(iCode, *iItem, iInputs, iParameter) : QString();
}

QString ExpandTextTemplate(const QString& iTemplate, const Ref<IInstanceData>& iInstance,
                           const Ref<ITemplateItem>& iItem, const TTemplateInputs& iInputs) {
  // Seconds become a fraction of a day: a value of 45000.5 with 43200 seconds starts at 45000.0.
  const TDateTime start = iInputs.Value - iInputs.Seconds / kSecsPerDay;
  return ExpandPlaceholders(iTemplate, false, [&](const TTemplatePlaceholder& iPlaceholder) {
    return ExpandFilenameTemplate(iItem, iInstance, iPlaceholder.Code, iInputs, start,
                                  iPlaceholder.Parameter);
  });
}

QString ExpandItemTextTemplate(const QString& iTemplate, const Ref<IInstanceData>& iInstance,
                               const TTemplateItemList& iItems, const TTemplateInputs& iInputs) {
  const TDateTime start = iInputs.Value - iInputs.Seconds / kSecsPerDay;
  return ExpandPlaceholders(iTemplate, true, [&](const TTemplatePlaceholder& iPlaceholder) {
    // The number of "+" is the list index: "%a" reads entry 0 and "%++a" entry 2. Past the end of
    // the list the item stays null, so item codes give empty text while general codes still
    // expand.
    const auto index = static_cast<std::size_t>(iPlaceholder.PlusCount);
    Ref<ITemplateItem> item;
    TDateTime itemStart = start;
    if (index < iItems.size()) {
      item = iItems[index].Item;
      // Entry 0 keeps the start worked out from the inputs; its ExpectedStart is not read.
      if (index > 0) itemStart = iItems[index].ExpectedStart;
    }
    return ExpandFilenameTemplate(item, iInstance, iPlaceholder.Code, iInputs, itemStart,
                                  iPlaceholder.Parameter);
  });
}

QString ExpandImportFilenameTemplate(const Ref<IInstanceData>& iInstance, const QString& iFolder,
                                     const QString& iTemplate, int iNumber, int iBlock, TDateTime iValue) {
  // The folder is joined on first, so placeholders in the folder are replaced and expanded as
  // well.
  QString path = IncludeTrailingPathDelimiterIfNotEmpty(iFolder) + iTemplate;
  // Must run before the general expansion, which would read "%2B" as code 2 followed by a literal
  // "B". For block 5, "%B" becomes "5" and "%2B" becomes "05". The three patterns cannot match
  // inside one another, so their order is free.
  const auto replaceNumber = [&](QChar iLetter, int iValue) {
    path.replace(QStringLiteral("%") + iLetter, QString::number(iValue));
    path.replace(QStringLiteral("%2") + iLetter, IntToStrZeroPad(2, iValue));
    path.replace(QStringLiteral("%3") + iLetter, IntToStrZeroPad(3, iValue));
  };
  replaceNumber(u'B', iBlock);
  replaceNumber(u'N', iNumber);
  // With no item, item codes vanish; with 0 seconds, code S gives the same moment as the value.
  return ExpandTextTemplate(path, iInstance, nullptr, {0, {}, iValue, 0});
}

QString GetExportFilename(const QString& iExportFormat, const Ref<IInstanceData>& iInstance,
                          const Ref<ITemplateItem>& iFileItem, int iNumber, TDateTime iNow) {
  // The item is used without a null check, so the caller must pass one.
  const QString name = FileNameOfPath(iFileItem->GetFileName());
  if (iExportFormat.isEmpty()) return name;
  // The extension comes from the file and is added after the cleaning. Separators in the format
  // turn into blanks, so the result is one file name and not a path. A format that expands to
  // nothing usable raises MakeValidFilename's error.
  return MakeValidFilename(ExpandTextTemplate(iExportFormat, iInstance, iFileItem, {iNumber, {}, iNow, 0})) +
         ExtractFileExtension(name);
}

QString MakeValidFilename(const QString& iText) {
  static const QString forbidden = QStringLiteral("\t\n\r \"*/:<>?\\|");
  QString text = iText;
  // Works in place with "*" as a deletion mark, which is possible because "*" is itself forbidden
  // and none survives as text. A forbidden character turns into a blank, or into a mark when the
  // already rewritten character before it is a blank or a mark. So "a: b" becomes "a *b" and, once
  // the marks are removed, "a b".
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (!forbidden.contains(text.at(i))) continue;
    text[i] = i > 0 && (text.at(i - 1) == u' ' || text.at(i - 1) == u'*') ? u'*' : u' ';
  }
  text.remove(u'*');
  // Testing for the blank is enough here, since tabs and line breaks were already rewritten above.
  qsizetype first = 0;
  qsizetype last = text.size();
  while (first < last && text.at(first) == u' ') ++first;
  while (last > first && text.at(last - 1) == u' ') --last;
  text = text.mid(first, last - first);
  if (text.isEmpty())
    throw EConvertError(Translate("Resulting FileName was empty Input string was: ") + iText);
  return text;
}

QString FormatItemDisplayTitle(const Ref<ITemplateItem>& iItem) {
  const QString artist = iItem->GetArtist();
  // Both texts are passed in one arg call, so a "%1" or "%2" within a title is not taken for a
  // place marker.
  return artist.isEmpty() ? iItem->GetTitle() : QStringLiteral("%1 - %2").arg(iItem->GetTitle(), artist);
}

QString FormatDataDisplayTitle(const Ref<ITemplateItem>& iItem) {
  const QString artist = iItem->GetArtist();
  return artist.isEmpty() ? iItem->GetTitle() : QStringLiteral("%1 - %2").arg(artist, iItem->GetTitle());
}

void SetListenerCountSource(TListenerCountSource iSource) {
  std::lock_guard lock(gListenerSourceMutex);
  // An empty function is stored as null, because ListenerCount tests the pointer alone and calling
  // an empty std::function throws.
  gListenerSource = iSource ? std::make_shared<const TListenerCountSource>(std::move(iSource)) : nullptr;
}
