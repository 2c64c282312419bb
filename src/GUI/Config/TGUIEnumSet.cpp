/*
 * Converts between bit sets and the ticks of check list boxes, for enumeration values and for
 * regions. Rows are matched by position, not by caption. For enumerations, FilteredOrdinals maps a
 * row to its bit, so filling and reading a box must use the same type and filter.
 */
#include "GUI/Config/TGUIEnumSet.h"

#include "GUI/TCheckListBoxPopupMenu.h"

#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"

#include <QListWidget>

#include <vector>

namespace {

// The ordinals of the filter's values in order.
std::vector<int> FilteredOrdinals(const TEnumTypeInfo* iType, std::uint32_t iFilter) {
  std::vector<int> ordinals;
  // Bits that the type does not define are dropped. For a type with at least four values, filter
  // 0b1010 gives ordinals 1 and 3, so row 0 stands for bit 1 and row 1 for bit 3.
  const std::uint32_t filter = iFilter & EnumAllBits(iType);
  for (int ordinal = 0; ordinal < 32; ++ordinal)
    if (filter & (std::uint32_t{1} << ordinal)) ordinals.push_back(ordinal);
  return ordinals;
}

}  // namespace

void EnumSetToCheckListBox(QListWidget& ioBox, const TEnumTypeInfo* iType, std::uint32_t iSet,
                           std::uint32_t iFilter) {
  const std::vector<int> ordinals = FilteredOrdinals(iType, iFilter);
  // Rows are made only for an empty box; later calls just set the ticks. A box must be cleared
  // before it is used with another type or filter.
  if (ioBox.count() == 0)
    for (const QString& caption : EnumCaptions(iType, iFilter)) {
      auto* item = new QListWidgetItem(caption, &ioBox);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(Qt::Unchecked);
    }
  for (std::size_t k = 0; k < ordinals.size() && k < static_cast<std::size_t>(ioBox.count()); ++k)
    ioBox.item(static_cast<int>(k))
        ->setCheckState(iSet & (std::uint32_t{1} << ordinals[k]) ? Qt::Checked : Qt::Unchecked);
  EnsureCheckListBoxPopupMenu(ioBox);
}

std::uint32_t EnumSetFromCheckListBox(const QListWidget& iBox, const TEnumTypeInfo* iType,
                                      std::uint32_t iFilter) {
  const std::vector<int> ordinals = FilteredOrdinals(iType, iFilter);
  // Starts from zero, so bits outside the filter are missing from the result: a set 0b1011 shown
  // with filter 0b1010 reads back as 0b1010.
  std::uint32_t set = 0;
  for (std::size_t k = 0; k < ordinals.size() && k < static_cast<std::size_t>(iBox.count()); ++k)
    if (iBox.item(static_cast<int>(k))->checkState() == Qt::Checked) set |= std::uint32_t{1} << ordinals[k];
  return set;
}

void RegionsToCheckListBox(QListWidget& ioBox, const TByteSet& iRegions, int iLastRegion, IStrings& iNames) {
  ioBox.clear();
  for (int region = 0; region <= iLastRegion; ++region) {
    // Region 0 has a fixed caption, so names are shifted by one: with two names, region 2 takes
    // name 1, and region 3 shows its number.
    const QString name = region == 0                      ? Translate("Common")
                         : region - 1 < iNames.GetCount() ? iNames.GetItem(region - 1)
                                                          : QString::number(region);
    auto* item = new QListWidgetItem(name, &ioBox);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(iRegions.test(std::size_t(region)) ? Qt::Checked : Qt::Unchecked);
  }
  EnsureCheckListBoxPopupMenu(ioBox).UpdateInitialState();
}

// The set is a copy that is changed row by row, so regions beyond the last row keep the state
// passed in.
TByteSet RegionsFromCheckListBox(const QListWidget& iBox, TByteSet iRegions) {
  for (int region = 0; region < iBox.count(); ++region)
    iRegions.set(std::size_t(region), iBox.item(region)->checkState() == Qt::Checked);
  return iRegions;
}
