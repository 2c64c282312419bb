#pragma once

#include "Classes/Base/TDateTime.h"
#include "Classes/Formats/ByteSet.h"

#include <QString>

// The calendar pattern of an event, its range texts parsed: months 1-12, days 1-31, weekdays
// (1 Monday to 7 Sunday; 8 to 12 are accepted but never match), hours, minutes and seconds.
struct TEventSchedule {
  int Year = 0;
  TByteSet Months;
  TByteSet Days;
  TByteSet Weekdays;
  TByteSet Hours;
  TByteSet Minutes;
  TByteSet Seconds;

  // Each text parsed with TextToByteSet and cut to the field's allowed values; a single number
  // above 255 raises ERangeError.
  static TEventSchedule Parse(int iYear, const QString& iMonth, const QString& iDay, const QString& iWeekday,
                              const QString& iHour, const QString& iMinute, const QString& iSecond);
  bool HasEmptySet() const;
};

// No next execution.
inline constexpr TDateTime kNoEventExecution = -1;

// The first moment after the second of iNow (whole seconds) that the schedule matches and that
// exists as a local time: the hour skipped by a switch to summer time never matches, nor, with
// iSkipRepeatedHour, the hour repeated by the switch back. kNoEventExecution when a set is empty or
// no day within 36525 days of iNow's date matches.
TDateTime NextEventExecution(const TEventSchedule& iSchedule, TDateTime iNow, bool iSkipRepeatedHour);
