/*
 * Lets the user move and resize a widget by dragging small squares laid over it. Each square
 * passes its presses, moves and releases in screen coordinates to the TControlPosition that
 * created it, which changes the control's geometry, lets the squares follow and reports through
 * OnSelect and OnResize. An object that starts out detached gets no squares: its array then holds
 * null pointers, which loops over it have to allow for.
 */
#include "modules/LayoutSkin/TControlPosition.h"

#include <QMouseEvent>
#include <QWidget>

// One handle: a small filled square that passes its mouse to its object.
class TResizeNode : public QWidget {
public:
  TResizeNode(TControlPosition& iOwner, int iIndex, QWidget* iParent)
      : QWidget(iParent), fOwner(iOwner), fIndex(iIndex) {
    setObjectName(QStringLiteral("ResizeNode%1").arg(iIndex));
    setAutoFillBackground(true);
  }
  int Index() const { return fIndex; }

protected:
  void mousePressEvent(QMouseEvent* iEvent) override {
    if (iEvent->button() == Qt::LeftButton) fOwner.NodeMouseDown(iEvent->globalPosition().toPoint());
  }
  void mouseMoveEvent(QMouseEvent* iEvent) override {
    fOwner.NodeMouseMove(fIndex, iEvent->globalPosition().toPoint());
  }
  void mouseReleaseEvent(QMouseEvent* iEvent) override {
    if (iEvent->button() == Qt::LeftButton) fOwner.NodeMouseUp();
  }

private:
  TControlPosition& fOwner;
  const int fIndex;
};

namespace {

constexpr int kResizeNodeSize = 5;
constexpr int kMoveNodeSize = 8;

// Opposite handles lie four numbers apart and share a cursor: 1 and 5 are both vertical, 3 and 7
// both horizontal. The move handle, 8, also leaves remainder 0 and is told apart from the corners
// 0 and 4 inside that case.
Qt::CursorShape NodeCursor(int iNode) {
  switch (iNode % 4) {
    case 0:
      return iNode == TControlPosition::kMoveNode ? Qt::SizeAllCursor : Qt::SizeFDiagCursor;
    case 1:
      return Qt::SizeVerCursor;
    case 2:
      return Qt::SizeBDiagCursor;
    default:
      return Qt::SizeHorCursor;
  }
}

void ColorNode(QWidget& ioNode, const QColor& iColor) {
  QPalette palette = ioNode.palette();
  // The handles fill their background from the Window role, so changing this role recolours them.
  palette.setColor(QPalette::Window, iColor);
  ioNode.setPalette(palette);
}

}  // namespace

TControlPosition::TControlPosition(const QString& iSection, bool iDetached, QWidget* iNodeOwner, QWidget* iControl)
    : fSection(iSection), fControl(iControl), fOriginalDetached(iDetached), fDetached(iDetached) {
  // The setting at placement decides this for the object's whole life; SetDetached changes only
  // the value to be saved.
  if (fOriginalDetached) return;
  for (int i = 0; i < kNodeCount; ++i) {
    auto* node = new TResizeNode(*this, i, iNodeOwner);
    const int size = i == kMoveNode ? kMoveNodeSize : kResizeNodeSize;
    node->resize(size, size);
    node->setCursor(NodeCursor(i));
    ColorNode(*node, Qt::black);
    node->show();
    node->raise();
    fResizeNodes[i] = node;
  }
  PositionNodes();
}

TControlPosition::~TControlPosition() {
  // The handles are Qt children of the node owner, which must therefore outlive this object, or it
  // would have deleted them already. Deleting a child takes it off its parent's list, and null
  // entries are harmless.
  for (TResizeNode* node : fResizeNodes) delete node;
}

void TControlPosition::PositionNodes() {
  if (fOriginalDetached || !fControl->parentWidget()) return;
  const QRect bounds = fControl->geometry();
  const int l = bounds.x(), t = bounds.y(), w = bounds.width(), h = bounds.height();
  const int c = l + w / 2, m = t + h / 2;
  // Each handle is shifted by about half its size to centre it on its point. A control at (100,
  // 50) of 200 by 80 has its centre at (200, 90): handle 3 goes to (298, 88) and the move handle
  // to (196, 86).
  const QPoint places[kNodeCount] = {{l - 2, t - 2},     {c - 2, t - 2},     {l + w - 2, t - 2},
                                     {l + w - 2, m - 2}, {l + w - 2, t + h - 2}, {c - 2, t + h - 2},
                                     {l - 2, t + h - 2}, {l - 2, m - 2},     {c - 4, m - 4}};
  // The control may lie in another window (a tool window in the tools window): the places go
  // through the screen into the handles' parent.
  for (int i = 0; i < kNodeCount; ++i) {
    QWidget* owner = fResizeNodes[i]->parentWidget();
    fResizeNodes[i]->move(owner->mapFromGlobal(fControl->parentWidget()->mapToGlobal(places[i])));
  }
}

void TControlPosition::SetActive(bool iActive) {
  for (TResizeNode* node : fResizeNodes)
    if (node) ColorNode(*node, iActive ? Qt::red : Qt::black);
}

void TControlPosition::SetVisible(bool iVisible) {
  for (TResizeNode* node : fResizeNodes)
    if (node) node->setVisible(iVisible);
}

QWidget* TControlPosition::GetResizeNode(int iIndex) const {
  return iIndex >= 0 && iIndex < kNodeCount ? fResizeNodes[iIndex] : nullptr;
}

void TControlPosition::NodeMouseDown(const QPoint& iGlobal) {
  // The pressed handle holds the mouse until the release (Qt's implicit grab).
  fNodePositioning = true;
  oldPos = iGlobal;
  if (OnSelect) OnSelect();
}

void TControlPosition::NodeMouseMove(int iNode, const QPoint& iGlobal) {
  // Moves count only after a left press; dragging with another button also sends move events and
  // must change nothing.
  if (!fNodePositioning || !fControl->parentWidget()) return;
  const QRect bounds = fControl->geometry();
  int left = bounds.x(), top = bounds.y();
  int right = left + bounds.width(), bottom = top + bounds.height();
  const QPoint cursor = fControl->parentWidget()->mapFromGlobal(iGlobal);
  // A corner handle moves two edges and a middle one a single edge: 0 sets left and top, 3 only
  // right. The remaining edges keep their place.
  if (iNode == 0 || iNode == 6 || iNode == 7) left = cursor.x();
  if (iNode == 0 || iNode == 1 || iNode == 2) top = cursor.y();
  if (iNode == 2 || iNode == 3 || iNode == 4) right = cursor.x();
  if (iNode == 4 || iNode == 5 || iNode == 6) bottom = cursor.y();
  if (iNode == kMoveNode) {
    // The shift is measured from the previous move, since oldPos advances each time. From (400,
    // 300) to (410, 305) all edges move by 10 and 5, and the size stays.
    const QPoint shift = iGlobal - oldPos;
    left += shift.x();
    right += shift.x();
    top += shift.y();
    bottom += shift.y();
  }
  fControl->setGeometry(left, top, right - left, bottom - top);
  oldPos = iGlobal;
  // PositionNodes reads the new geometry, so it follows setGeometry; OnResize comes last and finds
  // control and handles in their final places.
  PositionNodes();
  if (OnResize) OnResize();
}

void TControlPosition::NodeMouseUp() {
  fNodePositioning = false;
}
