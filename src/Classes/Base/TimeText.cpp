#include "Classes/Base/TimeText.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Base/EIntOverflow.h"
#include "Classes/Base/ERangeError.h"
#include "Classes/Base/Translate.h"
#include "Classes/Base/ValueText.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>

#include <cmath>
#include <initializer_list>
#include <limits>

namespace {

constexpr double kTimeValueUnitsPerSecond = 10'000'000.0;
// Integers up to this many are seconds even when they might be old 100-ns units.
constexpr std::int64_t kTimeValueSecondsLimit = 10'000;
// About 29,000 years: the most whose 100-ns units still fit 64 bits.
constexpr double kMaxTimeValueSeconds = 9.2e11;

TTimeValue CheckedTimeValue(TTimeValue iSeconds) {
  if (!(std::fabs(iSeconds) <= kMaxTimeValueSeconds))
    throw ERangeError(FormatText(Translate("Time value out of range: %.17g"), {iSeconds}));
  return iSeconds;
}

// Reads a captured group of digits that must fit a 32-bit integer.
std::int64_t TimeTextField(const QRegularExpressionMatch& iMatch, int iGroup) {
  if (iMatch.capturedLength(iGroup) == 0) return 0;
  bool ok = false;
  const int value = iMatch.captured(iGroup).toInt(&ok);
  if (!ok) throw EIntOverflow(Translate("Integer overflow"));
  return value;
}

QString ISOText(bool iEmpty, const QString& iText) {
  return iEmpty ? QString() : iText;
}

// Writes iValue in iWidth digits with leading zeros: the fields of a decoded date-time (its year
// 1 to 9999) fit theirs. Digit by digit: QString::arg parses its pattern anew at every call, and an
// item list writes two date-times per item.
void PutDigits(QChar* oOut, int iValue, int iWidth) {
  for (int i = iWidth - 1; i >= 0; --i, iValue /= 10) oOut[i] = QChar(u'0' + iValue % 10);
}

// "2024-02-29" or "23:59:58".
QString ISOFields(int iFirst, int iFirstWidth, int iSecond, int iThird, char16_t iSeparator) {
  QString result(iFirstWidth + 6, Qt::Uninitialized);
  QChar* out = result.data();
  PutDigits(out, iFirst, iFirstWidth);
  out[iFirstWidth] = out[iFirstWidth + 3] = QChar(iSeparator);
  PutDigits(out + iFirstWidth + 1, iSecond, 2);
  PutDigits(out + iFirstWidth + 4, iThird, 2);
  return result;
}

QString ISODatePart(const TDateTimeParts& iParts) {
  return ISOFields(iParts.Year, 4, iParts.Month, iParts.Day, u'-');
}

QString ISOTimePart(const TDateTimeParts& iParts) {
  return ISOFields(iParts.Hour, 2, iParts.Minute, iParts.Second, u':');
}

// The value of a text that iForm matches in full, its groups giving the parts iFields in order (the
// others stay at 1899-12-30 00:00:00); iDefault when it does not match or the parts are no valid value.
TDateTime ISOTextToValue(const QString& iText, const QRegularExpression& iForm,
                         std::initializer_list<int TDateTimeParts::*> iFields, TDateTime iDefault) {
  const QRegularExpressionMatch match = iForm.match(iText);
  if (!match.hasMatch()) return iDefault;
  TDateTimeParts parts;
  int group = 1;
  for (int TDateTimeParts::*field : iFields) parts.*field = match.captured(group++).toInt();
  TDateTime result = 0;
  return TryEncodeDateTime(parts, result) ? result : iDefault;
}

}  // namespace

TDateTime TruncateToHour(TDateTime iValue) {
  TDateTimeParts parts = DecodeDateTime(iValue);
  parts.Minute = parts.Second = parts.Millisecond = 0;
  TDateTime result = 0;
  return TryEncodeDateTime(parts, result) ? result : iValue;
}

int GetISOWeekNumber(TDateTime iDate) {
  const TDateTimeParts parts = DecodeDateTime(iDate);
  return QDate(parts.Year, parts.Month, parts.Day).weekNumber();
}

QString FormatSecondsInvariant(TTimeValue iSeconds) {
  return FloatToStrInvariant(3, iSeconds);
}

QString TimeValueToText(bool iCompat3x, TTimeValue iSeconds) {
  if (!iCompat3x) return FormatSecondsInvariant(iSeconds);
  return QString::number(TruncToInt64(CheckedTimeValue(iSeconds) * kTimeValueUnitsPerSecond));
}

TTimeValue TextToTimeValue(bool iCompat3x, const QString& iText, TTimeValue iDefault) {
  static const QRegularExpression clockForm(QStringLiteral("^((\\d+):)?(\\d+):(\\d\\d)(\\.(\\d\\d\\d))?$"));
  static const QRegularExpression integerForm(QStringLiteral("^(\\d+)$"));
  const QRegularExpressionMatch clock = clockForm.match(iText);
  if (clock.hasMatch()) {
    const std::int64_t seconds =
        TimeTextField(clock, 2) * 3600 + TimeTextField(clock, 3) * 60 + TimeTextField(clock, 4);
    if (seconds > std::numeric_limits<int>::max()) throw EIntOverflow(Translate("Integer overflow"));
    return static_cast<double>(seconds) + static_cast<double>(TimeTextField(clock, 6)) / 1000.0;
  }
  // Only files of the compatibility mode hold 100-ns units; elsewhere an integer is seconds, so a
  // duration above 10000 s keeps its meaning.
  if (iCompat3x && integerForm.match(iText).hasMatch()) {
    bool ok = false;
    const qlonglong units = iText.toLongLong(&ok);
    return (ok ? static_cast<double>(units) : 0.0) / kTimeValueUnitsPerSecond;
  }
  // Like absurd hours above, absurd numbers ("1e300") are refused: nothing could write them back.
  const TTimeValue value = StrToFloatDefInvariant(iText, iDefault);
  if (std::fabs(value) > kMaxTimeValueSeconds)
    throw ERangeError(FormatText(Translate("Time value out of range: %s"), {iText}));
  return value;
}

QString DateTimeToISO(TDateTime iValue, bool iEmptyForZero) {
  const TDateTimeParts parts = DecodeDateTime(iValue);
  return ISOText(iEmptyForZero && iValue == 0, ISODatePart(parts) + u'T' + ISOTimePart(parts));
}

QString DateToISO(TDateTime iValue, bool iEmptyForZero) {
  return ISOText(iEmptyForZero && iValue == 0, ISODatePart(DecodeDateTime(iValue)));
}

QString TimeToISO(TDateTime iValue, bool iEmptyForZero) {
  return ISOText(iEmptyForZero && iValue == 0, ISOTimePart(DecodeDateTime(iValue)));
}

TDateTime ISOToDateTime(const QString& iText, TDateTime iDefault) {
  static const QRegularExpression form(
      QStringLiteral("^(\\d\\d\\d\\d)-(\\d\\d)-(\\d\\d)T(\\d\\d):(\\d\\d):(\\d\\d)$"));
  using P = TDateTimeParts;
  return ISOTextToValue(iText, form, {&P::Year, &P::Month, &P::Day, &P::Hour, &P::Minute, &P::Second},
                        iDefault);
}

TDateTime ISOToDate(const QString& iText, TDateTime iDefault) {
  static const QRegularExpression form(QStringLiteral("^(\\d\\d\\d\\d)-(\\d\\d)-(\\d\\d)$"));
  using P = TDateTimeParts;
  return ISOTextToValue(iText, form, {&P::Year, &P::Month, &P::Day}, iDefault);
}

TDateTime ISOToTime(const QString& iText, TDateTime iDefault) {
  static const QRegularExpression form(QStringLiteral("^(\\d\\d):(\\d\\d):(\\d\\d)$"));
  using P = TDateTimeParts;
  return ISOTextToValue(iText, form, {&P::Hour, &P::Minute, &P::Second}, iDefault);
}

QString FixTimeToText(TDateTime iValue) {
  const QString text = TimeToISO(std::fabs(iValue));
  return iValue < 0 ? u'-' + text : text;
}

TDateTime TextToFixTime(const QString& iText, TDateTime iDefault) {
  const QString text = iText.trimmed();
  // Most entries have none: no need to try every time form of the locale on an empty text.
  if (text.isEmpty()) return iDefault;
  const bool negative = text.startsWith(u'-');
  const TDateTime invariant = ISOToTime(negative ? text.mid(1) : text, -1);
  if (invariant < 0) return StrToTimeSigned(text, iDefault);
  return negative ? -invariant : invariant;
}

QString TimeToStrSigned(TDateTime iValue) {
  const TDateTimeParts parts = DecodeDateTime(std::fabs(iValue));
  const QString text =
      QLocale().toString(QTime(parts.Hour, parts.Minute, parts.Second), LocaleTimeFormat(true));
  return iValue < 0 ? u'-' + text : text;
}

TDateTime StrToTimeSigned(const QString& iText, TDateTime iDefault) {
  QString text = iText.trimmed();
  const bool negative = text.startsWith(u'-');
  if (negative) text.remove(0, 1);
  const QLocale locale;
  QTime time;
  for (const QString& format :
       {LocaleTimeFormat(true), LocaleTimeFormat(false), QStringLiteral("H:mm:ss"), QStringLiteral("H:mm")}) {
    time = locale.toTime(text, format);
    if (time.isValid()) break;
  }
  const TDateTime value =
      time.isValid() ? static_cast<double>(time.msecsSinceStartOfDay()) / kMSecsPerDay : iDefault;
  return negative ? -value : value;
}

TTimeValue ParseDuration(const QString& iText) {
  TTimeValue seconds = 0;
  TryParseDuration(iText, seconds);
  return seconds;
}

bool TryParseDuration(const QString& iText, TTimeValue& oSeconds) {
  static const QRegularExpression form(QStringLiteral("^(?:(?:(\\d+):)?(\\d+):)?(\\d+)(?:\\.(\\d+))?$"));
  const QRegularExpressionMatch match = form.match(iText);
  if (!match.hasMatch()) return false;
  const double hours = match.captured(1).toDouble();
  const double minutes = match.captured(2).toDouble();
  const double seconds = match.captured(3).toDouble();
  const int milliseconds = match.captured(4).leftJustified(3, u'0', true).toInt();
  oSeconds = hours * 3600 + minutes * 60 + seconds + milliseconds / 1000.0;
  return true;
}

QString FormatDuration(const QString& iPattern, bool iStrip, TTimeValue iSeconds) {
  QString pattern = iPattern;
  const qsizetype mark = pattern.indexOf(u'!');
  const qsizetype keep = mark < 0 ? 0 : pattern.size() - (mark + 1);
  pattern.remove(u'!');
  QString text = FormatDateTimeEx(pattern, std::fabs(iSeconds) / kSecsPerDay);
  if (!iStrip) return text;
  // Counted first and cut once: cutting one character at a time costs the square of the length.
  qsizetype strip = 0;
  if (keep > 0) {
    while (text.size() - strip > keep && (text[strip] == u'0' || text[strip] == u':' || text[strip] == u'.'))
      ++strip;
  } else {
    while (text.size() - strip > 1 && text[strip] == u'0' && text[strip + 1].isDigit()) ++strip;
  }
  return text.mid(strip);
}

QString HourGridToText(const THourGrid& iGrid, bool iDefault) {
  QString text;
  bool allDefault = true;
  for (const auto& day : iGrid)
    for (const bool cell : day) {
      text += cell ? u'1' : u'0';
      allDefault = allDefault && cell == iDefault;
    }
  return allDefault ? QString() : text;
}

THourGrid TextToHourGrid(const QString& iText, bool iDefault) {
  THourGrid grid;
  for (auto& day : grid) day.fill(iDefault);
  for (qsizetype i = 0; i < std::min<qsizetype>(iText.size(), 168); ++i)
    grid[static_cast<std::size_t>(i / 24)][static_cast<std::size_t>(i % 24)] = iText[i] == u'1';
  return grid;
}
