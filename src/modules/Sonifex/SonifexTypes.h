#pragma once

#include "Classes/Formats/TEnum.h"

#include <iterator>

// The mixer channels an S0 reports.
constexpr int SONIFEX_CHANNEL_COUNT = 9;

// The events of an S0 channel that run a command.
#define TREVALON_TS0ChannelEvent(V)        \
  V(ceFaderStartOn, "Fader+Start on")      \
  V(ceFaderStartOff, "Fader+Start off")    \
  V(cePFLOn, "PFL on")                     \
  V(cePFLOff, "PFL off")                   \
  V(ceFaderOpen, "Fader open")             \
  V(ceFaderClose, "Fader close")           \
  V(ceStartButton, "Start button")
TREVALON_ENUM(TS0ChannelEvent, "ce", TREVALON_TS0ChannelEvent)

// Every value in order, for the loops over a channel's commands.
constexpr TS0ChannelEvent kS0ChannelEvents[] = {ceFaderStartOn, ceFaderStartOff, cePFLOn,      cePFLOff,
                                                ceFaderOpen,    ceFaderClose,    ceStartButton};
constexpr int kS0ChannelEventCount = int(std::size(kS0ChannelEvents));
