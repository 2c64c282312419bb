#include "Playlist/PlaylistTimeOfDay.h"

#include <cmath>

namespace {

double FractionOf(double iValue) {
  return iValue - std::trunc(iValue);
}

// To the nearest millisecond, as every other date-time of the program is made.
TDateTime WholeMilliseconds(TDateTime iValue) {
  return MSecsToDateTime(DateTimeToMSecs(iValue));
}

}  // namespace

TDateTime NearestTimeOfDay(TDateTime iReference, TDateTime iTimeOfDay) {
  const TDateTime candidate = std::trunc(iReference) + iTimeOfDay;
  // How far the time of day lies ahead of the reference's, as a part of a day.
  const double ahead = FractionOf(1 + iTimeOfDay - FractionOf(iReference));
  if (ahead > 0.5) return WholeMilliseconds(candidate > iReference ? candidate - 1 : candidate);
  return WholeMilliseconds(candidate < iReference ? candidate + 1 : candidate);
}

TDateTime NearestMinuteOfHour(TDateTime iReference, TDateTime iFixTime) {
  const double minutes = FractionOf(iFixTime * 24) / 24;
  const double referenceMinutes = FractionOf(iReference * 24) / 24;
  const TDateTime candidate = WholeMilliseconds(std::trunc(iReference * 24) / 24 + minutes);
  // How far the minute lies ahead of the reference's within the hour. (Taken modulo a day, a minute
  // just behind the reference's would always count as behind, even 59 minutes behind.)
  double ahead = minutes - referenceMinutes;
  if (ahead < 0) ahead += kOneHour;
  if (ahead > kOneHour / 2) return WholeMilliseconds(candidate > iReference ? candidate - kOneHour : candidate);
  return WholeMilliseconds(candidate < iReference ? candidate + kOneHour : candidate);
}
