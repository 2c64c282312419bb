#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// Bounds of ComputeListDiff's work on the part of two lists between their common prefix and
// suffix, in cells of |A| * |B|.
struct TListDiffLimits {
  // Up to this size a full table is walked back (the classic result, ties stepping back in B).
  std::size_t TableCells = std::size_t{1} << 22;
  // Up to this size a linear-space divide-and-conquer search still finds a longest common
  // subsequence; beyond it the middles share nothing and the caller replaces them whole.
  std::size_t SearchCells = std::size_t{1} << 28;
};

namespace ListDiffDetail {

// LCS lengths of iA against every prefix of iB (forward) or suffix (backward), in O(|B|) space.
template <class T>
std::vector<std::uint32_t> LastRow(const T* iA, std::size_t iCountA, const T* iB,
                                   std::size_t iCountB, bool iBackward) {
  std::vector<std::uint32_t> row(iCountB + 1, 0);
  for (std::size_t i = 0; i < iCountA; ++i) {
    const T& a = iBackward ? iA[iCountA - 1 - i] : iA[i];
    std::uint32_t diagonal = 0;
    for (std::size_t j = 1; j <= iCountB; ++j) {
      const T& b = iBackward ? iB[iCountB - j] : iB[j - 1];
      const std::uint32_t above = row[j];
      row[j] = a == b ? diagonal + 1 : std::max(above, row[j - 1]);
      diagonal = above;
    }
  }
  return row;
}

template <class T>
void Table(const T* iA, std::size_t iCountA, const T* iB, std::size_t iCountB,
           std::vector<T>& oCommon) {
  const std::size_t width = iCountB + 1;
  std::vector<std::uint32_t> table((iCountA + 1) * width, 0);
  auto at = [&](std::size_t i, std::size_t j) -> std::uint32_t& { return table[i * width + j]; };
  for (std::size_t i = 1; i <= iCountA; ++i)
    for (std::size_t j = 1; j <= iCountB; ++j)
      at(i, j) = iA[i - 1] == iB[j - 1] ? at(i - 1, j - 1) + 1
                                        : std::max(at(i - 1, j), at(i, j - 1));
  std::vector<T> reversed;
  for (std::size_t i = iCountA, j = iCountB; i > 0 && j > 0;) {
    if (iA[i - 1] == iB[j - 1]) {
      reversed.push_back(iA[i - 1]);
      --i;
      --j;
    } else if (at(i, j - 1) < at(i - 1, j)) {
      --i;
    } else {
      --j;
    }
  }
  oCommon.insert(oCommon.end(), reversed.rbegin(), reversed.rend());
}

// Hirschberg's algorithm: split A in half, find where B splits for a longest result, recurse.
template <class T>
void Search(const T* iA, std::size_t iCountA, const T* iB, std::size_t iCountB,
            std::vector<T>& oCommon) {
  if (iCountA == 0 || iCountB == 0) return;
  if (iCountA == 1) {
    if (std::find(iB, iB + iCountB, iA[0]) != iB + iCountB) oCommon.push_back(iA[0]);
    return;
  }
  const std::size_t half = iCountA / 2;
  const auto front = LastRow(iA, half, iB, iCountB, false);
  const auto back = LastRow(iA + half, iCountA - half, iB, iCountB, true);
  std::size_t split = 0;
  std::uint32_t best = 0;
  for (std::size_t j = 0; j <= iCountB; ++j) {
    const std::uint32_t total = front[j] + back[iCountB - j];
    if (total > best || j == 0) {
      best = total;
      split = j;
    }
  }
  Search(iA, half, iB, split, oCommon);
  Search(iA + half, iCountA - half, iB + split, iCountB - split, oCommon);
}

}  // namespace ListDiffDetail

// A longest common subsequence of two item lists, items compared with == (identity for Ref):
// the basis of list synchronisation, which derives its insert and delete steps from it.
template <class T>
void ComputeListDiff(const std::vector<T>& iFirst, const std::vector<T>& iSecond,
                     std::vector<T>& oCommon, const TListDiffLimits& iLimits = {}) {
  oCommon.clear();
  std::size_t prefix = 0;
  while (prefix < iFirst.size() && prefix < iSecond.size() && iFirst[prefix] == iSecond[prefix])
    ++prefix;
  std::size_t suffix = 0;
  while (suffix < iFirst.size() - prefix && suffix < iSecond.size() - prefix &&
         iFirst[iFirst.size() - 1 - suffix] == iSecond[iSecond.size() - 1 - suffix])
    ++suffix;
  oCommon.assign(iFirst.begin(), iFirst.begin() + static_cast<std::ptrdiff_t>(prefix));
  const T* a = iFirst.data() + prefix;
  const T* b = iSecond.data() + prefix;
  const std::size_t countA = iFirst.size() - prefix - suffix;
  const std::size_t countB = iSecond.size() - prefix - suffix;
  if (countA > 0 && countB > 0) {
    const std::size_t cells = (countA + 1) * (countB + 1);
    if (cells <= iLimits.TableCells) ListDiffDetail::Table(a, countA, b, countB, oCommon);
    else if (cells <= iLimits.SearchCells) ListDiffDetail::Search(a, countA, b, countB, oCommon);
  }
  oCommon.insert(oCommon.end(), iFirst.end() - static_cast<std::ptrdiff_t>(suffix), iFirst.end());
}
