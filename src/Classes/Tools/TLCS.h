#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

// The longest common subsequence of two lists (QStringList, std::vector, ...), elements compared
// with ==, so texts ordinal and case-sensitive. The common head and tail are taken off before the
// table is filled, so lists that differ in a few places cost little. Of several subsequences of
// the same length, the walk back from the end prefers to step back in the second list.
template <class TList>
class TLCS {
public:
  static TList Compute(const TList& iFirst, const TList& iSecond) {
    TList result;
    if (iFirst.empty() || iSecond.empty()) return result;
    const std::size_t firstSize = static_cast<std::size_t>(iFirst.size());
    const std::size_t secondSize = static_cast<std::size_t>(iSecond.size());
    std::size_t head = 0;
    while (head < firstSize && head < secondSize && iFirst[head] == iSecond[head]) ++head;
    std::size_t tail = 0;
    while (tail < firstSize - head && tail < secondSize - head &&
           iFirst[firstSize - 1 - tail] == iSecond[secondSize - 1 - tail])
      ++tail;
    const std::size_t rows = firstSize - head - tail;
    const std::size_t columns = secondSize - head - tail;
    // Cell (i, j): the length for the first i and j elements of the middle parts.
    std::vector<std::size_t> table((rows + 1) * (columns + 1), 0);
    const auto cell = [&](std::size_t iRow, std::size_t iColumn) -> std::size_t& {
      return table[iRow * (columns + 1) + iColumn];
    };
    for (std::size_t i = 1; i <= rows; ++i)
      for (std::size_t j = 1; j <= columns; ++j)
        cell(i, j) = iFirst[head + i - 1] == iSecond[head + j - 1] ? cell(i - 1, j - 1) + 1
                                                                  : std::max(cell(i, j - 1), cell(i - 1, j));
    TList middle;
    for (std::size_t i = rows, j = columns; i > 0 && j > 0;) {
      if (iFirst[head + i - 1] == iSecond[head + j - 1]) {
        middle.push_back(iFirst[head + i - 1]);
        --i;
        --j;
      } else if (cell(i, j - 1) >= cell(i - 1, j)) {
        --j;
      } else {
        --i;
      }
    }
    for (std::size_t i = 0; i < head; ++i) result.push_back(iFirst[i]);
    for (auto it = middle.rbegin(); it != middle.rend(); ++it) result.push_back(*it);
    for (std::size_t i = firstSize - tail; i < firstSize; ++i) result.push_back(iFirst[i]);
    return result;
  }
};
