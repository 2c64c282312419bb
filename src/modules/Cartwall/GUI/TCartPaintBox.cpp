/*
 * Forwards paint, mouse and drag events to optional callbacks, so one owner can handle several
 * boxes with the same methods.
 */
#include "modules/Cartwall/GUI/TCartPaintBox.h"

#include <QDropEvent>
#include <QMouseEvent>
#include <QPainter>

void TCartPaintBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (OnPaint) OnPaint(painter);
}

void TCartPaintBox::mousePressEvent(QMouseEvent* iEvent) {
  if (OnMouseDown) OnMouseDown(iEvent);
}

void TCartPaintBox::mouseMoveEvent(QMouseEvent* iEvent) {
  if (OnMouseMove) OnMouseMove(iEvent);
}

void TCartPaintBox::mouseReleaseEvent(QMouseEvent* iEvent) {
  if (OnMouseUp) OnMouseUp(iEvent);
}

// Without a handler the drag is refused here; with one, the handler alone decides whether to
// accept it.
void TCartPaintBox::dragEnterEvent(QDragEnterEvent* iEvent) {
  if (OnDragEnter)
    OnDragEnter(iEvent);
  else
    iEvent->ignore();
}

void TCartPaintBox::dragMoveEvent(QDragMoveEvent* iEvent) {
  // Accepted over the whole box once the drag was accepted on entering.
  iEvent->accept();
}

void TCartPaintBox::dropEvent(QDropEvent* iEvent) {
  if (OnDrop) OnDrop(iEvent);
}
