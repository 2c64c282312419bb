#include "Classes/Base/TLocalTimeAxis.h"

#include "Classes/Base/LocalTime.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace {

// Days from 1899-12-30 to 1970-01-01.
constexpr double kLocalAxisUnixEpochDays = 25569;
// How far a looked-up span reaches: no zone changes its offset twice within a day.
constexpr std::int64_t kLocalAxisSpanReach = 86400;

int LocalAxisOffsetAt(std::int64_t iSecond) {
  const std::time_t instant = static_cast<std::time_t>(iSecond);
  std::tm fields{};
  localtime_r(&instant, &fields);
  return static_cast<int>(fields.tm_gmtoff);
}

}  // namespace

TLocalTimeAxis::TLocalTimeAxis() { RefreshTimeZone(); }

double TLocalTimeAxis::ToSeconds(TDateTime iLocal) {
  // Local milliseconds since 1970 as the wall clock counts them, split into whole seconds and the
  // milliseconds that LocalDateTimeToUnixMSecs carries over unchanged.
  const std::int64_t localMSecs =
      DateTimeToMSecs(iLocal) - static_cast<std::int64_t>(kLocalAxisUnixEpochDays * kSecsPerDay) * 1000;
  std::int64_t localSecond = localMSecs / 1000;
  if (localMSecs % 1000 < 0) --localSecond;
  // Inside the span every local time names exactly one second, read with the span's offset.
  const auto inSpan = [&](std::int64_t& oSecond) {
    oSecond = localSecond - fOffset;
    return oSecond >= fFrom + fRepeatedAtStart && oSecond < fTo;
  };
  const auto atSecond = [&](std::int64_t iSecond) {
    return static_cast<double>(iSecond * 1000 + (localMSecs - localSecond * 1000)) / 1000.0;
  };
  std::int64_t second = 0;
  if (inSpan(second)) return atSecond(second);
  // The span around the instant read with the offset that the local time has as a UTC time lies
  // within hours of the right one and holds it unless a change is near; mktime, which the C
  // library makes search, only then.
  LookUp(localSecond - LocalAxisOffsetAt(localSecond));
  if (inSpan(second)) return atSecond(second);
  const std::int64_t unixMSecs = LocalDateTimeToUnixMSecs(iLocal);
  std::int64_t unixSecond = unixMSecs / 1000;
  if (unixMSecs % 1000 < 0) --unixSecond;
  LookUp(unixSecond);
  return static_cast<double>(unixMSecs) / 1000.0;
}

TDateTime TLocalTimeAxis::ToLocal(double iSeconds) {
  const auto second = static_cast<std::int64_t>(std::floor(iSeconds));
  if (second < fFrom || second >= fTo) LookUp(second);
  // Whole milliseconds, as every other date-time of the program is made.
  return MSecsToDateTime(std::llround((iSeconds + fOffset + kLocalAxisUnixEpochDays * kSecsPerDay) * 1000));
}

void TLocalTimeAxis::LookUp(std::int64_t iSecond) {
  fOffset = LocalAxisOffsetAt(iSecond);
  // The span ends at the first second whose offset differs (searched by halving), or a day away.
  std::int64_t same = iSecond, other = iSecond + kLocalAxisSpanReach;
  if (LocalAxisOffsetAt(other) == fOffset) {
    fTo = other;
  } else {
    while (other - same > 1) {
      const std::int64_t middle = same + (other - same) / 2;
      (LocalAxisOffsetAt(middle) == fOffset ? same : other) = middle;
    }
    fTo = other;
  }
  same = iSecond;
  other = iSecond - kLocalAxisSpanReach;
  if (LocalAxisOffsetAt(other) == fOffset) {
    fFrom = other;
  } else {
    while (same - other > 1) {
      const std::int64_t middle = other + (same - other) / 2;
      (LocalAxisOffsetAt(middle) == fOffset ? same : other) = middle;
    }
    fFrom = same;
  }
  // A change at fFrom or within the day before it (no zone changes twice a day).
  const int earlierOffset =
      std::max(LocalAxisOffsetAt(fFrom - 1), LocalAxisOffsetAt(fFrom - 1 - kLocalAxisSpanReach));
  fRepeatedAtStart = std::max(0, earlierOffset - fOffset);
}
