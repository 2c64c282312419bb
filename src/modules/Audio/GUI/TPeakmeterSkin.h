#pragma once

#include "Classes/Base/ColorText.h"

#include <array>

// The level meter's colours, as stored colour values ($BBGGRR).
enum TPeakmeterColor {
  pcEmptyBackground,  // a meter without channels
  pcBackground,       // behind the bars and between their segments
  pcInactive,         // a segment above the level, an unlit clip lamp
  pcActive,           // a lit segment below the headroom
  pcHeadroom,         // a lit segment in the headroom
  pcOverload,         // a lit segment in the overload zone
  pcClip,             // a lit clip lamp
  kPeakmeterColorCount
};

// The level meter's dimensions in pixels.
enum TPeakmeterDimension {
  pdInactiveWidth,     // thickness of a segment of each colour
  pdActiveWidth,
  pdHeadroomWidth,
  pdOverloadWidth,
  pdTotalWidth,        // from one segment to the next
  pdHorizontalMargin,  // around the bars
  pdVerticalMargin,
  pdPadding,           // between two bars
  pdClipWidth,         // length of the clip lamp at the end of a bar
  pdOverloadPadding,   // between the segments and the clip lamp
  kPeakmeterDimensionCount
};

// The look of every level meter; fixed values.
class TPeakmeterSkin {
public:
  TColor GetColor(TPeakmeterColor iColor) const { return kColors[iColor]; }
  int GetDimension(TPeakmeterDimension iDimension) const { return kDimensions[iDimension]; }

private:
  static constexpr std::array<TColor, kPeakmeterColorCount> kColors = {0x808080, 0x000000, 0x808080, 0x00FF00,
                                                                       0x00FFFF, 0x0000FF, 0x0000FF};
  static constexpr std::array<int, kPeakmeterDimensionCount> kDimensions = {1, 1, 1, 1, 2, 2, 2, 2, 4, 2};
};
