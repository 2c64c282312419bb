#pragma once

#include <cstdint>

// A place in a script: the source file (0 is the main text, others are included files in the order
// they were first read) and the row and column, both counted from 1 (columns in UTF-16 code units).
struct TScriptPos {
  std::int32_t File = 0;
  std::int32_t Row = 0;
  std::int32_t Col = 0;

  bool IsKnown() const { return Row > 0; }
};
