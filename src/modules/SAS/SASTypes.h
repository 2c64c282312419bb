#pragma once

#include "Classes/Formats/TEnum.h"
#include "Classes/Formats/TEnumSet.h"

#include <QString>

#include <cstdint>

// What a playlist player does with the console's PFL keys and fader stops.
#define TREVALON_TSASPlayerOption(V) \
  V(spoPFL, "Automatic PFL switch")  \
  V(spoUsePause, "Use PAUSE/STOP")
TREVALON_ENUM(TSASPlayerOption, "spo", TREVALON_TSASPlayerOption)
using TSASPlayerOptions = TEnumSet<TSASPlayerOption>;

// What the cartwall's on-air mode does on the console.
#define TREVALON_TSASCartwallOption(V)                              \
  V(scoFaderOn, "Open fader when cartwall goes ON")                 \
  V(scoChannelOn, "Turn channel on when cartwall goes ON (Studer)") \
  V(scoFaderOff, "Close fader when cartwall goes OFF")              \
  V(scoChannelOff, "Turn channel off when cartwall goes OFF (Studer)")
TREVALON_ENUM(TSASCartwallOption, "sco", TREVALON_TSASCartwallOption)
using TSASCartwallOptions = TEnumSet<TSASCartwallOption>;

// The console source bound to one playlist player.
struct TSASPlayerConfig {
  bool Enabled = false;
  // Empty: the player is not bound.
  QString SourceName;
  TSASPlayerOptions Options;
};

// What the console told about one of its faders.
struct TSASFaderInfo {
  // Empty: no source sits on the fader.
  QString SourceName;
  std::uint8_t Status = 0;
  std::int8_t Level = 0;
  std::int8_t ManualLevel = 0;
  std::int32_t LevelSum = 0;
  std::int8_t InputGain = 0;
  bool PFL = false;
};
