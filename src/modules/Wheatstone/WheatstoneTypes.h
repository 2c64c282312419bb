#pragma once

#include "Classes/Formats/TEnum.h"

#include <QString>

#include <array>
#include <iterator>

// The console inputs a WheatNet-IP mixer remote listens to, and the SLIO ports of a BLADE.
constexpr int WHEATSTONE_MAX_INPUT = 64;
constexpr int WHEATSTONE_MAX_SLIO = 192;

// The switches of a mixer input whose changes run a command.
#define TREVALON_TWheatstoneInputCommand(V) \
  V(icChannelOn, "Channel On")              \
  V(icChannelOff, "Channel Off")            \
  V(icCueOn, "CUE On")                      \
  V(icCueOff, "CUE Off")
TREVALON_ENUM(TWheatstoneInputCommand, "ic", TREVALON_TWheatstoneInputCommand)

// Every value in order, for the loops over a mixer input's commands.
constexpr TWheatstoneInputCommand kWheatstoneInputCommands[] = {icChannelOn, icChannelOff, icCueOn, icCueOff};
constexpr int kWheatstoneInputCommandCount = int(std::size(kWheatstoneInputCommands));

// The command texts of a mixer remote: [input - 1][command]; empty means no command.
using TWheatstoneInputCommandConfig =
    std::array<std::array<QString, kWheatstoneInputCommandCount>, WHEATSTONE_MAX_INPUT>;
