#pragma once

#include "Playlist/CartwallGrid.h"
#include "Classes/Formats/TrevalonTypes.h"

#include <QPoint>
#include <QRect>

// The geometry of a cartwall page: the engine's grid of Columns × Rows cells over an item area of
// Width × Height pixels, carts inset by Padding pixels on every side. Cells are counted from 0.
struct TCartwallGrid {
  int Columns = 1;
  int Rows = 1;
  int Padding = 0;
  int Width = 0;
  int Height = 0;

  float CellWidth() const { return float(Width) / float(Columns); }
  float CellHeight() const { return float(Height) / float(Rows); }
  // The cell that holds the pixel; outside the area the nearest cell.
  QPoint ClientToGrid(QPoint iPixel) const;
  // The window of a cart of those cells (left, top, width, height in cells), padding taken off.
  QRect CartBounds(int iLeft, int iTop, int iWidth, int iHeight) const;
  // The painted cell: row and column to pixels.
  QRect CellRect(int iRow, int iColumn) const;
  // The cells of a cart whose window a handle dragged to iBounds (pixels, right and bottom
  // exclusive): handle 8 moves the cart of iWidth × iHeight cells and keeps it on the grid, the
  // others move its edges.
  // Right and bottom inclusive, as the page positions carts.
  TRect DraggedCells(int iHandle, const QRect& iBounds, int iWidth, int iHeight) const;
};

// The number a cell shows on the grid; 0 for numberings that number only occupied cells or none.
int CartwallCellNumber(TCartwallNumbering iNumbering, const TCartwallGrid& iGrid, int iRow, int iColumn);
