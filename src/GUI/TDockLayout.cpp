/*
 * Places widgets by cutting strips off a shrinking rectangle. Strips are cut in fixed passes, top,
 * bottom, left and then right, so top and bottom ones span the full width and side ones get only
 * the height between them. The size of a strip comes from the Design rectangle recorded when the
 * item was added, not from the current geometry, so repeated layouts don't drift.
 */
#include "GUI/TDockLayout.h"

#include <QWidget>
#include <QWidgetItem>

#include <algorithm>

// Frees the layout items only; deleting a QWidgetItem leaves its widget alone, which belongs to
// its parent widget.
TDockLayout::~TDockLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void TDockLayout::AddWidget(QWidget* iWidget, TDockSide iSide, const QMargins& iMargins) {
  InsertWidget(count(), iWidget, iSide, iMargins);
}

void TDockLayout::InsertWidget(int iIndex, QWidget* iWidget, TDockSide iSide, const QMargins& iMargins) {
  addChildWidget(iWidget);
  // The index is clamped, so -1 inserts at the front and a too large one appends.
  fItems.insert(std::clamp(iIndex, 0, count()), {new QWidgetItem(iWidget), iSide, iMargins, iWidget->geometry()});
  invalidate();
}

TDockSide TDockLayout::SideOf(const QWidget* iWidget) const {
  for (const TDockItem& item : fItems)
    if (item.Item->widget() == iWidget) return item.Side;
  return dsNone;
}

void TDockLayout::addItem(QLayoutItem* iItem) {
  fItems.append({iItem, dsNone, {}, iItem->geometry()});
}

QLayoutItem* TDockLayout::itemAt(int iIndex) const {
  return iIndex >= 0 && iIndex < fItems.size() ? fItems[iIndex].Item : nullptr;
}

QLayoutItem* TDockLayout::takeAt(int iIndex) {
  if (iIndex < 0 || iIndex >= fItems.size()) return nullptr;
  return fItems.takeAt(iIndex).Item;
}

QSize TDockLayout::sizeHint() const {
  QRect bounds;
  for (const TDockItem& item : fItems) bounds = bounds.united(item.Design.marginsAdded(item.Margins));
  // An empty layout still asks for 1 x 1.
  return bounds.size().expandedTo(QSize(1, 1));
}

void TDockLayout::setGeometry(const QRect& iRect) {
  QLayout::setGeometry(iRect);
  QRect remaining = iRect;
  const auto place = [](const TDockItem& iItem, const QRect& iOuter) {
    iItem.Item->setGeometry(iOuter.marginsRemoved(iItem.Margins));
  };
  const auto outerHeight = [](const TDockItem& iItem) {
    return iItem.Design.height() + iItem.Margins.top() + iItem.Margins.bottom();
  };
  const auto outerWidth = [](const TDockItem& iItem) {
    return iItem.Design.width() + iItem.Margins.left() + iItem.Margins.right();
  };
  for (const TDockItem& item : fItems)
    if (item.Side == dsTop) {
      // The strip includes the margins: a design height of 20 with margins of 2 above and below
      // takes 24, and place gives the widget its 20 back.
      const int height = outerHeight(item);
      place(item, QRect(remaining.left(), remaining.top(), remaining.width(), height));
      remaining.setTop(remaining.top() + height);
    }
  // Runs backwards, because the first strip cut gets the outer edge and that must be the last
  // item.
  for (auto item = fItems.crbegin(); item != fItems.crend(); ++item)
    if (item->Side == dsBottom) {
      const int height = outerHeight(*item);
      // QRect::bottom() is top + height - 1, hence the + 1: in rows 0 to 99 a strip of 20 starts
      // at 80 and leaves 0 to 79.
      place(*item, QRect(remaining.left(), remaining.bottom() + 1 - height, remaining.width(), height));
      remaining.setBottom(remaining.bottom() - height);
    }
  for (const TDockItem& item : fItems)
    if (item.Side == dsLeft) {
      const int width = outerWidth(item);
      place(item, QRect(remaining.left(), remaining.top(), width, remaining.height()));
      remaining.setLeft(remaining.left() + width);
    }
  for (auto item = fItems.crbegin(); item != fItems.crend(); ++item)
    if (item->Side == dsRight) {
      const int width = outerWidth(*item);
      place(*item, QRect(remaining.right() + 1 - width, remaining.top(), width, remaining.height()));
      remaining.setRight(remaining.right() - width);
    }
  // Must come last, when the docked strips are gone. Clients don't shrink the rest, so several of
  // them get the same rectangle.
  for (const TDockItem& item : fItems) {
    if (item.Side == dsClient)
      place(item, remaining);
    else if (item.Side == dsNone)
      item.Item->setGeometry(item.Design);
  }
}
