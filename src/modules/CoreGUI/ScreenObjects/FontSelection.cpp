/*
 * Lets the user change a font record through Qt's own dialog, writing to it only after acceptance.
 */
#include "modules/CoreGUI/ScreenObjects/FontSelection.h"

#include "modules/CoreGUI/ScreenObjects/TTextPanel.h"

#include "GUI/DrawingTools.h"

#include "Classes/Base/Translate.h"

#include <QFontDialog>

#include <algorithm>

bool SelectFontInDialog(QWidget* iParent, TFontSettings& ioFont) {
  bool accepted = false;
  QFont initial = ToQFont(ioFont);
  initial.setPointSize(std::max(1, ioFont.Size));
  const QFont chosen =
      QFontDialog::getFont(&accepted, initial, iParent, Translate("Font"), QFontDialog::DontUseNativeDialog);
  if (!accepted) return false;
  ioFont.Name = chosen.family();
  // pointSize() is -1 for a font sized in pixels, hence the conversion.
  ioFont.Size = chosen.pointSize() > 0 ? chosen.pointSize() : PixelsToPoints(chosen.pixelSize());
  // The style is a bit mask: bold and italic give 1 | 2 = 3.
  ioFont.Style = (chosen.bold() ? 1 : 0) | (chosen.italic() ? 2 : 0) | (chosen.underline() ? 4 : 0) |
                 (chosen.strikeOut() ? 8 : 0);
  return true;
}
