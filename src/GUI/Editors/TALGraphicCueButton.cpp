/*
 * Makes a button that is clicked or dragged, depending on fDragAutomatic. The press notes where it
 * happened, and a later move far enough from there starts the drag.
 */
#include "GUI/Editors/TALGraphicCueButton.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>

TALGraphicCueButton::TALGraphicCueButton(QWidget* iParent, TCuePositionType iType)
    : TALGraphicButton(iParent), fType(iType) {}

bool TALGraphicCueButton::GetSelectedPositionType(TCuePositionType& oType) {
  oType = fType;
  return true;
}

void TALGraphicCueButton::mousePressEvent(QMouseEvent* iEvent) {
  fPressed = iEvent->button() == Qt::LeftButton && fDragAutomatic;
  fPressPoint = iEvent->position().toPoint();
  TALGraphicButton::mousePressEvent(iEvent);
}

void TALGraphicCueButton::mouseMoveEvent(QMouseEvent* iEvent) {
  TALGraphicButton::mouseMoveEvent(iEvent);
  // The distance is horizontal plus vertical: a move of 6 and 5 pixels counts as 11.
  if (!fPressed || (iEvent->position().toPoint() - fPressPoint).manhattanLength() < QApplication::startDragDistance())
    return;
  // Cleared before exec, which runs its own event loop until the drop, so that further moves start
  // no second drag. The button is raised by hand because the drag takes the mouse release.
  fPressed = false;
  setDown(false);
  // The drop target asks the source for the marker type; the data only names the drag.
  auto* drag = new QDrag(this);
  auto* data = new QMimeData;
  data->setData(QStringLiteral("application/x-trevalon-cue-marker"), QByteArray::number(static_cast<int>(fType)));
  drag->setMimeData(data);
  drag->exec(Qt::CopyAction, Qt::CopyAction);
}
