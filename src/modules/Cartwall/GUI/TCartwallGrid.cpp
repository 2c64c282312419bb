/*
 * Converts between pixels and cells for placing, painting and dragging carts, and numbers the
 * cells. Cell sizes stay fractional and only finished positions are rounded, so errors do not add
 * up across the grid. DraggedCells undoes the padding and scaling of CartBounds.
 */
#include "modules/Cartwall/GUI/TCartwallGrid.h"

#include <algorithm>
#include <cmath>

namespace {

// To the nearest whole number, a half to the even one.
int RoundHalfEven(float iValue) {
  return int(std::nearbyint(iValue));
}

}  // namespace

QPoint TCartwallGrid::ClientToGrid(QPoint iPixel) const {
  // A point beside the area (a drop on the tab bar) or an area not laid out yet gives the nearest
  // cell, never one off the grid.
  if (Width <= 0 || Height <= 0 || Columns <= 0 || Rows <= 0) return {0, 0};
  // With 3 columns over 100 pixels, x = 66 gives 1.98 and column 1, x = 67 gives 2.01 and column
  // 2; x = 100 gives 3 and is clamped to 2.
  return {std::clamp(int(std::trunc(float(Columns) * float(iPixel.x()) / float(Width))), 0, Columns - 1),
          std::clamp(int(std::trunc(float(Rows) * float(iPixel.y()) / float(Height))), 0, Rows - 1)};
}

QRect TCartwallGrid::CartBounds(int iLeft, int iTop, int iWidth, int iHeight) const {
  const float cellWidth = CellWidth(), cellHeight = CellHeight();
  return {Padding + RoundHalfEven(float(iLeft) * cellWidth), Padding + RoundHalfEven(float(iTop) * cellHeight),
          RoundHalfEven(cellWidth * float(iWidth)) - 2 * Padding, RoundHalfEven(cellHeight * float(iHeight)) - 2 * Padding};
}

QRect TCartwallGrid::CellRect(int iRow, int iColumn) const {
  const float cellWidth = CellWidth(), cellHeight = CellHeight();
  // Each cell ends one pixel before the next one's rounded start, so neighbours neither overlap
  // nor leave gaps: 100 pixels in 3 columns give 0 to 32, 33 to 66 and 67 to 99.
  const int left = RoundHalfEven(cellWidth * float(iColumn)), top = RoundHalfEven(cellHeight * float(iRow));
  return {QPoint(left, top), QPoint(RoundHalfEven(cellWidth * float(iColumn + 1)) - 1,
                                    RoundHalfEven(cellHeight * float(iRow + 1)) - 1)};
}

TRect TCartwallGrid::DraggedCells(int iHandle, const QRect& iBounds, int iWidth, int iHeight) const {
  const float cellWidth = CellWidth(), cellHeight = CellHeight();
  const int l = iBounds.left(), t = iBounds.top(), r = iBounds.left() + iBounds.width(),
            b = iBounds.top() + iBounds.height();
  int left = RoundHalfEven(float(l - Padding) / cellWidth);
  int top = RoundHalfEven(float(t - Padding) / cellHeight);
  // A moved cart keeps its size, so its left cell stops at Columns - iWidth: 2 cells wide on 3
  // columns, at most 1. The inner max keeps the clamp valid for a cart larger than the grid.
  if (iHandle == 8) {
    left = std::clamp(left, 0, std::max(0, Columns - iWidth));
    top = std::clamp(top, 0, std::max(0, Rows - iHeight));
  } else {
    left = std::clamp(left, 0, Columns - 1);
    top = std::clamp(top, 0, Rows - 1);
  }
  const int width = std::clamp(RoundHalfEven(float(r - l + 2 * Padding) / cellWidth), 1, Columns - left);
  const int height = std::clamp(RoundHalfEven(float(b - t + 2 * Padding) / cellHeight), 1, Rows - top);
  return {left, top, left + width - 1, top + height - 1};
}

// Counts from 1. On 3 columns by 2 rows, row 1, column 0 is 4 from left to right and 2 from top to
// bottom.
int CartwallCellNumber(TCartwallNumbering iNumbering, const TCartwallGrid& iGrid, int iRow, int iColumn) {
  switch (iNumbering) {
    case cnLeftToRight:
      return iRow * iGrid.Columns + iColumn + 1;
    case cnTopToBottom:
      return iColumn * iGrid.Rows + iRow + 1;
    default:
      return 0;
  }
}
