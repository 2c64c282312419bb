#pragma once

#include <QWidget>

#include <functional>

// An area of a cart window that its owner paints and whose mouse and drag events go to the owner:
// the title box and the progress bar. They take their parent's colour.
class TCartPaintBox : public QWidget {
public:
  explicit TCartPaintBox(QWidget* iParent) : QWidget(iParent) { setAcceptDrops(true); }

  std::function<void(QPainter& ioPainter)> OnPaint;
  std::function<void(QMouseEvent* iEvent)> OnMouseDown;
  std::function<void(QMouseEvent* iEvent)> OnMouseMove;
  std::function<void(QMouseEvent* iEvent)> OnMouseUp;
  std::function<void(QDragEnterEvent* iEvent)> OnDragEnter;
  std::function<void(QDropEvent* iEvent)> OnDrop;

protected:
  void paintEvent(QPaintEvent* iEvent) override;
  void mousePressEvent(QMouseEvent* iEvent) override;
  void mouseMoveEvent(QMouseEvent* iEvent) override;
  void mouseReleaseEvent(QMouseEvent* iEvent) override;
  void dragEnterEvent(QDragEnterEvent* iEvent) override;
  void dragMoveEvent(QDragMoveEvent* iEvent) override;
  void dropEvent(QDropEvent* iEvent) override;
};
