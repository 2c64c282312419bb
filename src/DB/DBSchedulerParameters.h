#pragma once

#include "DB/DBTemplateAssignment.h"
#include "Classes/Base/Ref.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Formats/ByteSet.h"
#include "Classes/Formats/TEnum.h"
#include "Classes/Formats/TEnumSet.h"

#include <QString>

#include <array>
#include <utility>
#include <vector>

class IPlaylist;

// What a Mini Scheduler run over a period is given: the period presets, the run options, and the
// slots of a period.

#define TREVALON_TDBSchedulerPeriodPreset(V)                   \
  V(sppCustom, "Custom")                                       \
  V(sppToday, "Today")                                         \
  V(sppTomorrow, "Tomorrow")                                   \
  V(sppTodayOneWeek, "One week, from today")                   \
  V(sppTomorrowOneWeek, "One week, from tomorrow")             \
  V(sppNextMondayOneWeek, "One week, from next Monday")
TREVALON_ENUM(TDBSchedulerPeriodPreset, "spp", TREVALON_TDBSchedulerPeriodPreset)
using TDBSchedulerPeriodPresets = TEnumSet<TDBSchedulerPeriodPreset>;

#define TREVALON_TDBSchedulerRuntimeOption(V)                                                \
  V(dbsroPreview, "Preview playlists before saving")                                         \
  V(dbsroOverwritePrompt, "Prompt before overwriting existing playlists")                    \
  V(dbsroSpecialAssignment, "Use \"Special\" template assignment for all days")              \
  V(dbsroAdjustAssignment, "Adjust template assigment before scheduling")                    \
  V(dbsroDebugLog, "Generate debug log file")
TREVALON_ENUM(TDBSchedulerRuntimeOption, "dbsro", TREVALON_TDBSchedulerRuntimeOption)
using TDBSchedulerRuntimeOptions = TEnumSet<TDBSchedulerRuntimeOption>;

// A run over a period: the days FirstDay to LastDay (dates, LastDay never before FirstDay), the
// hours 0 to 23 to fill of each, and the options.
struct TDBSchedulerParameters {
  TDateTime FirstDay = 0;
  TDateTime LastDay = 0;
  TByteSet Hours;
  TDBSchedulerRuntimeOptions Options;
};

// The kinds of template a slot is generated from, in the order hour, music, transitions.
inline constexpr int kSlotTemplateKinds = 3;

// One slot of a run: a whole hour and its hour, music and transition template IDs (empty: none).
struct TDBSlotAssignment {
  TDateTime Slot = 0;
  std::array<QString, kSlotTemplateKinds> Templates;
};

// The playlists a run made, with their slots, in time order.
using TDBSlotPlaylists = std::vector<std::pair<TDateTime, Ref<IPlaylist>>>;

// The hours 0 to 23.
TByteSet AllSchedulerHours();
// The ISO weekday of the date, 1 (Monday) to 7.
int SchedulerWeekday(TDateTime iDate);
// The first and last day a preset gives as of iToday; sppCustom changes neither.
void ApplyPeriodPreset(TDBSchedulerPeriodPreset iPreset, TDateTime iToday, TDateTime& ioFirstDay,
                       TDateTime& ioLastDay);
// Every hour of every day from the first to the last (inclusive) that is in iHours, in time order.
// Dates and hours are counted, not hours of elapsed time: a day with a clock change still gives
// each of its hours once.
std::vector<TDateTime> SchedulerSlots(TDateTime iFirstDay, TDateTime iLastDay, const TByteSet& iHours);
// The week the assignment cycles count from: the database's "WeekReference" (yyyy-mm-dd), else
// 2017-01-02.
TDateTime SchedulerWeekReference(const QString& iConfigValue);
