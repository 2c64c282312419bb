/*
 * Keeps configuration values as name=value lines and converts typed values to and from that text,
 * with ReadString and WriteString as the common way in and out for single keys. Lists are spread
 * over keys numbered from 0 and are read until a number is missing, so the methods that write them
 * also remove higher numbers left from before. Methods that hold a guard call others that take it
 * again, so the lock has to admit the thread that already holds it.
 */
#include "Classes/Formats/TConfigStringList.h"

#include "Classes/Base/Encodings.h"
#include "Classes/Base/ValueText.h"
#include "Classes/Formats/FloatText.h"
#include "Classes/Formats/TConfigValuesList.h"
#include "Classes/Formats/TTrevalonRegExpr.h"

#include <QRegularExpression>

namespace {

constexpr const char* kFontNameSuffix = "FontName";
constexpr const char* kFontSizeSuffix = "FontSize";
constexpr const char* kFontStyleSuffix = "FontStyle";
constexpr const char* kFontColorSuffix = "FontColor";

// Prefix "S", index 2 and key "Name" give "S2_Name", the form ReadSubSection looks for.
QString SubSectionKey(const QString& iPrefix, int iIndex, const QString& iKey) {
  return iPrefix + QString::number(iIndex) + u'_' + iKey;
}

}  // namespace

QString TConfigStringList::ReadString(const QString& iKey, const QString& iDefault) {
  TReadGuard guard(Mutex());
  const int index = Lines().IndexOfName(iKey);
  // A key stored with an empty value counts as present and gives empty text, not iDefault.
  return index >= 0 ? Lines().ValueFromIndex(index) : iDefault;
}

QString TConfigStringList::ReadPassword(const QString& iKey, const QString& iDefault) {
  return DecodePassword(ReadString(iKey, iDefault));
}

int TConfigStringList::ReadInteger(const QString& iKey, int iDefault) {
  // A missing key arrives as empty text, which leaves the choice of iDefault to the conversion.
  return StrToIntOrDefault(ReadString(iKey, {}), iDefault);
}

float TConfigStringList::ReadFloat(const QString& iKey, float iDefault) {
  return static_cast<float>(StrToFloatDefInvariant(ReadString(iKey, {}), iDefault));
}

bool TConfigStringList::ReadOnOff(const QString& iKey, bool iDefault) {
  const QString text = ReadString(iKey, OnOffToStr(iDefault));
  // The comparison is exact, so other stored text reads as false even when iDefault is true.
  return text == QLatin1String("on") || text == QLatin1String("true");
}

TColor TConfigStringList::ReadColor(const QString& iKey, TColor iDefault) {
  return StrToColorDef(ReadString(iKey, {}), iDefault);
}

void TConfigStringList::ReadFont(const QString& iFontID, TFontSettings& ioFont) {
  // One guard spans the four reads, so the font is not mixed from two states of the list.
  TReadGuard guard(Mutex());
  ioFont.Name = ReadString(iFontID + QLatin1String(kFontNameSuffix), ioFont.Name);
  ioFont.Size = ReadInteger(iFontID + QLatin1String(kFontSizeSuffix), ioFont.Size);
  ioFont.Style = ReadInteger(iFontID + QLatin1String(kFontStyleSuffix), ioFont.Style);
  ioFont.Color = ReadColor(iFontID + QLatin1String(kFontColorSuffix), ioFont.Color);
}

Ref<IStrings> TConfigStringList::ReadList(const QString& iKey) {
  TReadGuard guard(Mutex());
  Ref<IStrings> result = MakeRef<TStringsAdapter>();
  for (int i = 0;; ++i) {
    // The index is tested rather than the text, so an empty item does not end the list. With keys
    // numbered 0, 1 and 3, two items are read.
    const int index = Lines().IndexOfName(iKey + QString::number(i));
    if (index < 0) break;
    result->Add(Lines().ValueFromIndex(index));
  }
  return result;
}

Ref<IStrings> TConfigStringList::ReadNameValueList(const QString& iKey1, const QString& iKey2) {
  Ref<IStrings> result = MakeRef<TStringsAdapter>();
  for (int i = 0;; ++i) {
    const QString name = ReadString(iKey1 + QString::number(i), {});
    // Here an empty name ends the list just as a missing key does.
    if (name.isEmpty()) break;
    result->SetValue(name, ReadString(iKey2 + QString::number(i), {}));
  }
  return result;
}

Ref<IConfigValues> TConfigStringList::ReadValues(const QString& iPrefix) {
  TReadGuard guard(Mutex());
  auto result = CreateConfigValues();
  for (int i = 0; i < Lines().Count(); ++i) {
    const QString name = Lines().Name(i);
    // The prefix is cut off: "FontSize" read with prefix "Font" is stored as "Size".
    if (name.startsWith(iPrefix, Qt::CaseSensitive))
      result->SetValue(name.mid(iPrefix.size()), Lines().ValueFromIndex(i));
  }
  return result;
}

Ref<IConfigValuesList> TConfigStringList::ReadSubSection(const QString& iPrefix) {
  TReadGuard guard(Mutex());
  auto result = CreateConfigValuesList();
  TTrevalonRegExpr expression;
  for (int i = 0;; ++i) {
    // The prefix goes into the expression as it stands, as stored configurations expect.
    expression.SetExpression(u'^' + iPrefix + QString::number(i) + QLatin1String("_(.*)"));
    auto values = CreateConfigValues();
    // Every number takes a pass over all lines, so the lines of a section need not stand together.
    // The underscore keeps numbers apart: for number 1 and prefix "S", "S1_Name" gives "Name",
    // while "S10_Name" does not match.
    for (int line = 0; line < Lines().Count(); ++line)
      if (expression.Exec(Lines().Name(line)))
        values->WriteString(expression.Match(1), Lines().ValueFromIndex(line));
    // The first number without a matching line ends the list.
    if (values->GetCount() == 0) break;
    result->Add(values);
  }
  return result;
}

void TConfigStringList::WriteString(const QString& iKey, const QString& iValue) {
  TWriteGuard guard(*this);
  Lines().SetValue(iKey, iValue);
  // The explicit "key=" line lets ReadString find the key and return empty text instead of the
  // default. It relies on SetValue leaving no line for an empty value, or the key would stand
  // twice.
  if (iValue.isEmpty()) Lines().Add(iKey + u'=');
}

void TConfigStringList::WritePassword(const QString& iKey, const QString& iValue) {
  WriteString(iKey, EncodePassword(iValue));
}

void TConfigStringList::WriteInteger(const QString& iKey, int iValue) {
  WriteString(iKey, QString::number(iValue));
}

void TConfigStringList::WriteFloat(const QString& iKey, float iValue) {
  WriteString(iKey, FloatToStrGeneral(static_cast<double>(iValue)));
}

void TConfigStringList::WriteOnOff(const QString& iKey, bool iValue) {
  WriteString(iKey, OnOffToStr(iValue));
}

void TConfigStringList::WriteColor(const QString& iKey, TColor iValue) {
  WriteString(iKey, ColorToHTML(iValue));
}

void TConfigStringList::WriteFont(const QString& iFontID, const TFontSettings& iFont) {
  // The guard is held over all four writes, so the font changes as one step.
  TWriteGuard guard(*this);
  WriteString(iFontID + QLatin1String(kFontNameSuffix), iFont.Name);
  WriteInteger(iFontID + QLatin1String(kFontSizeSuffix), iFont.Size);
  WriteInteger(iFontID + QLatin1String(kFontStyleSuffix), iFont.Style);
  WriteColor(iFontID + QLatin1String(kFontColorSuffix), iFont.Color);
}

// Callers hold the write guard. Each key is looked up anew because a deletion shifts the lines
// behind it. If five items were written before and three now, keys 3 and 4 are deleted and the
// search ends at 5; keys beyond a gap stay.
void TConfigStringList::DeleteNumberedKeys(int iFrom, const std::function<QString(int)>& iKeyOf) {
  for (int i = iFrom;; ++i) {
    const int index = Lines().IndexOfName(iKeyOf(i));
    if (index < 0) break;
    Lines().Delete(index);
  }
}

void TConfigStringList::WriteList(const QString& iKey, const Ref<IStrings>& iList) {
  TWriteGuard guard(*this);
  const auto lines = LinesOf(iList);
  for (std::size_t i = 0; i < lines.size(); ++i) WriteString(iKey + QString::number(i), lines[i]);
  // A shorter list must not read back with the tail of the longer one written before.
  DeleteNumberedKeys(static_cast<int>(lines.size()),
                     [&](int i) { return iKey + QString::number(i); });
}

void TConfigStringList::WriteNameValueList(const QString& iKey1, const QString& iKey2,
                                           const Ref<IStrings>& iList) {
  TWriteGuard guard(*this);
  // Working from a copy keeps the count and the lines steady while this list changes, even if
  // iList is this very object.
  auto source = TStringsAdapter::CreateCloned(iList);
  const int count = source->GetCount();
  for (int i = 0; i < count; ++i) {
    WriteString(iKey1 + QString::number(i), source->GetName(i));
    WriteString(iKey2 + QString::number(i), source->GetValueFromIndex(i));
  }
  // The two runs are trimmed separately, since each ends at its own first gap.
  DeleteNumberedKeys(count, [&](int i) { return iKey1 + QString::number(i); });
  DeleteNumberedKeys(count, [&](int i) { return iKey2 + QString::number(i); });
}

void TConfigStringList::WriteValues(const QString& iPrefix, const Ref<IConfigValues>& iValues) {
  TWriteGuard guard(*this);
  auto source = TStringsAdapter::CreateCloned(iValues);
  for (int i = 0; i < source->GetCount(); ++i)
    WriteString(iPrefix + source->GetName(i), source->GetValueFromIndex(i));
}

void TConfigStringList::WriteSubSection(const QString& iPrefix,
                                        const Ref<IConfigValuesList>& iValues) {
  TWriteGuard guard(*this);
  const int count = iValues->GetCount();
  for (int i = 0; i < count; ++i) {
    for (const QString& line : LinesOf(iValues->GetItem(i))) {
      // Only the first "=" separates, so a value may contain more of them: "Name=a=b" keeps "a=b".
      // A line without one is skipped.
      const int end = line.indexOf(u'=');
      if (end >= 0) Lines().SetValue(SubSectionKey(iPrefix, i, line.left(end)), line.mid(end + 1));
    }
  }
  // Sub-sections numbered from count on belong to a longer list written before.
  TTrevalonRegExpr stale(u'^' + QRegularExpression::escape(iPrefix) + QLatin1String("(\\d+)_"));
  // Going backwards, a deletion moves only lines already visited. Gaps in the numbers do not stop
  // this search: with count 2, "S2_x" and "S10_x" go and "S1_x" stays.
  for (int line = Lines().Count() - 1; line >= 0; --line)
    if (stale.Exec(Lines().Name(line)) && stale.Match(1).toLongLong() >= count) Lines().Delete(line);
}

void TConfigStringList::DeleteKey(const QString& iKey) {
  TWriteGuard guard(*this);
  const int index = Lines().IndexOfName(iKey);
  // Deleting a missing key does nothing.
  if (index >= 0) Lines().Delete(index);
}

// The caller gets a clone, not this object.
Ref<IStrings> TConfigStringList::AsStrings() { return Clone(); }

Ref<IConfigValues> CreateConfigValues() { return MakeRef<TConfigStringList>(); }
