#pragma once

#include <QDateTime>

#include <cstdint>

// A point in time: whole days since 1899-12-30 plus the time of day as the fraction, in local wall
// time. Dates before the epoch are negative and keep their time of day as a positive fraction
// (-1.25 is 1899-12-29 06:00).
using TDateTime = double;

// A position or duration of audio in seconds.
using TTimeValue = double;

inline constexpr std::int64_t kMSecsPerDay = 86'400'000;
inline constexpr double kSecsPerDay = 86'400.0;
inline constexpr TDateTime kOneHour = 1.0 / 24;
inline constexpr TDateTime kOneMinute = 1.0 / (24 * 60);
inline constexpr TDateTime kOneSecond = 1.0 / kSecsPerDay;
inline constexpr TDateTime kOneMillisecond = 1.0 / kMSecsPerDay;

// The fields of a date-time, milliseconds rounded to the nearest.
struct TDateTimeParts {
  int Year = 1899;
  int Month = 12;
  int Day = 30;
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
  int Millisecond = 0;
};

// The open range of date-times from 0001-01-01 00:00 to 9999-12-31 24:00 (negative days keep their
// time of day as a positive fraction, so -693593.5 is 0001-01-01 12:00).
inline constexpr TDateTime kMinDateTime = -693594.0;
inline constexpr TDateTime kMaxDateTime = 2958466.0;

// The date-time as milliseconds since 1899-12-30 00:00 (rounded), and back. A date-time outside
// years 1 to 9999 and not-a-number raise ERangeError in DateTimeToMSecs and all that decode
// through it (DecodeDateTime, the formatting routines).
std::int64_t DateTimeToMSecs(TDateTime iValue);
TDateTime MSecsToDateTime(std::int64_t iMSecs);

// False (and oValue untouched) when the fields do not form a valid date or time of day.
bool TryEncodeDate(int iYear, int iMonth, int iDay, TDateTime& oValue);
bool TryEncodeTime(int iHour, int iMinute, int iSecond, int iMillisecond, TDateTime& oValue);
bool TryEncodeDateTime(const TDateTimeParts& iParts, TDateTime& oValue);
// As the Try forms; invalid fields raise EConvertError.
TDateTime EncodeDate(int iYear, int iMonth, int iDay);
TDateTime EncodeTime(int iHour, int iMinute, int iSecond, int iMillisecond = 0);
TDateTime EncodeDateTime(int iYear, int iMonth, int iDay, int iHour = 0, int iMinute = 0, int iSecond = 0,
                         int iMillisecond = 0);
TDateTimeParts DecodeDateTime(TDateTime iValue);

// The day (time of day dropped) and the time of day (date dropped).
TDateTime DateOf(TDateTime iValue);
TDateTime TimeOf(TDateTime iValue);

// Local wall time to and from Qt, by the C library's time-zone rules (see LocalTime.h): a local time
// skipped at a daylight-saving change moves forward, a doubled one is its first occurrence; an
// invalid QDateTime gives 0.
QDateTime DateTimeToQDateTime(TDateTime iValue);
TDateTime QDateTimeToDateTime(const QDateTime& iValue);
