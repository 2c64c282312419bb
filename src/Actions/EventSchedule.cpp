/*
 * Finds the next moment at which a schedule of calendar fields is due. Parse turns the field texts
 * into sets of numbers, and NextEventExecution asks NextCalendarMatch for one candidate after
 * another until the local clock really shows that time. The calendar search knows nothing of clock
 * changes; those are judged only in the outer loop. The sets must not be empty when the search
 * starts, which NextEventExecution checks first.
 */
#include "Actions/EventSchedule.h"

#include "Classes/Base/LocalTime.h"

#include <QDate>

namespace {

TByteSet EventRangeAllowed(int iFirst, int iLast) {
  TByteSet result;
  for (int i = iFirst; i <= iLast; ++i) result.set(static_cast<std::size_t>(i));
  return result;
}

// The range check comes first because indexing the set does not check bounds itself.
bool EventSetHas(const TByteSet& iSet, int iValue) {
  return iValue >= 0 && iValue < 256 && iSet[static_cast<std::size_t>(iValue)];
}

// Days the search walks at most, about 100 years.
constexpr int kEventSearchDays = 36525;

struct TEventCandidate {
  TDateTimeParts Parts;
  int Weekday = 0;
};

TEventCandidate DecodeEventCandidate(TDateTime iValue) {
  TEventCandidate result;
  result.Parts = DecodeDateTime(iValue);
  result.Weekday = QDate(result.Parts.Year, result.Parts.Month, result.Parts.Day).dayOfWeek();
  return result;
}

// All fields must match together: Days {13} with Weekdays {5} means only Friday the 13th. A Year
// of zero or less matches any year.
bool EventDateMatches(const TEventSchedule& iSchedule, const TEventCandidate& iCandidate) {
  return EventSetHas(iSchedule.Days, iCandidate.Parts.Day) && EventSetHas(iSchedule.Months, iCandidate.Parts.Month) &&
         EventSetHas(iSchedule.Weekdays, iCandidate.Weekday) &&
         (iSchedule.Year <= 0 || iSchedule.Year == iCandidate.Parts.Year);
}

// The first matching moment after the candidate's second by the calendar alone; kNoEventExecution
// when no day up to iLastDay matches.
TDateTime NextCalendarMatch(const TEventSchedule& iSchedule, TDateTime iCandidate, TDateTime iLastDay) {
  const TEventCandidate candidate = DecodeEventCandidate(iCandidate);
  const TDateTimeParts& now = candidate.Parts;
  const bool dateMatches = EventDateMatches(iSchedule, candidate);
  const TDateTime day = EncodeDate(now.Year, now.Month, now.Day);
  const int firstSecond = ByteSetFirst(iSchedule.Seconds);
  const int firstMinute = ByteSetFirst(iSchedule.Minutes);
  // Tries the smallest step first: a later second, then minute, then hour, then day, resetting the
  // finer fields to their first values. With hour 8, minutes {0, 30} and second 0, 08:10:05 gives
  // 08:30:00, and 08:30:00 gives 08:00:00 on the next matching day.
  if (dateMatches && EventSetHas(iSchedule.Hours, now.Hour)) {
    if (EventSetHas(iSchedule.Minutes, now.Minute) && ByteSetLast(iSchedule.Seconds) > now.Second)
      return day + EncodeTime(now.Hour, now.Minute, ByteSetNext(iSchedule.Seconds, now.Second + 1));
    if (ByteSetLast(iSchedule.Minutes) > now.Minute)
      return day + EncodeTime(now.Hour, ByteSetNext(iSchedule.Minutes, now.Minute + 1), firstSecond);
  }
  if (dateMatches && ByteSetLast(iSchedule.Hours) > now.Hour)
    return day + EncodeTime(ByteSetNext(iSchedule.Hours, now.Hour + 1), firstMinute, firstSecond);
  for (TDateTime next = day + 1; next <= iLastDay; next += 1)
    if (EventDateMatches(iSchedule, DecodeEventCandidate(next)))
      return next + EncodeTime(ByteSetFirst(iSchedule.Hours), firstMinute, firstSecond);
  return kNoEventExecution;
}

}  // namespace

TEventSchedule TEventSchedule::Parse(int iYear, const QString& iMonth, const QString& iDay, const QString& iWeekday,
                                     const QString& iHour, const QString& iMinute, const QString& iSecond) {
  TEventSchedule result;
  result.Year = iYear;
  result.Months = TextToByteSet(iMonth, EventRangeAllowed(1, 12));
  result.Days = TextToByteSet(iDay, EventRangeAllowed(1, 31));
  result.Weekdays = TextToByteSet(iWeekday, EventRangeAllowed(1, 12));
  result.Hours = TextToByteSet(iHour, EventRangeAllowed(0, 23));
  result.Minutes = TextToByteSet(iMinute, EventRangeAllowed(0, 59));
  result.Seconds = TextToByteSet(iSecond, EventRangeAllowed(0, 59));
  return result;
}

// Year is left out because it has no set.
bool TEventSchedule::HasEmptySet() const {
  return Months.none() || Days.none() || Weekdays.none() || Hours.none() || Minutes.none() || Seconds.none();
}

TDateTime NextEventExecution(const TEventSchedule& iSchedule, TDateTime iNow, bool iSkipRepeatedHour) {
  if (iSchedule.HasEmptySet()) return kNoEventExecution;
  // Fixed from iNow, not from the candidate, so that retries cannot push the limit on and the loop
  // ends.
  const TDateTime lastDay = DateOf(iNow) + kEventSearchDays;
  TDateTime candidate = iNow;
  for (;;) {
    const TDateTime next = NextCalendarMatch(iSchedule, candidate, lastDay);
    if (next == kNoEventExecution) return next;
    const TLocalTimeKind kind = ClassifyLocalTime(next);
    // A daily 02:30 that the spring change skips moves to 02:30 the next day. A time that occurs
    // twice is passed over only on request.
    if (kind != ltkNonexistent && !(iSkipRepeatedHour && kind == ltkAmbiguous)) return next;
    candidate = next + kOneSecond;
  }
}
