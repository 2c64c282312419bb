#pragma once

#include <QPoint>
#include <QString>

#include <array>
#include <functional>

class QWidget;
class TResizeNode;

// One placed object in the layout designer: its layout name, its control (for a detached object
// its window), the detach setting Save writes and its stacking number. An object that was not
// detached when placed gets nine handles on the station's window: eight small resize handles at
// its corners and edge middles (numbered clockwise from the top-left corner, 0 to 7) and a move
// handle at its centre (8); dragging one changes the control's bounds. Main thread.
class TControlPosition {
public:
  static constexpr int kNodeCount = 9;
  static constexpr int kMoveNode = 8;

  // The handles go on iNodeOwner, above what is there.
  TControlPosition(const QString& iSection, bool iDetached, QWidget* iNodeOwner, QWidget* iControl);
  ~TControlPosition();
  TControlPosition(const TControlPosition&) = delete;
  TControlPosition& operator=(const TControlPosition&) = delete;

  const QString& Section() const { return fSection; }
  QWidget* Control() const { return fControl; }
  bool Detached() const { return fDetached; }
  void SetDetached(bool iDetached) { fDetached = iDetached; }
  int ZOrder() const { return fZOrder; }
  void SetZOrder(int iZOrder) { fZOrder = iZOrder; }

  // Puts the handles on the control's current bounds.
  void PositionNodes();
  // Red handles for the selected object, black for the others.
  void SetActive(bool iActive);
  void SetVisible(bool iVisible);
  // Handle 0 to 8; none for a detached object or another number.
  QWidget* GetResizeNode(int iIndex) const;

  // The control's bounds were changed by a drag; a handle was pressed.
  std::function<void()> OnResize;
  std::function<void()> OnSelect;

private:
  friend class TResizeNode;
  void NodeMouseDown(const QPoint& iGlobal);
  void NodeMouseMove(int iNode, const QPoint& iGlobal);
  void NodeMouseUp();

  const QString fSection;
  QWidget* const fControl;
  const bool fOriginalDetached;
  bool fDetached;
  int fZOrder = 0;
  std::array<TResizeNode*, kNodeCount> fResizeNodes{};
  bool fNodePositioning = false;
  QPoint oldPos;
};
