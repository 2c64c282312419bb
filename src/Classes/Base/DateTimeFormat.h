#pragma once

#include "Classes/Base/TDateTime.h"

#include <QString>

// Formats a date-time by a pattern. Codes (letters in either case unless noted; text in single or
// double quotes is copied, an unterminated quote to the end):
//   d dd: day; ddd dddd: short / long day name; ddddd dddddd: short / long date format
//   m mm: month, or minutes directly after an hour code; mmm mmmm: short / long month name
//   yy yyyy: year; h hh: hour (12-hour clock with an am/pm code after it); n nn: minute
//   s ss: second; z zzz: milliseconds; t tt: short / long time format
//   c: short date and long time (time left out at exactly midnight)
//   am/pm a/p ampm: 12-hour marker; / and : the locale's date and time separators
//   e: ISO day of the week (1 Monday to 7 Sunday); f ff fff: day of the year
//   w ww: ISO week number; i iii iiii: ISO week-numbering year, ii its last two digits
//   u v (lower case only): tenths / hundredths of a second, replaced everywhere before the rest
// Names and formats follow the user's locale; the date-time is rounded to the millisecond first.
QString FormatDateTimeEx(const QString& iPattern, TDateTime iValue);

// As FormatDateTimeEx without the u/v step: a "u" or "v" is copied like any other letter that is
// no code. For templates whose patterns were written before tenths existed.
QString FormatDateTimePlain(const QString& iPattern, TDateTime iValue);

// As FormatDateTimePlain; a pattern ending in a sign and digits ("hh:nn+3600") shifts the value by
// that many seconds and formats with the part before the sign.
QString FormatDateTimeWithOffset(const QString& iPattern, TDateTime iValue);

// The user's short or long date and time formats as Qt format strings (time zone left out).
QString LocaleDateFormat(bool iLong);
QString LocaleTimeFormat(bool iLong);
// The user's short or long time format written in the codes above: what "t" or "tt" shows, spelled
// out ("hh:nn:ss" under German, "h:nn:ss ampm" under US English).
QString LocaleTimePattern(bool iLong);
