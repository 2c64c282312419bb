#include "modules/Playout/GUI/TPlayerPaintBox.h"

#include <QMouseEvent>
#include <QPainter>

void TPlayerPaintBox::paintEvent(QPaintEvent*) {
  if (!OnPaint) return;
  QPainter painter(this);
  OnPaint(painter);
}

void TPlayerPaintBox::mousePressEvent(QMouseEvent* iEvent) {
  fPressed = iEvent->button() == Qt::LeftButton;
  if (OnMouseDown) OnMouseDown(iEvent);
}

void TPlayerPaintBox::mouseReleaseEvent(QMouseEvent* iEvent) {
  // A click is a press and a release of the left button on the box.
  if (std::exchange(fPressed, false) && iEvent->button() == Qt::LeftButton && rect().contains(iEvent->position().toPoint()) &&
      OnClick)
    OnClick(iEvent);
}

void TPlayerPaintBox::mouseDoubleClickEvent(QMouseEvent* iEvent) {
  if (iEvent->button() == Qt::LeftButton && OnDblClick) OnDblClick(iEvent);
}
