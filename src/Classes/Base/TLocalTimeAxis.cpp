#include "Classes/Base/TLocalTimeAxis.h"

#include "Classes/Base/LocalTime.h"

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

TLocalTimeAxis::TLocalTimeAxis() { tzset(); }

double TLocalTimeAxis::ToSeconds(TDateTime iLocal) {
  return static_cast<double>(LocalDateTimeToUnixMSecs(iLocal)) / 1000.0;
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
}
