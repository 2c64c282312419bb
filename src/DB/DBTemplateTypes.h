#pragma once

#include "Classes/Formats/TEnum.h"
#include "Classes/Formats/TEnumSet.h"

// The enumerations of hour, music and transition templates.

// What the generator does with the items of one position.
#define TREVALON_TDBTemplateItemOption(V)                          \
  V(tioContainerIfMany, "Create a container if more than one item") \
  V(tioContainerAlways, "Always create a container")               \
  V(tioPreventFloat, "Prevent floating around this item")
TREVALON_ENUM(TDBTemplateItemOption, "tio", TREVALON_TDBTemplateItemOption)
using TDBTemplateItemOptions = TEnumSet<TDBTemplateItemOption>;

// What the template item editor offers for a position; keys are the full value names.
#define TREVALON_TDBTemplateItemCapability(V) \
  V(ticTiming)                                \
  V(ticOpenerCloser)
TREVALON_ENUM(TDBTemplateItemCapability, "", TREVALON_TDBTemplateItemCapability)
using TDBTemplateItemCapabilities = TEnumSet<TDBTemplateItemCapability>;

#define TREVALON_TDBTemplateOption(V) V(toAutoFloat, "Perform auto float after scheduling")
TREVALON_ENUM(TDBTemplateOption, "to", TREVALON_TDBTemplateOption)
using TDBTemplateOptions = TEnumSet<TDBTemplateOption>;

// The values an hour template's timing pass computes per position: its start in seconds from the
// start of the hour (-1 without a place), its length, and the gap that opens before it.
#define TREVALON_TDBTemplateItemDurationType(V) \
  V(tidtOffset)                                 \
  V(tidtDuration)                               \
  V(tidtUnderrun)
TREVALON_ENUM(TDBTemplateItemDurationType, "tidt", TREVALON_TDBTemplateItemDurationType)

// tisfFixedStart: the position belongs to a run that ends at a fixed-time position; tisfOverflow:
// it has no place in the hour.
#define TREVALON_TDBTemplateItemStatusFlag(V) \
  V(tisfFixedStart)                           \
  V(tisfInfinite)                             \
  V(tisfOverflow)
TREVALON_ENUM(TDBTemplateItemStatusFlag, "tisf", TREVALON_TDBTemplateItemStatusFlag)
using TDBTemplateItemStatusFlags = TEnumSet<TDBTemplateItemStatusFlag>;

#define TREVALON_TDBMusicSource(V)                                                 \
  V(msInternal, "Internal scheduler (use Folder Selection)")                       \
  V(msExternal, "External scheduler (import from file or external source)")        \
  V(msHybrid, "Hybrid (try import first, fallback to internal scheduler)")
TREVALON_ENUM(TDBMusicSource, "ms", TREVALON_TDBMusicSource)

#define TREVALON_TDBMusicBlockMode(V)                                                            \
  V(mbmRandom, "Randomly pick from the list of folders/items")                                   \
  V(mbmExact, "Use exact order")                                                                 \
  V(mbmExactRepeat, "Use exact order, repeat if necessary")                                      \
  V(mbmOrderRandom, "Maintain order, allow random selection")                                    \
  V(mbmOrderRandomRepeat, "Maintain order, allow random selection, repeat if necessary")
TREVALON_ENUM(TDBMusicBlockMode, "mbm", TREVALON_TDBMusicBlockMode)

#define TREVALON_TDBMusicBlockConfigItemMode(V) \
  V(imFolder, "Random item from folder")        \
  V(imSpecificItem, "Specific item")
TREVALON_ENUM(TDBMusicBlockConfigItemMode, "im", TREVALON_TDBMusicBlockConfigItemMode)
