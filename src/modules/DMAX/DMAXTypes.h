#pragma once

#include "Classes/Formats/TEnum.h"
#include "Classes/Formats/TEnumSet.h"

#include <iterator>

// The channels whose commands are configured and stored, and the console's faders.
constexpr int DMAX_INPUT_MIN = 1;
constexpr int DMAX_INPUT_MAX = 32;
constexpr int DMAX_FADER_COUNT = 12;
// The channels a command can be kept for (a channel is a byte on the wire).
constexpr int DMAX_CHANNEL_LAST = 255;
// The OPT keys whose states are kept; the console's mask reaches the first 16 only.
constexpr int DMAX_OPT_COUNT = 32;

// The keys of the console whose changes run a command.
#define TREVALON_TDMAXKey(V) \
  V(dkFader)                 \
  V(dkPFL)                   \
  V(dkNext)                  \
  V(dkOPT)
TREVALON_ENUM(TDMAXKey, "dk", TREVALON_TDMAXKey)
using TDMAXKeys = TEnumSet<TDMAXKey>;

// Every key in order, for the loops over a channel's commands.
constexpr TDMAXKey kDMAXKeys[] = {dkFader, dkPFL, dkNext, dkOPT};
constexpr int kDMAXKeyCount = int(std::size(kDMAXKeys));
