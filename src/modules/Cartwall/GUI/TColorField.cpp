/*
 * Shows a colour as the background of a framed field and lets the user change it by mouse if the
 * field is editable. Only a choice that differs from the present colour runs the callback; a call
 * to SetColor from code does not.
 */
#include "modules/Cartwall/GUI/TColorField.h"

#include "GUI/ColorDialog.h"
#include "GUI/DrawingTools.h"

#include <QMouseEvent>
#include <QPalette>

TColorField::TColorField(QWidget* iParent, bool iEditable) : QFrame(iParent), fEditable(iEditable) {
  setFrameShape(QFrame::Box);
  setAutoFillBackground(true);
  setMinimumSize(60, 22);
  if (fEditable) setCursor(Qt::PointingHandCursor);
}

void TColorField::SetColor(TColor iColor) {
  fColor = iColor;
  QPalette colors = palette();
  // The automatic background fill paints with the Window role, so changing that role recolours the
  // field.
  colors.setColor(QPalette::Window, ToQColor(iColor));
  setPalette(colors);
}

void TColorField::mousePressEvent(QMouseEvent* iEvent) {
  QFrame::mousePressEvent(iEvent);
  if (!fEditable || iEvent->button() != Qt::LeftButton) return;
  const TColor chosen = SelectColorInDialog(this, fColor);
  if (chosen == fColor) return;
  SetColor(chosen);
  if (fOnChange) fOnChange();
}
