#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Formats/TEnum.h"
#include "Classes/Formats/TEnumSet.h"

#include <QString>

#include <array>

class IPersistentArray;

// The calendar conditions under which a template is assigned to an hour of the week, from the
// weakest to the strongest: a stronger condition that holds wins over a weaker one.
#define TREVALON_TDBTemplateAssignmentCondition(V) \
  V(tacDefault)                                    \
  V(tacEvenWeekNumber)                             \
  V(tacOddWeekNumber)                              \
  V(tacWeekday1)                                   \
  V(tacWeekday2)                                   \
  V(tacWeekday3)                                   \
  V(tacWeekday4)                                   \
  V(tacWeekday5)                                   \
  V(tacWeek1of2)                                   \
  V(tacWeek2of2)                                   \
  V(tacWeek1of3)                                   \
  V(tacWeek2of3)                                   \
  V(tacWeek3of3)                                   \
  V(tacWeek1of4)                                   \
  V(tacWeek2of4)                                   \
  V(tacWeek3of4)                                   \
  V(tacWeek4of4)                                   \
  V(tacSpecial)
TREVALON_ENUM(TDBTemplateAssignmentCondition, "tac", TREVALON_TDBTemplateAssignmentCondition)
using TDBTemplateAssignmentConditions = TEnumSet<TDBTemplateAssignmentCondition>;

// Template IDs (empty: none) by condition, weekday (1 Monday to 7 Sunday) and hour (0 to 23).
class TAssignmentArray {
public:
  static constexpr int kConditions = tacSpecial + 1;

  QString& At(TDBTemplateAssignmentCondition iCondition, int iWeekday, int iHour) {
    return fEntries[iCondition][iWeekday - 1][iHour];
  }
  const QString& At(TDBTemplateAssignmentCondition iCondition, int iWeekday, int iHour) const {
    return fEntries[iCondition][iWeekday - 1][iHour];
  }

private:
  std::array<std::array<std::array<QString, 24>, 7>, kConditions> fEntries;
};

// The assignment of an assignment document (objects with "Condition" key, "Day" 1 to 7, "Hour" 0
// to 23 and "Template"); an unknown or missing condition is Default, entries with another day or
// hour are skipped.
void LoadTemplateAssignment(const Ref<IPersistentArray>& iDocument, TAssignmentArray& oAssignment);
// Its document: one object per non-empty entry, by condition, day and hour.
void SaveTemplateAssignment(const TAssignmentArray& iAssignment, Ref<IPersistentArray>& oDocument);

// The conditions that hold on iDate: Default; even or odd ISO week number; the weekday of the
// month (days 1 to 7 the first, 29 to 31 the fifth); and the place of the date's week in the
// cycles of two, three and four weeks that start with the week of iWeekReference. Weeks before
// the reference count backwards through the cycles: the week before it is the last of each.
TDBTemplateAssignmentConditions GetAssignmentConditions(TDateTime iWeekReference, TDateTime iDate);

// The template of the slot's weekday and hour under the strongest condition that holds on its
// date and has one (Special counts only with iSpecial); empty when none has.
QString GetAssignedTemplate(const TAssignmentArray& iAssignment, bool iSpecial, TDateTime iSlot,
                            TDateTime iWeekReference);
