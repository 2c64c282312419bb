#pragma once

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

// Drag events as the window system delivers them for a drag from another program (no source
// widget of this one). Each tells whether the widget took the drag as a copy.

inline bool SendDragEnter(QWidget& ioWidget, QMimeData& ioData, QPoint iAt, Qt::KeyboardModifiers iKeys = {}) {
  QDragEnterEvent event(iAt, Qt::CopyAction | Qt::MoveAction, &ioData, Qt::LeftButton, iKeys);
  QApplication::sendEvent(&ioWidget, &event);
  return event.isAccepted() && event.dropAction() == Qt::CopyAction;
}

inline bool SendDrop(QWidget& ioWidget, QMimeData& ioData, QPoint iAt, Qt::KeyboardModifiers iKeys = {}) {
  QDropEvent event(QPointF(iAt), Qt::CopyAction | Qt::MoveAction, &ioData, Qt::LeftButton, iKeys);
  QApplication::sendEvent(&ioWidget, &event);
  return event.isAccepted() && event.dropAction() == Qt::CopyAction;
}

inline void SendDragLeave(QWidget& ioWidget) {
  QDragLeaveEvent event;
  QApplication::sendEvent(&ioWidget, &event);
}

// A drag that enters at the point and is released there (a refused one is never dropped).
inline bool DropFromOutside(QWidget& ioWidget, QMimeData& ioData, QPoint iAt, Qt::KeyboardModifiers iKeys = {}) {
  return SendDragEnter(ioWidget, ioData, iAt, iKeys) && SendDrop(ioWidget, ioData, iAt, iKeys);
}
