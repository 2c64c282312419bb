#pragma once

#include "GUI/TDockLayout.h"

#include <QLayout>
#include <QList>
#include <QMargins>
#include <QRect>

#include <vector>

// One button panel of a toolbar as the layout sees it.
struct TToolbarSlot {
  bool Visible = true;
  TDockSide Align = dsLeft;
  int Width = 0;
  QMargins Margins;
};

// The panels' rectangles in the area, in slot order: left-aligned panels from the left edge and
// right-aligned panels up to the right edge, on each side in slot order from left to right; hidden
// panels leave no gap (their rectangle is empty). With iFullWidth the visible panels share the
// area's width less all their left and right margins, the first ones a pixel more for the
// remainder; too narrow an area to give each a pixel keeps their own widths. Without it a client-aligned
// panel stands among the left ones with the width the others leave (none when they leave none).
std::vector<QRect> LayoutToolbarSlots(const std::vector<TToolbarSlot>& iSlots, const QRect& iArea, bool iFullWidth);

// The Qt layout of a toolbar's host panel: one button panel per slot, placed by LayoutToolbarSlots
// whenever the host is resized or a panel is shown or hidden.
class TToolbarLayout : public QLayout {
public:
  explicit TToolbarLayout(QWidget* iHost) : QLayout(iHost) { setContentsMargins(0, 0, 0, 0); }
  ~TToolbarLayout() override;

  void AddPanel(QWidget* iPanel, const TToolbarSlot& iSlot);
  TToolbarSlot& Slot(int iIndex) { return fSlots[iIndex]; }
  void SetFullWidth(bool iValue);
  bool FullWidth() const { return fFullWidth; }

  void addItem(QLayoutItem* iItem) override;
  QLayoutItem* itemAt(int iIndex) const override;
  QLayoutItem* takeAt(int iIndex) override;
  int count() const override { return static_cast<int>(fItems.size()); }
  QSize sizeHint() const override;
  QSize minimumSize() const override { return {0, 0}; }
  void setGeometry(const QRect& iRect) override;

private:
  QList<QLayoutItem*> fItems;
  std::vector<TToolbarSlot> fSlots;
  bool fFullWidth = false;
};
