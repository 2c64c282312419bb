/*
 * Gives scripts their date and time routines by pairing a Pascal signature with a C++ lambda for
 * each one. A date travels between script and C++ as a double. Field readers such as YearOf and
 * DecodeTime split it with DecodeDateTime, text routines go through FormatDateTimePlain, and
 * shifts and distances are worked out in whole milliseconds. ScriptIncBy is the shared step behind
 * the four Inc routines. The only outside state read here is the clock, by Now, Date and Time.
 */
#include "platform/script/ScriptMarshal.h"
#include "platform/script/ScriptSystemLibrary.h"
#include "platform/script/TScriptDeclarations.h"

#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Base/TClock.h"
#include "Classes/Base/TDateTime.h"

#include <QDate>

#include <cmath>

namespace {

// Moves a date by iCount units of iUnitMSecs milliseconds. The sum is done on integers, so a shift
// lands on an exact millisecond instead of gathering the fraction error of adding parts of a day
// to a double. With iCount 2 and iUnitMSecs 60'000 the product is 120'000, which is added to the
// date's millisecond count. A negative count moves backwards.
TDateTime ScriptIncBy(TDateTime iValue, double iCount, std::int64_t iUnitMSecs) {
  return MSecsToDateTime(DateTimeToMSecs(iValue) +
                         static_cast<std::int64_t>(std::llround(iCount * iUnitMSecs)));
}

}  // namespace

// The parameter order in a signature has to match that of its lambda, since the two are written
// separately. The plus before a lambda turns it into a plain function pointer, the form
// ScriptFunction is given throughout, so these lambdas can't capture anything.
void ScriptDeclareDateRoutines(TScriptDeclarations& iDeclarations) {
  TScriptDeclarations& d = iDeclarations;
  d.AddFunction(QStringLiteral("function Now: TDateTime;"), ScriptFunction(+[] { return Clock().Now(); }));
  // Date and Time each read the clock anew. A script that needs both halves of one moment has to
  // call Now once and split the value with DateOf and TimeOf, or midnight may fall between the two
  // reads.
  d.AddFunction(QStringLiteral("function Date: TDateTime;"),
                ScriptFunction(+[] { return DateOf(Clock().Now()); }));
  d.AddFunction(QStringLiteral("function Time: TDateTime;"),
                ScriptFunction(+[] { return TimeOf(Clock().Now()); }));
  d.AddFunction(
      QStringLiteral("function EncodeDate(Year, Month, Day: Word): TDateTime;"),
      ScriptFunction(+[](int iYear, int iMonth, int iDay) { return EncodeDate(iYear, iMonth, iDay); }));
  d.AddFunction(QStringLiteral("function EncodeTime(Hour, Min, Sec, MSec: Word): TDateTime;"),
                ScriptFunction(+[](int iHour, int iMinute, int iSecond, int iMSec) {
                  return EncodeTime(iHour, iMinute, iSecond, iMSec);
                }));
  // The var parameters of the signature arrive as int references, and the lambda returns its
  // results by assigning to them. The time fields that DecodeDateTime also fills are dropped here;
  // DecodeTime does the reverse.
  d.AddFunction(
      QStringLiteral("procedure DecodeDate(const DateTime: TDateTime; var Year, Month, Day: Word);"),
      ScriptFunction(+[](double iValue, int& oYear, int& oMonth, int& oDay) {
        const TDateTimeParts parts = DecodeDateTime(iValue);
        oYear = parts.Year;
        oMonth = parts.Month;
        oDay = parts.Day;
      }));
  d.AddFunction(
      QStringLiteral("procedure DecodeTime(const DateTime: TDateTime; var Hour, Min, Sec, MSec: Word);"),
      ScriptFunction(+[](double iValue, int& oHour, int& oMinute, int& oSecond, int& oMSec) {
        const TDateTimeParts parts = DecodeDateTime(iValue);
        oHour = parts.Hour;
        oMinute = parts.Minute;
        oSecond = parts.Second;
        oMSec = parts.Millisecond;
      }));
  // Sunday is 1, Saturday 7.
  d.AddFunction(QStringLiteral("function DayOfWeek(const DateTime: TDateTime): Word;"),
                ScriptFunction(+[](double iValue) {
                  const TDateTimeParts parts = DecodeDateTime(iValue);
                  // Qt counts Monday as 1 to Sunday as 7. The remainder turns Sunday into 0 and
                  // leaves the other days alone, and adding 1 then gives the script's numbering:
                  // Sunday 7 becomes 0 and then 1, Saturday 6 becomes 7.
                  return QDate(parts.Year, parts.Month, parts.Day).dayOfWeek() % 7 + 1;
                }));
  // The three ToStr routines are FormatDateTime with a fixed format: DateToStr(D) gives the same
  // text as FormatDateTime('ddddd', D). A change in FormatDateTimePlain therefore shows in all
  // four.
  d.AddFunction(
      QStringLiteral("function DateToStr(const DateTime: TDateTime): string;"),
      ScriptFunction(+[](double iValue) { return FormatDateTimePlain(QStringLiteral("ddddd"), iValue); }));
  d.AddFunction(
      QStringLiteral("function TimeToStr(const DateTime: TDateTime): string;"),
      ScriptFunction(+[](double iValue) { return FormatDateTimePlain(QStringLiteral("tt"), iValue); }));
  d.AddFunction(
      QStringLiteral("function DateTimeToStr(const DateTime: TDateTime): string;"),
      ScriptFunction(+[](double iValue) { return FormatDateTimePlain(QStringLiteral("c"), iValue); }));
  d.AddFunction(QStringLiteral("function FormatDateTime(const Format: string; DateTime: TDateTime): string;"),
                ScriptFunction(+[](const QString& iFormat, double iValue) {
                  return FormatDateTimePlain(iFormat, iValue);
                }));
  d.AddFunction(QStringLiteral("function DateOf(const AValue: TDateTime): TDateTime;"),
                ScriptFunction(+[](double iValue) { return DateOf(iValue); }));
  d.AddFunction(QStringLiteral("function TimeOf(const AValue: TDateTime): TDateTime;"),
                ScriptFunction(+[](double iValue) { return TimeOf(iValue); }));
  // The default count of 1 exists only in the signature text; the lambda itself takes both
  // arguments.
  d.AddFunction(
      QStringLiteral(
          "function IncDay(const AValue: TDateTime; const ANumberOfDays: Integer = 1): TDateTime;"),
      ScriptFunction(+[](double iValue, int iDays) { return ScriptIncBy(iValue, iDays, kMSecsPerDay); }));
  d.AddFunction(QStringLiteral(
                    "function IncHour(const AValue: TDateTime; const ANumberOfHours: Int64 = 1): TDateTime;"),
                ScriptFunction(+[](double iValue, std::int64_t iHours) {
                  // ScriptIncBy takes its count as a double, hence the cast. Whole counts up to
                  // 2^53 survive it unchanged.
                  return ScriptIncBy(iValue, static_cast<double>(iHours), 3'600'000);
                }));
  d.AddFunction(
      QStringLiteral(
          "function IncMinute(const AValue: TDateTime; const ANumberOfMinutes: Int64 = 1): TDateTime;"),
      ScriptFunction(+[](double iValue, std::int64_t iMinutes) {
        return ScriptIncBy(iValue, static_cast<double>(iMinutes), 60'000);
      }));
  d.AddFunction(
      QStringLiteral(
          "function IncSecond(const AValue: TDateTime; const ANumberOfSeconds: Int64 = 1): TDateTime;"),
      ScriptFunction(+[](double iValue, std::int64_t iSeconds) {
        return ScriptIncBy(iValue, static_cast<double>(iSeconds), 1'000);
      }));
  d.AddFunction(QStringLiteral("function YearOf(const AValue: TDateTime): Word;"),
                ScriptFunction(+[](double iValue) { return DecodeDateTime(iValue).Year; }));
  d.AddFunction(QStringLiteral("function MonthOf(const AValue: TDateTime): Word;"),
                ScriptFunction(+[](double iValue) { return DecodeDateTime(iValue).Month; }));
  d.AddFunction(QStringLiteral("function DayOf(const AValue: TDateTime): Word;"),
                ScriptFunction(+[](double iValue) { return DecodeDateTime(iValue).Day; }));
  d.AddFunction(QStringLiteral("function HourOf(const AValue: TDateTime): Word;"),
                ScriptFunction(+[](double iValue) { return DecodeDateTime(iValue).Hour; }));
  d.AddFunction(QStringLiteral("function MinuteOf(const AValue: TDateTime): Word;"),
                ScriptFunction(+[](double iValue) { return DecodeDateTime(iValue).Minute; }));
  d.AddFunction(QStringLiteral("function SecondOf(const AValue: TDateTime): Word;"),
                ScriptFunction(+[](double iValue) { return DecodeDateTime(iValue).Second; }));
  d.AddFunction(QStringLiteral("function MilliSecondOf(const AValue: TDateTime): Word;"),
                ScriptFunction(+[](double iValue) { return DecodeDateTime(iValue).Millisecond; }));
  d.AddFunction(QStringLiteral("function IsLeapYear(Year: Word): Boolean;"),
                ScriptFunction(+[](int iYear) { return QDate::isLeapYear(iYear); }));
  d.AddFunction(
      QStringLiteral("function DaysBetween(const ANow, AThen: TDateTime): Integer;"),
      ScriptFunction(+[](double iNow, double iThen) {
        // Counts full days of 24 hours that lie between the values, not changes of calendar date.
        // The division is done in floating point and the cast cuts off the rest, so 36 hours give
        // 1.5 and then 1. The order of the arguments doesn't matter.
        return static_cast<int>(std::fabs(DateTimeToMSecs(iNow) - DateTimeToMSecs(iThen)) / kMSecsPerDay);
      }));
  d.AddFunction(
      QStringLiteral("function SecondsBetween(const ANow, AThen: TDateTime): Int64;"),
      ScriptFunction(+[](double iNow, double iThen) {
        // Integer division drops the unfinished second, so a gap of 1'999 milliseconds counts as
        // 1.
        return static_cast<std::int64_t>(std::llabs(DateTimeToMSecs(iNow) - DateTimeToMSecs(iThen)) / 1000);
      }));
}
