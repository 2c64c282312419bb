#pragma once

#include "Classes/Base/TDateTime.h"

#include <cmath>

// Hour slots of stored playlists. A slot is a local date plus a whole hour; slots step by date and
// hour, never by seconds of local time, so a day with a clock change still has 24 slots.

// The value rounded to its whole hour: day arithmetic must not leave a slot a hair before its hour.
inline TDateTime SlotWholeHour(TDateTime iValue) { return std::round(iValue * 24) / 24; }

// The slot's hour of the day, 0 to 23.
inline int SlotHourOf(TDateTime iSlot) {
  const TDateTime slot = SlotWholeHour(iSlot);
  return int(std::lround((slot - std::floor(slot)) * 24)) % 24;
}

// The hour of the day; hour 0 is the day itself.
inline TDateTime SlotOf(TDateTime iDay, int iHour) { return SlotWholeHour(std::floor(iDay) + iHour * kOneHour); }

inline TDateTime SlotAddHours(TDateTime iSlot, int iHours) {
  const long long hours = std::llround(SlotWholeHour(iSlot) * 24) + iHours;
  const long long day = hours >= 0 ? hours / 24 : -((-hours + 23) / 24);
  return SlotOf(TDateTime(day), int(hours - day * 24));
}
