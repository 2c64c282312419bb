#pragma once

#include "Classes/Formats/TEnum.h"
#include "Classes/Formats/TEnumSet.h"

#include <array>
#include <cstdint>

// The types of the DHD console remote: console types and links, player, cartwall, cart player,
// voice-tracking and global-state settings. Stored keys are the value names without the prefix.

#define TREVALON_TDHDConsoleType(V)                          \
  V(ctRM3200D, "RM3200D")                                    \
  V(ctFirmware5, "Firmware 5.x.xx (RM4200D with RM420-850)") \
  V(ctFirmware6, "Firmware 6.x.xx")                          \
  V(ctFirmware70, "Firmware 7.0.xx")                         \
  V(ctFirmware71, "Firmware 7.1.xx")                         \
  V(ctFirmware72, "Firmware 7.2.xx or newer")
TREVALON_ENUM(TDHDConsoleType, "ct", TREVALON_TDHDConsoleType)
using TDHDConsoleTypes = TEnumSet<TDHDConsoleType>;

#define TREVALON_TCommunicationMode(V) V(cmSerial, "Serial") V(cmTCP, "TCP")
TREVALON_ENUM(TCommunicationMode, "cm", TREVALON_TCommunicationMode)

#define TREVALON_TDHDPlayerOption(V)                             \
  V(dpoPFL, "Automatic PFL switch")                              \
  V(dpoUsePause, "Use PAUSE/STOP")                               \
  V(dpoPausedChannelOn, "Keep channel on when player is paused") \
  V(dpoDisableChannelOnOff, "Disable channel on/off switching")  \
  V(dpoChannelLabel, "Set channel label to item title")
TREVALON_ENUM(TDHDPlayerOption, "dpo", TREVALON_TDHDPlayerOption)
using TDHDPlayerOptions = TEnumSet<TDHDPlayerOption>;

#define TREVALON_TDHDPlayerState(V) V(psIdle) V(psReady) V(psActive)
TREVALON_ENUM(TDHDPlayerState, "ps", TREVALON_TDHDPlayerState)

#define TREVALON_TDHDVTChannel(V) V(vtcPlayerA, "Player A") V(vtcPlayerB, "Player B") V(vtcMic, "Mic")
TREVALON_ENUM(TDHDVTChannel, "vtc", TREVALON_TDHDVTChannel)
using TDHDVTChannels = TEnumSet<TDHDVTChannel>;

#define TREVALON_TDHDLogicType(V) V(ltPulse) V(ltTally)
TREVALON_ENUM(TDHDLogicType, "lt", TREVALON_TDHDLogicType)
using TDHDLogicTypes = TEnumSet<TDHDLogicType>;

#define TREVALON_TDHDGlobalStateOption(V)                                       \
  V(gsoConsoleIsMaster, "Console is master (request current state at startup)") \
  V(gsoInvert, "Invert")
TREVALON_ENUM(TDHDGlobalStateOption, "gso", TREVALON_TDHDGlobalStateOption)
using TDHDGlobalStateOptions = TEnumSet<TDHDGlobalStateOption>;

#define TREVALON_TDHDGlobalState(V)       \
  V(gsOnAir, "ON AIR")                    \
  V(gsPFL, "PFL active")                  \
  V(gsExtPFL, "ExtPFL active")            \
  V(gsAutomation1, "AUTOMATION 1 active") \
  V(gsVTActive, "VT active")
TREVALON_ENUM(TDHDGlobalState, "gs", TREVALON_TDHDGlobalState)
using TDHDGlobalStates = TEnumSet<TDHDGlobalState>;

// The highest console logic address.
inline constexpr int MAX_DHD_ADDRESS = 4095;

using TDHDStateLogics = std::array<std::int32_t, 3>;  // by TDHDPlayerState

// Logic numbers are console logic addresses (1 to 4095), FaderChannel a console channel number
// and Fader a fixed fader counted from 1; 0 is "not assigned", and a channel wins over a fader.
struct TDHDPlayerConfig {
  std::int32_t StartLogic = 0;
  std::int32_t PFLLogic = 0;
  std::int32_t FaderChannel = 0;
  std::int32_t Fader = 0;
  TDHDStateLogics StateLogic{};
  TDHDPlayerOptions Options{dpoPFL, dpoUsePause};
  bool operator==(const TDHDPlayerConfig&) const = default;
};

struct TDHDCartwallConfig {
  std::int32_t StartLogic = 0;
  std::int32_t PFLLogic = 0;
  std::int32_t FaderChannel = 0;
  std::int32_t Fader = 0;
  bool operator==(const TDHDCartwallConfig&) const = default;
};

struct TDHDCartPlayerConfig {
  std::int32_t StartLogic = 0;
  TDHDLogicType StartLogicType = ltPulse;
  TDHDStateLogics StateLogic{};
  bool operator==(const TDHDCartPlayerConfig&) const = default;
};

struct TDHDVTConfig {
  std::int32_t StartLogic = 0;
  std::int32_t FaderChannel = 0;
  std::int32_t Fader = 0;
  bool operator==(const TDHDVTConfig&) const = default;
};

struct TDHDGlobalStateConfig {
  std::int32_t Logic = 0;
  TDHDGlobalStateOptions Options;
  bool operator==(const TDHDGlobalStateConfig&) const = default;
};

// The console word of a channel or fader: FaderChannel + 4096, else Fader - 1, else -1 (none).
int DHDChannelAddress(std::int32_t iFaderChannel, std::int32_t iFader);

// The RM2200D matches a player, the cartwall or a voice-tracking channel to a console fader by its
// fixed fader (1 to 16; 0 = none) or by the audio source the console reports as assigned to a
// fader (AudioID; -1 = none).
inline constexpr int MAX_RM2200D_BUTTON = 165;
inline constexpr int RM2200D_FADER_COUNT = 16;

struct TRM2200DPlayerConfig {
  std::int32_t AudioID = -1;
  std::int32_t Fader = 0;
  TDHDPlayerOptions Options{dpoPFL, dpoUsePause};
  bool operator==(const TRM2200DPlayerConfig&) const = default;
};

struct TRM2200DCartwallConfig {
  std::int32_t AudioID = -1;
  std::int32_t Fader = 0;
  bool operator==(const TRM2200DCartwallConfig&) const = default;
};

// StartButton: a console button (1 to 165; 0 = none).
struct TRM2200DCartPlayerConfig {
  std::int32_t StartButton = 0;
  TDHDLogicType StartLogicType = ltPulse;
  bool operator==(const TRM2200DCartPlayerConfig&) const = default;
};

struct TRM2200DVTConfig {
  std::int32_t AudioID = -1;
  std::int32_t Fader = 0;
  bool operator==(const TRM2200DVTConfig&) const = default;
};
