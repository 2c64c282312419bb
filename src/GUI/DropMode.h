#pragma once

class QAbstractItemView;
class QModelIndex;
class QPoint;

// Where a drop lands relative to the row under it.
enum TDropMode : int { dmNowhere, dmAbove, dmOnNode, dmBelow };

// The row at a point of the view's viewport (oIndex) and where a drop there lands: above the row in
// its top quarter, below it in its bottom quarter, onto it between; dmNowhere off the rows.
TDropMode DropModeAt(const QAbstractItemView& iView, const QPoint& iPoint, QModelIndex& oIndex);
