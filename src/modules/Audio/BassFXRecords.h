#pragma once

#include "platform/audio/AudioTypes.h"

#include <cstdint>
#include <vector>

// One four-byte cell of an effect's parameter record as the effect plug-ins build it: a float for
// every numeric setting, an integer for a switch and for the channel selector.
struct TBassFXCell {
  bool IsInteger = false;
  float Float = 0.0f;
  std::int32_t Integer = 0;

  static TBassFXCell OfFloat(float iValue) { return {false, iValue, 0}; }
  static TBassFXCell OfInteger(std::int32_t iValue) { return {true, 0.0f, iValue}; }
  float AsFloat() const { return IsInteger ? static_cast<float>(Integer) : Float; }
  std::int32_t AsInteger() const { return IsInteger ? Integer : static_cast<std::int32_t>(Float); }
};
using TBassFXCells = std::vector<TBassFXCell>;

// Hands the cells to effect iFX of type iType as that type's record (AudioTypes.h), field by field
// in the record's order. False with aeIllParam when the cells do not make the record (another count)
// or the type takes no such record; otherwise AudioFXSetParameters' result.
bool SetFXCells(TAudioHandle iFX, TAudioFXType iType, const TBassFXCells& iCells);
