#pragma once

#include "Classes/Base/ColorText.h"
#include "Classes/Formats/TEnum.h"

#include <QString>

class IConfigValues;

// How a logic button of the console window drives its logic: a toggle inverts the last reported
// state on press; a tally holds the logic on while pressed, an inverse tally off.
#define TREVALON_TLogicButtonMode(V) V(bmToggle, "Toggle") V(bmTally, "Tally") V(bmInverseTally, "Tally (inverse)")
TREVALON_ENUM(TLogicButtonMode, "bm", TREVALON_TLogicButtonMode)

// The red of lit logic buttons and of a fader that is on.
inline constexpr TColor kDHDLampColor = 3951847;

// The face of a lit button (a logic button's lamp, a strip's PFL or ON): flat in the colour, so that
// the colour shows as configured whatever the style's bevel; empty (the style's face) when unlit.
QString LampStyleSheet(bool iLit, TColor iColor);

// Logic and LampSource are console logic addresses (0 = none).
struct TLogicButtonConfig {
  QString Caption;
  int Logic = 0;
  TLogicButtonMode Mode = bmToggle;
  int LampSource = 0;
  TColor Color = kDHDLampColor;
};

// Button iIndex (from 0) in the remote's console values: keys "Button<i>Caption", "...Logic",
// "...Mode", "...LamptSource" (spelt so, as stored) and "...Color".
TLogicButtonConfig ReadLogicButtonConfig(IConfigValues& iValues, int iIndex);
void WriteLogicButtonConfig(IConfigValues& oValues, int iIndex, const TLogicButtonConfig& iConfig);
