#pragma once

#include "Classes/Base/ColorText.h"

class QWidget;

// The colour dialog on iColor, fully open, its custom colours the preset colours; the chosen colour
// after OK, iColor after Cancel. Main thread.
TColor SelectColorInDialog(QWidget* iParent, TColor iColor);
