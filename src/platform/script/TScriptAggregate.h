#pragma once

#include "platform/script/TScriptValue.h"

#include <array>
#include <cstdint>
#include <vector>

// The fields of a record or the elements of an array. Records and static arrays are values: they
// are shared until written and copied then (MakeUnique). Dynamic arrays are references, as the
// language has them: assignment shares, writes are seen by every holder.
class TScriptAggregate : public TScriptBox {
public:
  explicit TScriptAggregate(std::size_t iCount = 0) : Items(iCount) {}
  std::vector<TScriptValue> Items;
};

// The aggregate in a value slot, copied first when another value shares it, so that it can be
// written. Null when the slot holds none (an empty dynamic array).
TScriptAggregate* ScriptMakeUniqueAggregate(TScriptValue& ioValue);

// A set of ordinals 0..255.
class TScriptSetData : public TScriptBox {
public:
  std::array<std::uint64_t, 4> Bits{};

  bool Contains(int iOrdinal) const {
    return iOrdinal >= 0 && iOrdinal < 256 && (Bits[iOrdinal >> 6] >> (iOrdinal & 63)) & 1;
  }
  void Include(int iOrdinal) {
    if (iOrdinal >= 0 && iOrdinal < 256) Bits[iOrdinal >> 6] |= std::uint64_t{1} << (iOrdinal & 63);
  }
  void Exclude(int iOrdinal) {
    if (iOrdinal >= 0 && iOrdinal < 256) Bits[iOrdinal >> 6] &= ~(std::uint64_t{1} << (iOrdinal & 63));
  }
  bool IsEmpty() const { return (Bits[0] | Bits[1] | Bits[2] | Bits[3]) == 0; }
};

// The members of a set value (empty for the null set).
std::array<std::uint64_t, 4> ScriptSetBits(const TScriptValue& iValue);
// A set value holding the members given as bits (the null set when there are none).
void ScriptSetFromBits(TScriptValue& oValue, const std::array<std::uint64_t, 4>& iBits);
