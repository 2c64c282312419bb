#include "Classes/Base/LocalTime.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <optional>

namespace {

// Days from 1899-12-30 to 1970-01-01.
constexpr std::int64_t kUnixEpochDays = 25569;

std::tm LocalFieldsOf(TDateTime iLocal) {
  const TDateTimeParts parts = DecodeDateTime(iLocal);
  std::tm fields{};
  fields.tm_year = parts.Year - 1900;
  fields.tm_mon = parts.Month - 1;
  fields.tm_mday = parts.Day;
  fields.tm_hour = parts.Hour;
  fields.tm_min = parts.Minute;
  fields.tm_sec = parts.Second;
  return fields;
}

// The instant at which the local fields show iLocal when read with the given daylight-saving flag,
// if reading them back gives the same fields.
std::optional<std::time_t> LocalInstantWithDST(TDateTime iLocal, int iIsDST) {
  std::tm fields = LocalFieldsOf(iLocal);
  fields.tm_isdst = iIsDST;
  const std::time_t instant = std::mktime(&fields);
  std::tm back{};
  if (instant == -1 || !localtime_r(&instant, &back)) return std::nullopt;
  const std::tm wanted = LocalFieldsOf(iLocal);
  if (back.tm_year != wanted.tm_year || back.tm_mon != wanted.tm_mon || back.tm_mday != wanted.tm_mday ||
      back.tm_hour != wanted.tm_hour || back.tm_min != wanted.tm_min || back.tm_sec != wanted.tm_sec)
    return std::nullopt;
  return instant;
}

std::int64_t LocalMillisecondsOf(TDateTime iLocal) {
  return DecodeDateTime(iLocal).Millisecond;
}

}  // namespace

// Without TZ the C library reads the system's zone file again at every tzset (a stat of
// /etc/localtime, several microseconds, a tenth of a cache lookup that reads the time), so then it
// is done at most once a second, and at once when TZ was set at the last call: a new zone file is
// taken up within a second. With TZ set it is cheap (the library compares the text with the one it
// read) and done every time.
void RefreshTimeZone() {
  static std::mutex lock;
  static bool refreshedWithoutZone = false;
  static std::chrono::steady_clock::time_point refreshedAt;
  const std::lock_guard guard(lock);
  const auto now = std::chrono::steady_clock::now();
  const bool withoutZone = std::getenv("TZ") == nullptr;
  if (withoutZone && refreshedWithoutZone && now - refreshedAt < std::chrono::seconds(1)) return;
  tzset();
  refreshedWithoutZone = withoutZone;
  refreshedAt = now;
}

TLocalTimeKind ClassifyLocalTime(TDateTime iLocal) {
  RefreshTimeZone();
  const auto standard = LocalInstantWithDST(iLocal, 0);
  const auto summer = LocalInstantWithDST(iLocal, 1);
  if (!standard && !summer) return ltkNonexistent;
  if (standard && summer && *standard != *summer) return ltkAmbiguous;
  return ltkRegular;
}

std::int64_t LocalDateTimeToUnixMSecs(TDateTime iLocal) {
  RefreshTimeZone();
  const auto standard = LocalInstantWithDST(iLocal, 0);
  const auto summer = LocalInstantWithDST(iLocal, 1);
  std::time_t instant = 0;
  if (standard && summer) {
    instant = std::min(*standard, *summer);
  } else if (standard || summer) {
    instant = standard ? *standard : *summer;
  } else {
    // Skipped: let mktime normalise with the flag of the time before the change.
    std::tm fields = LocalFieldsOf(iLocal);
    fields.tm_isdst = -1;
    std::tm before = LocalFieldsOf(iLocal - 1.0 / 12);
    before.tm_isdst = -1;
    std::mktime(&before);
    fields.tm_isdst = before.tm_isdst;
    instant = std::mktime(&fields);
  }
  return static_cast<std::int64_t>(instant) * 1000 + LocalMillisecondsOf(iLocal);
}

TDateTime UnixMSecsToLocalDateTime(std::int64_t iUnixMSecs) {
  RefreshTimeZone();
  std::int64_t seconds = iUnixMSecs / 1000;
  std::int64_t milliseconds = iUnixMSecs % 1000;
  if (milliseconds < 0) {
    --seconds;
    milliseconds += 1000;
  }
  const std::time_t instant = static_cast<std::time_t>(seconds);
  std::tm fields{};
  localtime_r(&instant, &fields);
  const std::int64_t localSeconds = seconds + fields.tm_gmtoff;
  return MSecsToDateTime((localSeconds + kUnixEpochDays * 86400) * 1000 + milliseconds);
}

int LocalUTCOffsetSeconds(std::int64_t iUnixMSecs) {
  RefreshTimeZone();
  const std::time_t instant = static_cast<std::time_t>(iUnixMSecs / 1000);
  std::tm fields{};
  localtime_r(&instant, &fields);
  return static_cast<int>(fields.tm_gmtoff);
}
