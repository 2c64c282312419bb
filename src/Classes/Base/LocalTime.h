#pragma once

#include "Classes/Base/TDateTime.h"

#include <cstdint>

// Local wall time against absolute time, by the C library's time-zone rules (TZ). At a
// daylight-saving change some local times do not exist (the hour skipped in spring) and some
// occur twice (the hour repeated in autumn).
enum TLocalTimeKind : int { ltkRegular, ltkNonexistent, ltkAmbiguous };

// Has the C library read the time-zone rules again: TZ as it is now, or the system's zone file as it
// was within the last second. Every function here calls it first.
void RefreshTimeZone();

TLocalTimeKind ClassifyLocalTime(TDateTime iLocal);
// Milliseconds since 1970-01-01 UTC of a local time. A doubled local time gives its first
// occurrence; a skipped one is read with the offset in force before the change, which lands it
// after the change (02:30 on a spring-forward night becomes 03:30).
std::int64_t LocalDateTimeToUnixMSecs(TDateTime iLocal);
TDateTime UnixMSecsToLocalDateTime(std::int64_t iUnixMSecs);
// The offset of local time from UTC in seconds at that instant.
int LocalUTCOffsetSeconds(std::int64_t iUnixMSecs);
