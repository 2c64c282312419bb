#pragma once

#include "Classes/Formats/IConfigValues.h"

class QWidget;

// The font dialog on a font of a screen object's dialog (sizes in points at 96 pixels per inch);
// false when cancelled, the font unchanged. Its colour is kept.
bool SelectFontInDialog(QWidget* iParent, TFontSettings& ioFont);
