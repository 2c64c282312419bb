#pragma once

#include "Classes/Formats/ByteSet.h"
#include "Classes/Formats/TEnumSet.h"

#include <cstdint>

class IStrings;
class QListWidget;

// Option sets shown in check lists (a list of checkable rows): one row per value of the filter, in
// value order, with the caption of the value. Filling and reading must use the same filter.
void EnumSetToCheckListBox(QListWidget& ioBox, const TEnumTypeInfo* iType, std::uint32_t iSet,
                           std::uint32_t iFilter);
std::uint32_t EnumSetFromCheckListBox(const QListWidget& iBox, const TEnumTypeInfo* iType,
                                      std::uint32_t iFilter);

// Regions in a check list: "Common" (region 0), then regions 1 to iLastRegion by their names in
// iNames (by number past them), checked as in iRegions; the box is refilled and gets the check-list
// menu with these states as its initial ones.
void RegionsToCheckListBox(QListWidget& ioBox, const TByteSet& iRegions, int iLastRegion, IStrings& iNames);
// iRegions with the listed regions as checked; regions past the list stay as they were.
TByteSet RegionsFromCheckListBox(const QListWidget& iBox, TByteSet iRegions);

// The set routines of an enumeration set S (TEnumSet<E>) for check lists.
template <class S>
struct TGUIEnumSet;

template <class E>
struct TGUIEnumSet<TEnumSet<E>> {
  using TSet = TEnumSet<E>;
  // Fills an empty box with the filter's captions first; checks row k exactly when the k-th value
  // of the filter is in the set; gives the box the check-list menu when it has none.
  static void ToCheckListBoxFiltered(QListWidget& ioBox, TSet iSet, TSet iFilter) {
    EnumSetToCheckListBox(ioBox, &EnumTypeInfo<E>(), iSet.Bits(), iFilter.Bits());
  }
  static void ToCheckListBox(QListWidget& ioBox, TSet iSet) {
    ToCheckListBoxFiltered(ioBox, iSet, TSet::AllValues());
  }
  // The values of the filter whose rows are checked; values outside the filter are never members.
  static TSet FromCheckListBoxFiltered(const QListWidget& iBox, TSet iFilter) {
    return TSet::FromBits(EnumSetFromCheckListBox(iBox, &EnumTypeInfo<E>(), iFilter.Bits()));
  }
  static TSet FromCheckListBox(const QListWidget& iBox) {
    return FromCheckListBoxFiltered(iBox, TSet::AllValues());
  }
};
