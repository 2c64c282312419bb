#pragma once

#include "Classes/Base/TDateTime.h"

#include <QString>

#include <array>

inline TDateTime SecondsToDateTime(double iSeconds) {
  return iSeconds / kSecsPerDay;
}
inline double DateTimeToSeconds(TDateTime iValue) {
  return iValue * kSecsPerDay;
}
// The same day and hour, minutes and below set to zero.
TDateTime TruncateToHour(TDateTime iValue);
// ISO 8601 week number (1-53).
int GetISOWeekNumber(TDateTime iDate);

// Time values as stored in configuration and playlist files. The version 3.x compatibility mode
// (iCompat3x: the instance's goCompat3x option) writes and reads integer 100-nanosecond units;
// otherwise seconds with three decimals and ".".
QString TimeValueToText(bool iCompat3x, TTimeValue iSeconds);
QString FormatSecondsInvariant(TTimeValue iSeconds);
// Reads "[h:]m:ss[.zzz]", an integer (100-ns units in compatibility mode, seconds otherwise) or a
// decimal number with "." or ","; the default for anything else (an integer beyond 64 bits gives 0).
// Raises EIntOverflow for absurdly large hour or minute numbers and ERangeError for a decimal
// number beyond about 29,000 years ("1e300"). TimeValueToText raises ERangeError for such values.
TTimeValue TextToTimeValue(bool iCompat3x, const QString& iText, TTimeValue iDefault);

// ISO forms of database values, JSON documents and attributes ("2024-01-15T12:00:00", no
// milliseconds, no zone). With iEmptyForZero the value 0 gives empty text. The readers accept
// exactly that shape and a valid date and time, and give the default otherwise.
QString DateTimeToISO(TDateTime iValue, bool iEmptyForZero = false);
TDateTime ISOToDateTime(const QString& iText, TDateTime iDefault);
QString DateToISO(TDateTime iValue, bool iEmptyForZero = false);
TDateTime ISOToDate(const QString& iText, TDateTime iDefault);
QString TimeToISO(TDateTime iValue, bool iEmptyForZero = false);
TDateTime ISOToTime(const QString& iText, TDateTime iDefault);

// A fixed time of day as files and documents store it: "[-]hh:nn:ss" in every locale. The reader
// also takes the locale's forms, in which older files were written, and gives the default (negated
// after a "-") for empty text and text that neither form reads.
QString FixTimeToText(TDateTime iValue);
TDateTime TextToFixTime(const QString& iText, TDateTime iDefault);

// Time of day in the user's long time format, "-" in front of negative values, and back (the
// default, negated after a "-", for text that does not parse).
QString TimeToStrSigned(TDateTime iValue);
TDateTime StrToTimeSigned(const QString& iText, TDateTime iDefault);

// Seconds from "s[.f]", "m:s[.f]" or "h:m:s[.f]" (fraction cut or padded to milliseconds, only
// "." as separator); 0 for anything else.
TTimeValue ParseDuration(const QString& iText);
// The same; false (oSeconds untouched) for text in none of the three forms.
bool TryParseDuration(const QString& iText, TTimeValue& oSeconds);
// A duration by a date-time pattern (hours within a day; negative durations as their absolute
// value). A "!" in the pattern keeps that many trailing characters when iStrip removes leading
// "0", ":" and "."; without "!" iStrip removes leading zeros before digits.
QString FormatDuration(const QString& iPattern, bool iStrip, TTimeValue iSeconds);

// Validity per hour of the week: [day 0-6][hour 0-23].
using THourGrid = std::array<std::array<bool, 24>, 7>;
// 168 "1"/"0" characters, day 0 first; empty text when every cell equals the default.
QString HourGridToText(const THourGrid& iGrid, bool iDefault);
THourGrid TextToHourGrid(const QString& iText, bool iDefault);
