/*
 * Converts between day-count doubles, millisecond counts, calendar fields and Qt date-times.
 * Decoding first turns the double into whole milliseconds through DateTimeToMSecs, which checks
 * the range and rounds once; the fields are then cut from that integer. Encoding rests on the Try
 * functions, which the raising forms wrap. Before the epoch a double's fraction runs opposite to
 * its sign, so the code splits or joins day and time separately there.
 */
#include "Classes/Base/TDateTime.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/EConvertError.h"
#include "Classes/Base/ERangeError.h"
#include "Classes/Base/LocalTime.h"
#include "Classes/Base/Translate.h"

#include <QDate>

#include <cmath>

namespace {

// 1899-12-30, as a constant: the date functions are also called from other files' static
// initialisers, which may run before a QDate built at run time would be.
constexpr QDate kDateTimeEpoch = QDate::fromJulianDay(2415019);

}  // namespace

std::int64_t DateTimeToMSecs(TDateTime iValue) {
  // Written as a negated test so that not-a-number, which fails both comparisons, is refused too.
  if (!(iValue > kMinDateTime && iValue < kMaxDateTime))
    throw ERangeError(FormatText(Translate("Date and time out of range: %.17g"), {iValue}));
  const double days = std::trunc(iValue);
  const double fraction = std::fabs(iValue - days);
  // The time is added even to a negative day: -1.25 gives -86,400,000 + 21,600,000 = -64,800,000.
  return static_cast<std::int64_t>(days) * kMSecsPerDay +
         std::llround(fraction * static_cast<double>(kMSecsPerDay));
}

TDateTime MSecsToDateTime(std::int64_t iMSecs) {
  std::int64_t days = iMSecs / kMSecsPerDay;
  std::int64_t time = iMSecs % kMSecsPerDay;
  // Division truncates towards zero, so a negative remainder borrows a day: -64,800,000 becomes
  // day -1 and 21,600,000, which is returned as -1.25.
  if (time < 0) {
    --days;
    time += kMSecsPerDay;
  }
  const double fraction = static_cast<double>(time) / static_cast<double>(kMSecsPerDay);
  return days < 0 ? static_cast<double>(days) - fraction : static_cast<double>(days) + fraction;
}

bool TryEncodeDate(int iYear, int iMonth, int iDay, TDateTime& oValue) {
  if (iYear < 1 || iYear > 9999 || !QDate::isValid(iYear, iMonth, iDay)) return false;
  oValue = static_cast<double>(kDateTimeEpoch.daysTo(QDate(iYear, iMonth, iDay)));
  return true;
}

bool TryEncodeTime(int iHour, int iMinute, int iSecond, int iMillisecond, TDateTime& oValue) {
  if (iHour < 0 || iHour > 23 || iMinute < 0 || iMinute > 59 || iSecond < 0 || iSecond > 59 ||
      iMillisecond < 0 || iMillisecond > 999)
    return false;
  // The largest sum is 86,399,999, which fits an int and keeps the result below 1.
  oValue = static_cast<double>(((iHour * 60 + iMinute) * 60 + iSecond) * 1000 + iMillisecond) /
           static_cast<double>(kMSecsPerDay);
  return true;
}

bool TryEncodeDateTime(const TDateTimeParts& iParts, TDateTime& oValue) {
  // Both parts go into locals first, so a valid date with an invalid time leaves oValue untouched.
  TDateTime date = 0;
  TDateTime time = 0;
  if (!TryEncodeDate(iParts.Year, iParts.Month, iParts.Day, date) ||
      !TryEncodeTime(iParts.Hour, iParts.Minute, iParts.Second, iParts.Millisecond, time))
    return false;
  oValue = date < 0 ? date - time : date + time;
  return true;
}

TDateTime EncodeDate(int iYear, int iMonth, int iDay) {
  TDateTime result = 0;
  if (!TryEncodeDate(iYear, iMonth, iDay, result))
    throw EConvertError(Translate("Invalid argument to date encode"));
  return result;
}

TDateTime EncodeTime(int iHour, int iMinute, int iSecond, int iMillisecond) {
  TDateTime result = 0;
  if (!TryEncodeTime(iHour, iMinute, iSecond, iMillisecond, result))
    throw EConvertError(Translate("Invalid argument to time encode"));
  return result;
}

TDateTime EncodeDateTime(int iYear, int iMonth, int iDay, int iHour, int iMinute, int iSecond,
                         int iMillisecond) {
  TDateTime result = 0;
  if (!TryEncodeDateTime({iYear, iMonth, iDay, iHour, iMinute, iSecond, iMillisecond}, result))
    throw EConvertError(Translate("Invalid argument to date encode"));
  return result;
}

TDateTimeParts DecodeDateTime(TDateTime iValue) {
  // Rounding before the split lets a time just short of midnight carry into the next day instead
  // of giving hour 24.
  const std::int64_t msecs = DateTimeToMSecs(iValue);
  std::int64_t days = msecs / kMSecsPerDay;
  std::int64_t time = msecs % kMSecsPerDay;
  if (time < 0) {
    --days;
    time += kMSecsPerDay;
  }
  const QDate date = kDateTimeEpoch.addDays(days);
  TDateTimeParts parts;
  parts.Year = date.year();
  parts.Month = date.month();
  parts.Day = date.day();
  parts.Hour = static_cast<int>(time / 3'600'000);
  parts.Minute = static_cast<int>(time / 60'000 % 60);
  parts.Second = static_cast<int>(time / 1000 % 60);
  parts.Millisecond = static_cast<int>(time % 1000);
  return parts;
}

TDateTime DateOf(TDateTime iValue) {
  return std::trunc(iValue);
}

TDateTime TimeOf(TDateTime iValue) {
  // The absolute value makes -1.25 yield 0.25, which is 06:00.
  return std::fabs(iValue - std::trunc(iValue));
}

QDateTime DateTimeToQDateTime(TDateTime iValue) {
  return QDateTime::fromMSecsSinceEpoch(LocalDateTimeToUnixMSecs(iValue));
}

TDateTime QDateTimeToDateTime(const QDateTime& iValue) {
  // This 0 equals midnight on 1899-12-30, so callers cannot tell the two apart.
  if (!iValue.isValid()) return 0;
  return UnixMSecsToLocalDateTime(iValue.toMSecsSinceEpoch());
}
