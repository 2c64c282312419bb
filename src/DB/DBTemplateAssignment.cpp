/*
 * Keeps a table of templates by condition, weekday and hour, and answers which one applies to a
 * slot. Loading and saving convert the table to and from a document. A lookup first works out the
 * conditions that hold on the date, then tries them from the strongest down. Both steps rest on
 * the declaration order of the conditions, which serves as priority, as array index and as the
 * base for offsets.
 */
#include "DB/DBTemplateAssignment.h"

#include "Classes/Base/TimeText.h"
#include "Classes/Formats/IPersistentStorage.h"

#include <QDate>

#include <cmath>

namespace {

// The remainder of a division by a positive divisor, never negative.
int FloorMod(std::int64_t iValue, int iDivisor) {
  // C++ rounds division towards zero, so -1 % 4 is -1; adding the divisor and reducing again gives
  // 3.
  return static_cast<int>(((iValue % iDivisor) + iDivisor) % iDivisor);
}

std::int64_t FloorDiv(std::int64_t iValue, int iDivisor) {
  // Taking the remainder off first makes the division exact: -1 by 7 is (-1 - 6) / 7 = -1, where
  // plain division gives 0.
  return (iValue - FloorMod(iValue, iDivisor)) / iDivisor;
}

// Needs the conditions of one family declared next to each other in ascending order: tacWeek1of3
// plus 2 is tacWeek3of3. The offset is not checked, so callers keep it within the family.
TDBTemplateAssignmentCondition ConditionAfter(TDBTemplateAssignmentCondition iFirst, int iOffset) {
  return static_cast<TDBTemplateAssignmentCondition>(iFirst + iOffset);
}

}  // namespace

void LoadTemplateAssignment(const Ref<IPersistentArray>& iDocument, TAssignmentArray& oAssignment) {
  // Emptied first, so that hours the document does not mention keep nothing from an earlier load.
  oAssignment = {};
  for (int i = 0; i < iDocument->GetCount(); ++i) {
    const Ref<IPersistentStorage> element = iDocument->GetItem(i);
    if (element->GetType() != ptObject) continue;
    const Ref<IPersistentObject> entry = element->AsObject();
    // The fallbacks 0 and -1 lie outside the valid ranges, so an entry without a day or hour fails
    // the same check as one with a bad value.
    const std::int64_t day = entry->FindInteger(QStringLiteral("Day"), 0);
    const std::int64_t hour = entry->FindInteger(QStringLiteral("Hour"), -1);
    if (day < 1 || day > 7 || hour < 0 || hour > 23) continue;
    const TDBTemplateAssignmentCondition condition =
        TEnum<TDBTemplateAssignmentCondition>::FromKey(entry->FindString(QStringLiteral("Condition"), {}), tacDefault);
    // When two entries name the same condition, day and hour, the later one wins.
    oAssignment.At(condition, static_cast<int>(day), static_cast<int>(hour)) =
        entry->FindString(QStringLiteral("Template"), {});
  }
}

void SaveTemplateAssignment(const TAssignmentArray& iAssignment, Ref<IPersistentArray>& oDocument) {
  oDocument = CreatePersistentArray();
  for (int condition = 0; condition < TAssignmentArray::kConditions; ++condition)
    for (int day = 1; day <= 7; ++day)
      for (int hour = 0; hour < 24; ++hour) {
        const auto value = static_cast<TDBTemplateAssignmentCondition>(condition);
        const QString& templateID = iAssignment.At(value, day, hour);
        // Nothing is lost by leaving these out, because loading starts from an empty table.
        if (templateID.isEmpty()) continue;
        oDocument->AddObject()
            ->SetString(QStringLiteral("Condition"), TEnum<TDBTemplateAssignmentCondition>::ToKey(value))
            ->SetInteger(QStringLiteral("Day"), day)
            ->SetInteger(QStringLiteral("Hour"), hour)
            ->SetString(QStringLiteral("Template"), templateID);
      }
}

TDBTemplateAssignmentConditions GetAssignmentConditions(TDateTime iWeekReference, TDateTime iDate) {
  TDBTemplateAssignmentConditions result;
  result.Include(tacDefault);
  // The parity follows the week number, not a steady alternation: after a week 53 comes week 1,
  // two odd weeks in a row.
  result.Include(GetISOWeekNumber(iDate) % 2 == 0 ? tacEvenWeekNumber : tacOddWeekNumber);
  // Day 7 gives 6 / 7 = 0, the first; day 8 gives 1, the second; day 31 gives 30 / 7 = 4, the
  // fifth.
  result.Include(ConditionAfter(tacWeekday1, (DecodeDateTime(iDate).Day - 1) / 7));
  // Calendar days, so that the times of day of the two values do not move a date into another
  // week; floor division, so that the weeks before the reference continue the cycles backwards.
  const auto days = static_cast<std::int64_t>(std::llround(DateOf(iDate) - DateOf(iWeekReference)));
  // Weeks are blocks of seven days from the reference date, so they begin on its weekday. Ten days
  // after it is week 1, giving tacWeek2of2, tacWeek2of3 and tacWeek2of4.
  const std::int64_t week = FloorDiv(days, 7);
  result.Include(ConditionAfter(tacWeek1of2, FloorMod(week, 2)));
  result.Include(ConditionAfter(tacWeek1of3, FloorMod(week, 3)));
  result.Include(ConditionAfter(tacWeek1of4, FloorMod(week, 4)));
  return result;
}

QString GetAssignedTemplate(const TAssignmentArray& iAssignment, bool iSpecial, TDateTime iSlot,
                            TDateTime iWeekReference) {
  const TDateTimeParts parts = DecodeDateTime(iSlot);
  const int weekday = QDate(parts.Year, parts.Month, parts.Day).dayOfWeek();
  TDBTemplateAssignmentConditions conditions = GetAssignmentConditions(iWeekReference, DateOf(iSlot));
  // The date alone never brings in this condition; it comes from the caller's choice.
  if (iSpecial) conditions.Include(tacSpecial);
  for (int condition = tacSpecial; condition >= tacDefault; --condition) {
    const auto value = static_cast<TDBTemplateAssignmentCondition>(condition);
    if (!conditions.Contains(value)) continue;
    const QString& templateID = iAssignment.At(value, weekday, parts.Hour);
    // An empty cell does not end the search: a condition that holds but has no template for this
    // hour leaves the choice to the next weaker one.
    if (!templateID.isEmpty()) return templateID;
  }
  return {};
}
