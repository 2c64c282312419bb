#pragma once

#include "Classes/Base/TDateTime.h"

#include <cstdint>

// A time line measured in real seconds and read on the local wall clock: sums of durations are
// taken in absolute time, so that two hours after 01:00 on the night the clocks go forward is
// 04:00 and two hours after 01:00 on the night they go back is 02:00 (the second one). Absolute
// times are seconds since 1970-01-01 UTC. Keeps the UTC offset of the span it looked up last, so
// that converting many nearby times reads the time-zone rules about once per daylight-saving
// change. One object per computation; not thread-safe.
class TLocalTimeAxis {
public:
  // Takes the time-zone rules as RefreshTimeZone (LocalTime.h) has them: a timing pass makes an axis
  // each, and reading the system's zone file at each cost a stat of it.
  TLocalTimeAxis();

  // A doubled local time is its first occurrence, a skipped one moves forward (LocalTime.h). Within
  // the span looked up last, or one looked up around it (and away from a doubled hour at its start),
  // without the C library's mktime.
  double ToSeconds(TDateTime iLocal);
  // To the nearest millisecond.
  TDateTime ToLocal(double iSeconds);
  // Real seconds from iFrom to iTo, both local times.
  double SecondsBetween(TDateTime iFrom, TDateTime iTo) { return ToSeconds(iTo) - ToSeconds(iFrom); }

private:
  // Finds the span of constant offset around iSecond (at most a day either way).
  void LookUp(std::int64_t iSecond);

  std::int64_t fFrom = 0;
  std::int64_t fTo = 0;
  int fOffset = 0;
  // How far the offset before fFrom exceeds fOffset: local times of the span's first seconds that
  // the span before already showed (clocks set back), whose first occurrence lies there.
  int fRepeatedAtStart = 0;
};
