#pragma once

#include <QWidget>

#include <functional>

// A plain area that its owner paints and whose presses its owner handles: the status line and the
// progress bar of a player panel. The owner paints every pixel, so nothing beneath is painted first
// (both are repainted ten times a second).
class TPlayerPaintBox : public QWidget {
public:
  explicit TPlayerPaintBox(QWidget* iParent) : QWidget(iParent) { setAttribute(Qt::WA_OpaquePaintEvent); }

  std::function<void(QPainter& ioPainter)> OnPaint;
  std::function<void(QMouseEvent* iEvent)> OnMouseDown;
  std::function<void(QMouseEvent* iEvent)> OnClick;
  std::function<void(QMouseEvent* iEvent)> OnDblClick;

protected:
  void paintEvent(QPaintEvent* iEvent) override;
  void mousePressEvent(QMouseEvent* iEvent) override;
  void mouseReleaseEvent(QMouseEvent* iEvent) override;
  void mouseDoubleClickEvent(QMouseEvent* iEvent) override;

private:
  bool fPressed = false;
};
