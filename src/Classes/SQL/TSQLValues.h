#pragma once

#include <QVarLengthArray>
#include <QVariant>

#include <algorithm>
#include <utility>
#include <vector>

// The values of a result, row after row, kept where they were first put. A driver that reads its
// rows one by one (SQLite, MySQL, ODBC) does not know their number: in one array growing by
// doubling, a result of 100,000 rows moved its values some twenty times and each time asked the
// allocator for a block twice the size, up to one of tens of megabytes that went to the system
// and back. Here values go in blocks of a fixed size once the first one is full; a few values (a
// point select) stay inside the object, and a reserved size is one block.
class TSQLValues {
public:
  // The first block takes iCount values (a driver that knows its rows: one block for them all).
  void reserve(qsizetype iCount) {
    if (fBlocks.empty() && iCount > fFirst.size()) {
      fFirst.reserve(iCount);
      fFirstCapacity = std::max(fFirstCapacity, iCount);
    }
  }

  template <typename... TArgs>
  void emplace_back(TArgs&&... iArgs) {
    if (fBlocks.empty() && fFirst.size() < fFirstCapacity) {
      // Past the values kept inside the object the first block is taken whole: grown by doubling,
      // it moved its values up to seven times.
      if (fFirst.size() == fFirst.capacity()) fFirst.reserve(fFirstCapacity);
      fFirst.emplace_back(std::forward<TArgs>(iArgs)...);
    } else {
      if (fBlocks.empty() || fBlocks.back().size() == kBlockValues) fBlocks.emplace_back().reserve(kBlockValues);
      fBlocks.back().emplace_back(std::forward<TArgs>(iArgs)...);
    }
    ++fSize;
  }
  void push_back(QVariant iValue) { emplace_back(std::move(iValue)); }

  qsizetype size() const { return fSize; }

  const QVariant& operator[](qsizetype iIndex) const {
    if (iIndex < fFirst.size()) return fFirst[iIndex];
    iIndex -= fFirst.size();
    return fBlocks[static_cast<std::size_t>(iIndex / kBlockValues)][static_cast<std::size_t>(iIndex % kBlockValues)];
  }

private:
  // 32 KiB of values: below the size the allocator hands to the system on its own.
  static constexpr qsizetype kBlockValues = 1024;

  QVarLengthArray<QVariant, 8> fFirst;
  qsizetype fFirstCapacity = kBlockValues;
  std::vector<std::vector<QVariant>> fBlocks;
  qsizetype fSize = 0;
};
