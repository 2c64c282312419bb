#pragma once

#include "Classes/Base/ColorText.h"

class QPalette;

// Theme colours (top bit set, the low byte naming the desktop colour as stored configurations
// write it: 5 window, 8 window text, 13 selection, 15 button face, ...) taken from the
// application's palette. Captured on the main thread, read from any.
void CaptureThemeColors(const QPalette& iPalette);
// The resolver installed while the GUI runs (see SetColorResolver).
TColor ResolveThemeColor(TColor iColor);
