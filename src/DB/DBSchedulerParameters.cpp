/*
 * Works out the days, weekdays and hour slots of a scheduling period. Dates are day numbers whose
 * fraction is the time, so whole days come from rounding down.
 */
#include "DB/DBSchedulerParameters.h"

#include "DB/SlotTime.h"
#include "Classes/Base/TimeText.h"

#include <cmath>

TByteSet AllSchedulerHours() {
  TByteSet result;
  for (int hour = 0; hour < 24; ++hour) result.set(std::size_t(hour));
  return result;
}

int SchedulerWeekday(TDateTime iDate) {
  // Day 0 of the calendar was a Saturday.
  const long long day = static_cast<long long>(std::floor(iDate));
  // Gives 1 for Monday to 7 for Sunday: day 2 gives (2 + 5) % 7 + 1 = 1. The extra + 7 keeps days
  // before day 0 in range, so day -6 gives 7.
  return int(((day + 5) % 7 + 7) % 7) + 1;
}

void ApplyPeriodPreset(TDBSchedulerPeriodPreset iPreset, TDateTime iToday, TDateTime& ioFirstDay,
                       TDateTime& ioLastDay) {
  const TDateTime today = std::floor(iToday);
  // Both ends are inclusive, so a week ends six days after its first day. The custom preset leaves
  // the caller's dates untouched.
  switch (iPreset) {
    case sppCustom:
      return;
    case sppToday:
      ioFirstDay = ioLastDay = today;
      return;
    case sppTomorrow:
      ioFirstDay = ioLastDay = today + 1;
      return;
    case sppTodayOneWeek:
      ioFirstDay = today;
      ioLastDay = today + 6;
      return;
    case sppTomorrowOneWeek:
      ioFirstDay = today + 1;
      ioLastDay = today + 7;
      return;
    case sppNextMondayOneWeek:
      // The first Monday after today: a week later when today is a Monday.
      ioFirstDay = today + (8 - SchedulerWeekday(today));
      ioLastDay = ioFirstDay + 6;
      return;
  }
}

std::vector<TDateTime> SchedulerSlots(TDateTime iFirstDay, TDateTime iLastDay, const TByteSet& iHours) {
  std::vector<TDateTime> result;
  // Slots come in time order; a last day before the first gives none.
  for (TDateTime day = std::floor(iFirstDay); day <= std::floor(iLastDay); day += 1)
    for (int hour = 0; hour < 24; ++hour)
      if (iHours.test(std::size_t(hour))) result.push_back(SlotOf(day, hour));
  return result;
}

TDateTime SchedulerWeekReference(const QString& iConfigValue) {
  // 2 January 2017 was a Monday.
  return ISOToDate(iConfigValue, EncodeDate(2017, 1, 2));
}
