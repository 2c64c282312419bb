/*
 * Places toolbar panels side by side. LayoutToolbarSlots only calculates rectangles from slots and
 * an area, while TToolbarLayout is the Qt layout that feeds it and moves the widgets. Its fItems
 * and fSlots run in parallel, so adding or taking an item must change both. Visibility is read
 * from the widgets anew in each setGeometry.
 */
#include "GUI/ALButtonToolbar/TToolbarLayout.h"

#include <QWidget>
#include <QWidgetItem>

#include <algorithm>

std::vector<QRect> LayoutToolbarSlots(const std::vector<TToolbarSlot>& iSlots, const QRect& iArea, bool iFullWidth) {
  const int count = static_cast<int>(iSlots.size());
  std::vector<int> widths(count, 0);
  int visible = 0;
  int shared = iArea.width();
  for (int i = 0; i < count; ++i) {
    if (!iSlots[i].Visible) continue;
    widths[i] = iSlots[i].Width;
    shared -= iSlots[i].Margins.left() + iSlots[i].Margins.right();
    ++visible;
  }
  // The rest of the division goes to the first panels, one pixel each: 100 pixels for three panels
  // without margins give 34, 33 and 33. If less than a pixel each remains, the slots' own widths
  // stay.
  if (iFullWidth && visible > 0 && shared / visible > 0) {
    int extra = shared % visible;
    for (int i = 0; i < count; ++i) {
      if (!iSlots[i].Visible) continue;
      widths[i] = shared / visible + (extra > 0 ? 1 : 0);
      if (extra > 0) --extra;
    }
  }
  // A client-aligned panel (outside the full-width layout) takes the width the others leave.
  if (!iFullWidth) {
    // Client-aligned panels count with their margins alone here. The first takes all the free
    // width, so a second one gets 0.
    int used = 0;
    for (int i = 0; i < count; ++i)
      if (iSlots[i].Visible)
        used += iSlots[i].Margins.left() + iSlots[i].Margins.right() +
                (iSlots[i].Align == dsClient ? 0 : widths[i]);
    for (int i = 0; i < count; ++i)
      if (iSlots[i].Visible && iSlots[i].Align == dsClient) {
        widths[i] = std::max(0, iArea.width() - used);
        used += widths[i];
      }
  }
  std::vector<QRect> rects(count);
  const auto place = [&](int iIndex, int iLeft) {
    const QMargins& margins = iSlots[iIndex].Margins;
    rects[iIndex] = QRect(iLeft + margins.left(), iArea.top() + margins.top(), widths[iIndex],
                          iArea.height() - margins.top() - margins.bottom());
  };
  int left = iArea.left();
  for (int i = 0; i < count; ++i) {
    if (!iSlots[i].Visible || iSlots[i].Align == dsRight) continue;
    place(i, left);
    left += iSlots[i].Margins.left() + widths[i] + iSlots[i].Margins.right();
  }
  // Right-aligned panels end at the right edge: the last of them stands rightmost.
  int right = iArea.left() + iArea.width();
  // Runs backwards from the edge: in an area 300 wide, right-aligned panels of 40 and 50 without
  // margins start at 210 and 250.
  for (int i = count - 1; i >= 0; --i) {
    if (!iSlots[i].Visible || iSlots[i].Align != dsRight) continue;
    right -= iSlots[i].Margins.left() + widths[i] + iSlots[i].Margins.right();
    place(i, right);
  }
  return rects;
}

// Deletes the layout items; the widgets belong to their parent.
TToolbarLayout::~TToolbarLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void TToolbarLayout::AddPanel(QWidget* iPanel, const TToolbarSlot& iSlot) {
  // Makes the panel a child of the layout's host, which a custom layout must see to itself.
  addChildWidget(iPanel);
  fItems.append(new QWidgetItem(iPanel));
  fSlots.push_back(iSlot);
  invalidate();
}

void TToolbarLayout::SetFullWidth(bool iValue) {
  fFullWidth = iValue;
  invalidate();
}

void TToolbarLayout::addItem(QLayoutItem* iItem) {
  fItems.append(iItem);
  // A default slot keeps both lists equally long.
  fSlots.push_back({});
}

QLayoutItem* TToolbarLayout::itemAt(int iIndex) const {
  // Null past the end is how Qt's loops over a layout know when to stop.
  return iIndex >= 0 && iIndex < fItems.size() ? fItems[iIndex] : nullptr;
}

QLayoutItem* TToolbarLayout::takeAt(int iIndex) {
  if (iIndex < 0 || iIndex >= fItems.size()) return nullptr;
  fSlots.erase(fSlots.begin() + iIndex);
  return fItems.takeAt(iIndex);
}

QSize TToolbarLayout::sizeHint() const {
  int width = 0;
  // A hidden widget makes its item empty, so it adds no width.
  for (int i = 0; i < fItems.size(); ++i)
    if (!fItems[i]->isEmpty()) width += fSlots[i].Width + fSlots[i].Margins.left() + fSlots[i].Margins.right();
  return {width, parentWidget() ? parentWidget()->height() : 0};
}

void TToolbarLayout::setGeometry(const QRect& iRect) {
  QLayout::setGeometry(iRect);
  // A copy, so the stored slots keep their own Visible value.
  std::vector<TToolbarSlot> panels = fSlots;
  // A panel hidden on its own leaves no gap; one that is only not yet shown with its host counts.
  for (int i = 0; i < fItems.size(); ++i) panels[i].Visible = !fItems[i]->widget()->isHidden();
  const std::vector<QRect> rects = LayoutToolbarSlots(panels, iRect.marginsRemoved(contentsMargins()), fFullWidth);
  for (int i = 0; i < fItems.size(); ++i)
    if (panels[i].Visible) fItems[i]->widget()->setGeometry(rects[i]);
}
