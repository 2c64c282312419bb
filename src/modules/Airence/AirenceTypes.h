#pragma once

#include "Classes/Formats/TEnum.h"
#include "Classes/Formats/TEnumSet.h"
#include "Classes/Formats/TrevalonTypes.h"

#include <cstdint>

// The console's control signals as its library numbers them: the 24 lit switches (whose lamps
// have the same numbers), the encoder's push, NonStop, three contacts per USB channel (fader
// start, ON, CUE) and the encoder's turn.
constexpr std::int32_t AIRENCE_LED_ALL = 255;
constexpr int AIRENCE_SW_LED_COUNT = 24;
constexpr int AIRENCE_SW_ENCODER = 25;
constexpr int AIRENCE_SW_NONSTOP = 26;
constexpr int AIRENCE_SW_USB1_FADERSTART = 27;
constexpr int AIRENCE_SW_USB4_CUE = 38;
constexpr int AIRENCE_SW_ENCODER_TURN = 39;
constexpr int AIRENCE_SW_MIN = 1;
constexpr int AIRENCE_SW_MAX = 39;
constexpr int AIRENCE_USB_CHANNEL_COUNT = 4;

#define TREVALON_TAirenceColor(V) V(acNone, "off") V(acRed, "Red") V(acGreen, "Green") V(acYellow, "Yellow")
TREVALON_ENUM(TAirenceColor, "ac", TREVALON_TAirenceColor)

#define TREVALON_TAirenceBlinkSpeed(V) V(absSlow, "Slow") V(absNormal, "Normal") V(absFast, "Fast")
TREVALON_ENUM(TAirenceBlinkSpeed, "abs", TREVALON_TAirenceBlinkSpeed)

#define TREVALON_TAirencePlayerOption(V) V(apoPFL, "Automatic PFL switch") V(apoUsePause, "Use PAUSE/STOP")
TREVALON_ENUM(TAirencePlayerOption, "apo", TREVALON_TAirencePlayerOption)
using TAirencePlayerOptions = TEnumSet<TAirencePlayerOption>;
inline constexpr TAirencePlayerOptions DefaultAirencePlayerOptions{apoPFL, apoUsePause};

#define TREVALON_TAirenceCartwallButtons(V)                                 \
  V(acbAButtons, "\"A\" Buttons")                                           \
  V(acbBButtons, "\"B\" Buttons")                                           \
  V(acbAandBButtonsVertical, "\"A\" and \"B\" Buttons (top to bottom)") \
  V(acbAandBButtonsHorizontal, "\"A\" and \"B\" Buttons (left to right)")
TREVALON_ENUM(TAirenceCartwallButtons, "acb", TREVALON_TAirenceCartwallButtons)

// The cart player states whose lamps are configured and stored; every other state is dark.
inline constexpr TPlayerState kAirencePlayerStates[] = {psEmpty,  psLoading, psPlaying, psFading,
                                                        psError,  psPaused,  psStopped};

// A playlist player's console channel: 0 none, 1 to 4 the USB channel.
struct TAirencePlayerConfig {
  int USBChannel = 0;
  TAirencePlayerOptions Options = DefaultAirencePlayerOptions;
  bool operator==(const TAirencePlayerConfig&) const = default;
};

// How a cart player's lamp shows one state.
struct TAirenceLEDConfig {
  TAirenceColor Color = acNone;
  bool Blink = false;
  TAirenceColor BlinkColor = acNone;
  TAirenceBlinkSpeed BlinkSpeed = absNormal;
  bool operator==(const TAirenceLEDConfig&) const = default;
};

// Lamp of cart player iPlayer (from 1), -1 for none, with iPlayerCount cart players.
int AirenceCartPlayerToLED(TAirenceCartwallButtons iButtons, int iPlayerCount, int iPlayer);
// Cart player (from 1) of lit switch iSwitch, -1 for none.
int AirenceSwitchToCartPlayer(TAirenceCartwallButtons iButtons, int iSwitch);
