/*
 * Sorts a point in an item view into a drop above, onto or below the row under it.
 */
#include "GUI/DropMode.h"

#include <QAbstractItemView>

TDropMode DropModeAt(const QAbstractItemView& iView, const QPoint& iPoint, QModelIndex& oIndex) {
  oIndex = iView.indexAt(iPoint);
  if (!oIndex.isValid()) return dmNowhere;
  const QRect rect = iView.visualRect(oIndex);
  // With a 20-pixel row at y 0, 0 to 4 is above and 15 to 19 below, as bottom() is 19.
  if (iPoint.y() < rect.top() + rect.height() / 4) return dmAbove;
  if (iPoint.y() > rect.bottom() - rect.height() / 4) return dmBelow;
  return dmOnNode;
}
