#pragma once

#include "Classes/Base/ColorText.h"

class IConfiguration;
class QWidget;

// The colour dialog on iColor, fully open, its custom colours the preset colours; the chosen colour
// after OK, iColor after Cancel. Main thread.
TColor SelectColorInDialog(QWidget* iParent, TColor iColor);

// The colour dialog on ioColor (white when it is clNone) with the user's custom colours, read from the
// configuration before it opens and written back after it closed ("preferences", section
// "CustomColors", keys "ColorA" … as hexadecimal colour values); true with the chosen colour after OK.
bool PickColor(QWidget* iParent, IConfiguration& ioConfig, TColor& ioColor);
