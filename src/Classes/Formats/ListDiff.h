#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// Bounds of ComputeListDiff's work on the part of two lists between their common prefix and
// suffix.
struct TListDiffLimits {
  // Up to this many cells of |A| * |B| a full table is walked back (the classic result, ties
  // stepping back in B).
  std::size_t TableCells = std::size_t{1} << 16;
  // Beyond the table, a search whose work grows with (|A| + |B|) * D, D the number of items
  // inserted and deleted, still finds a longest common subsequence while that product stays
  // within this bound; past it the lists have so little in common that the caller replaces the
  // middles whole.
  std::size_t SearchSteps = std::size_t{1} << 26;
};

namespace ListDiffDetail {

template <class T, class TEqual>
void Table(const T* iA, std::size_t iCountA, const T* iB, std::size_t iCountB, const TEqual& iEqual,
           std::vector<T>& oCommon) {
  const std::size_t width = iCountB + 1;
  std::vector<std::uint32_t> table((iCountA + 1) * width, 0);
  auto at = [&](std::size_t i, std::size_t j) -> std::uint32_t& { return table[i * width + j]; };
  for (std::size_t i = 1; i <= iCountA; ++i)
    for (std::size_t j = 1; j <= iCountB; ++j)
      at(i, j) = iEqual(iA[i - 1], iB[j - 1]) ? at(i - 1, j - 1) + 1
                                        : std::max(at(i - 1, j), at(i, j - 1));
  std::vector<T> reversed;
  for (std::size_t i = iCountA, j = iCountB; i > 0 && j > 0;) {
    if (iEqual(iA[i - 1], iB[j - 1])) {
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

// Myers' difference search in linear space: the furthest point each diagonal k = x - y of the
// edit graph reaches with d insertions and deletions, searched from both ends until the two
// searches meet; the meeting point lies on a shortest path, and the halves on either side of it
// are searched again. Work O((|A| + |B|) * D), space O(|A| + |B|).
template <class T, class TEqual>
class TMiddleSearch {
public:
  // For searches of up to iRounds rounds: the halves of a search need fewer rounds than the whole.
  TMiddleSearch(std::ptrdiff_t iRounds, const TEqual& iEqual, std::vector<T>& oCommon)
      : fCentre(iRounds + 1), fForward(std::size_t(2 * fCentre + 1)), fBackward(std::size_t(2 * fCentre + 1)),
        fEqual(iEqual), fCommon(oCommon) {}

  // A point (oX, oY) on a shortest path through iA[0, iN) x iB[0, iM), both not empty; false when
  // the searches from both ends have not met after iRounds rounds (about D / 2 of them).
  bool MiddlePoint(const T* iA, std::ptrdiff_t iN, const T* iB, std::ptrdiff_t iM, std::ptrdiff_t iRounds,
                   std::ptrdiff_t& oX, std::ptrdiff_t& oY) {
    // Diagonals k in [-iM, iN] hold points of the graph; round d reaches those in [-d, d].
    std::ptrdiff_t* forward = fForward.data() + fCentre;
    std::ptrdiff_t* backward = fBackward.data() + fCentre;
    const std::ptrdiff_t delta = iN - iM;
    const bool odd = (delta & 1) != 0;
    for (std::ptrdiff_t d = 0; d <= iRounds; ++d) {
      const std::ptrdiff_t low = d > iM ? -iM + ((d - iM) & 1) : -d;
      const std::ptrdiff_t high = d > iN ? iN - ((d - iN) & 1) : d;
      for (std::ptrdiff_t k = low; k <= high; k += 2) {
        const std::ptrdiff_t x = Extend(forward, iA, iN, iB, iM, d, k, false);
        const std::ptrdiff_t mirrored = delta - k;  // the same diagonal seen from the end
        if (odd && mirrored >= -(d - 1) && mirrored <= d - 1 && x >= iN - backward[mirrored]) {
          oX = x;
          oY = x - k;
          return true;
        }
      }
      for (std::ptrdiff_t k = low; k <= high; k += 2) {
        const std::ptrdiff_t x = Extend(backward, iA, iN, iB, iM, d, k, true);
        const std::ptrdiff_t mirrored = delta - k;
        if (!odd && mirrored >= -d && mirrored <= d && forward[mirrored] >= iN - x) {
          oX = iN - x;
          oY = iM - (x - k);
          return true;
        }
      }
    }
    return false;
  }

  // Appends a longest common subsequence of iA[0, iN) and iB[0, iM) to the result; where the
  // searches do not meet within the rounds, only the items the two have in common at their ends.
  void Collect(const T* iA, std::ptrdiff_t iN, const T* iB, std::ptrdiff_t iM) {
    std::ptrdiff_t prefix = 0;
    while (prefix < iN && prefix < iM && fEqual(iA[prefix], iB[prefix])) ++prefix;
    fCommon.insert(fCommon.end(), iA, iA + prefix);
    std::ptrdiff_t suffix = 0;
    while (suffix < iN - prefix && suffix < iM - prefix && fEqual(iA[iN - 1 - suffix], iB[iM - 1 - suffix]))
      ++suffix;
    const std::ptrdiff_t n = iN - prefix - suffix, m = iM - prefix - suffix;
    if (n > 0 && m > 0) {
      std::ptrdiff_t x = 0, y = 0;
      if (MiddlePoint(iA + prefix, n, iB + prefix, m, fCentre - 1, x, y)) {
        Collect(iA + prefix, x, iB + prefix, y);
        Collect(iA + prefix + x, n - x, iB + prefix + y, m - y);
      }
    }
    fCommon.insert(fCommon.end(), iA + iN - suffix, iA + iN);
  }

private:
  // The furthest point of diagonal k with d steps, from the start (or, iReversed, from the end,
  // counted backwards). A neighbour diagonal with no point of the graph lies past its edge, so a
  // step from it ends on this diagonal's edge.
  std::ptrdiff_t Extend(std::ptrdiff_t* ioFurthest, const T* iA, std::ptrdiff_t iN, const T* iB,
                               std::ptrdiff_t iM, std::ptrdiff_t d, std::ptrdiff_t k, bool iReversed) {
    const std::ptrdiff_t edge = std::min(iN, iM + k);
    std::ptrdiff_t x = 0;
    if (d > 0) {
      x = -1;
      if (k + 1 <= d - 1) x = k + 1 > iN ? edge : ioFurthest[k + 1];
      if (k - 1 >= -(d - 1)) x = std::max(x, k - 1 < -iM ? edge : ioFurthest[k - 1] + 1);
      x = std::min(x, edge);
    }
    std::ptrdiff_t y = x - k;
    if (iReversed)
      while (x < iN && y < iM && fEqual(iA[iN - 1 - x], iB[iM - 1 - y])) ++x, ++y;
    else
      while (x < iN && y < iM && fEqual(iA[x], iB[y])) ++x, ++y;
    ioFurthest[k] = x;
    return x;
  }

  const std::ptrdiff_t fCentre;
  std::vector<std::ptrdiff_t> fForward, fBackward;
  const TEqual& fEqual;
  std::vector<T>& fCommon;
};

}  // namespace ListDiffDetail

// A longest common subsequence of two item lists, items compared with iEqual (by default ==,
// identity for Ref), holding the items of iFirst: the basis of list synchronisation, which derives
// its insert and delete steps from it, and of the three-way playlist merge.
template <class T, class TEqual = std::equal_to<T>>
void ComputeListDiff(const std::vector<T>& iFirst, const std::vector<T>& iSecond,
                     std::vector<T>& oCommon, const TListDiffLimits& iLimits = {},
                     const TEqual& iEqual = TEqual()) {
  oCommon.clear();
  std::size_t prefix = 0;
  while (prefix < iFirst.size() && prefix < iSecond.size() && iEqual(iFirst[prefix], iSecond[prefix]))
    ++prefix;
  std::size_t suffix = 0;
  while (suffix < iFirst.size() - prefix && suffix < iSecond.size() - prefix &&
         iEqual(iFirst[iFirst.size() - 1 - suffix], iSecond[iSecond.size() - 1 - suffix]))
    ++suffix;
  oCommon.assign(iFirst.begin(), iFirst.begin() + static_cast<std::ptrdiff_t>(prefix));
  const T* a = iFirst.data() + prefix;
  const T* b = iSecond.data() + prefix;
  const std::size_t countA = iFirst.size() - prefix - suffix;
  const std::size_t countB = iSecond.size() - prefix - suffix;
  if (countA > 0 && countB > 0) {
    if ((countA + 1) * (countB + 1) <= iLimits.TableCells) {
      ListDiffDetail::Table(a, countA, b, countB, iEqual, oCommon);
    } else {
      const auto n = static_cast<std::ptrdiff_t>(countA), m = static_cast<std::ptrdiff_t>(countB);
      // A search never needs more than about half as many rounds as both middles have items.
      const auto rounds = static_cast<std::ptrdiff_t>(
          std::min(iLimits.SearchSteps / (countA + countB), (countA + countB) / 2 + 1));
      ListDiffDetail::TMiddleSearch<T, TEqual>(rounds, iEqual, oCommon).Collect(a, n, b, m);
    }
  }
  oCommon.insert(oCommon.end(), iFirst.end() - static_cast<std::ptrdiff_t>(suffix), iFirst.end());
}
