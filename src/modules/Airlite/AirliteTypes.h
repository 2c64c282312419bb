/*
 * Defines the vocabulary shared by the console remotes, their dialog and the cartwall mapping:
 * enums with their captions, option sets and plain configuration records. A model record says
 * which modules, button rows and switches a console has, while the player and lamp records hold
 * what the user sets for it. The dialog casts combo indices and table rows straight to these
 * enums, so their order matters beyond this header.
 */
#pragma once

#include "Classes/Formats/TEnum.h"
#include "Classes/Formats/TEnumSet.h"
#include "Classes/Formats/TrevalonTypes.h"

#include <iterator>

// The console's modules as its state reports number them, and its control buttons: 1 to 8 row A,
// 9 to 16 row B.
constexpr int AIRLITE_MODULE_COUNT = 8;
constexpr int AIRLITE_BUTTON_COUNT = 16;
constexpr int AIRLITE_LED_ALL = 255;

// The order gives the values: the dialog stores a colour as its combo index, so off is 0, Red 1
// and Green 2. A new colour also needs an entry in the dialog's own caption list.
#define TREVALON_TAirliteColor(V) V(alcNone, "off") V(alcRed, "Red") V(alcGreen, "Green")
TREVALON_ENUM(TAirliteColor, "alc", TREVALON_TAirliteColor)

#define TREVALON_TAirliteBlinkSpeed(V) V(albsSlow, "Slow") V(albsNormal, "Normal") V(albsFast, "Fast")
TREVALON_ENUM(TAirliteBlinkSpeed, "albs", TREVALON_TAirliteBlinkSpeed)

#define TREVALON_TAirliteSwitch(V)                                                                             \
  V(alsButton1A, "Button 1A") V(alsButton2A, "Button 2A") V(alsButton3A, "Button 3A") V(alsButton4A, "Button 4A") \
  V(alsButton5A, "Button 5A") V(alsButton6A, "Button 6A") V(alsButton7A, "Button 7A") V(alsButton8A, "Button 8A") \
  V(alsButton1B, "Button 1B") V(alsButton2B, "Button 2B") V(alsButton3B, "Button 3B") V(alsButton4B, "Button 4B") \
  V(alsButton5B, "Button 5B") V(alsButton6B, "Button 6B") V(alsButton7B, "Button 7B") V(alsButton8B, "Button 8B") \
  V(alsNonStop, "Non-Stop") V(alsMicOn, "Mic On") V(alsSilenceDetection, "Silence Detection")
TREVALON_ENUM(TAirliteSwitch, "als", TREVALON_TAirliteSwitch)
using TAirliteSwitches = TEnumSet<TAirliteSwitch>;
// Taken from the enum's value list, 16 buttons and 3 further switches make 19, so tables sized by
// it grow with the enum.
constexpr int kAirliteSwitchCount = int(std::size(TEnumTraits<TAirliteSwitch>::kValues));

#define TREVALON_TAirlitePlayerOption(V) \
  V(apoPFL, "Automatic PFL switch") V(apoUsePause, "Use PAUSE/STOP") V(apoTrackState, "Send track state")
TREVALON_ENUM(TAirlitePlayerOption, "apo", TREVALON_TAirlitePlayerOption)
using TAirlitePlayerOptions = TEnumSet<TAirlitePlayerOption>;
// Track state is left out, so a player sends it only once the option is switched on.
inline constexpr TAirlitePlayerOptions DefaultAirlitePlayerOptions{apoPFL, apoUsePause};

#define TREVALON_TAirliteCartwallButtons(V)                                 \
  V(acbAButtons, "\"A\" Buttons")                                           \
  V(acbBButtons, "\"B\" Buttons")                                           \
  V(acbAandBButtonsVertical, "\"A\" and \"B\" Buttons (top to bottom)") \
  V(acbAandBButtonsHorizontal, "\"A\" and \"B\" Buttons (left to right)")
TREVALON_ENUM(TAirliteCartwallButtons, "acb", TREVALON_TAirliteCartwallButtons)

// The cart player states whose lamps are configured and stored.
inline constexpr TPlayerState kAirlitePlayerStates[] = {psEmpty, psLoading, psPlaying, psFading,
                                                        psError, psPaused,  psStopped};

// What a console model has: its USB modules follow USBModuleOffset other modules.
struct TAirliteModelConfig {
  int USBModuleCount = 0;
  // Added to a USB number to get the module number: with an offset of 3 and 4 USB modules, USB 1
  // is module 4 and USB 4 is module 7.
  int USBModuleOffset = 0;
  int ButtonRows = 0;
  TAirliteSwitches Switches;
};

struct TAirlitePlayerConfig {
  // Counts from 1 among the USB modules; 0 means the player has none.
  int USBChannel = 0;
  TAirlitePlayerOptions Options = DefaultAirlitePlayerOptions;
  bool operator==(const TAirlitePlayerConfig&) const = default;
};

struct TAirliteLEDConfig {
  TAirliteColor Color = alcNone;
  bool Blink = false;
  TAirliteColor BlinkColor = alcNone;
  TAirliteBlinkSpeed BlinkSpeed = albsNormal;
  bool operator==(const TAirliteLEDConfig&) const = default;
};

// Button (1 to 16) of cart player iPlayer with iRows buttons per row, -1 for none.
int AirliteCartPlayerToLED(TAirliteCartwallButtons iButtons, int iRows, int iPlayer);
// Cart player of button iButton (1 to 16), -1 for none.
int AirliteSwitchToCartPlayer(TAirliteCartwallButtons iButtons, int iRows, int iButton);
