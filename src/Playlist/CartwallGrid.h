#pragma once

// Cells of a cartwall grid, counted from 0: column X (Left, Right) and row Y (Top, Bottom). A
// cart's rectangle ends before Right and Bottom (Right = Left + Width); where an operation takes the
// last cell itself, it says so.
struct TPoint {
  int X = 0;
  int Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  friend bool operator==(const TRect&, const TRect&) = default;
};
