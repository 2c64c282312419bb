#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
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

// A run the two lists have in common: iFirst[First, First + Count) equals iSecond[Second, Second +
// Count), item by item.
struct TListDiffBlock {
  std::size_t First = 0;
  std::size_t Second = 0;
  std::size_t Count = 0;

  bool operator==(const TListDiffBlock&) const = default;
};

namespace ListDiffDetail {

// Appends a run of matches, joining it to the last one when it continues it.
inline void AppendBlock(std::vector<TListDiffBlock>& ioBlocks, std::size_t iFirst, std::size_t iSecond,
                        std::size_t iCount) {
  if (iCount == 0) return;
  if (!ioBlocks.empty()) {
    TListDiffBlock& last = ioBlocks.back();
    if (last.First + last.Count == iFirst && last.Second + last.Count == iSecond) {
      last.Count += iCount;
      return;
    }
  }
  ioBlocks.push_back({iFirst, iSecond, iCount});
}

// iA and iB start at the offsets iFirstA and iFirstB of the whole lists.
template <class T, class TEqual>
void Table(const T* iA, std::size_t iFirstA, std::size_t iCountA, const T* iB, std::size_t iFirstB,
           std::size_t iCountB, const TEqual& iEqual, std::vector<TListDiffBlock>& oBlocks) {
  const std::size_t width = iCountB + 1;
  std::vector<std::uint32_t> table((iCountA + 1) * width, 0);
  auto at = [&](std::size_t i, std::size_t j) -> std::uint32_t& { return table[i * width + j]; };
  for (std::size_t i = 1; i <= iCountA; ++i)
    for (std::size_t j = 1; j <= iCountB; ++j)
      at(i, j) = iEqual(iA[i - 1], iB[j - 1]) ? at(i - 1, j - 1) + 1
                                        : std::max(at(i - 1, j), at(i, j - 1));
  std::vector<std::pair<std::size_t, std::size_t>> reversed;
  for (std::size_t i = iCountA, j = iCountB; i > 0 && j > 0;) {
    if (iEqual(iA[i - 1], iB[j - 1])) {
      reversed.emplace_back(i - 1, j - 1);
      --i;
      --j;
    } else if (at(i, j - 1) < at(i - 1, j)) {
      --i;
    } else {
      --j;
    }
  }
  for (auto match = reversed.rbegin(); match != reversed.rend(); ++match)
    AppendBlock(oBlocks, iFirstA + match->first, iFirstB + match->second, 1);
}

// Myers' difference search in linear space: the furthest point each diagonal k = x - y of the
// edit graph reaches with d insertions and deletions, searched from both ends until the two
// searches meet; the meeting point lies on a shortest path, and the halves on either side of it
// are searched again. Work O((|A| + |B|) * D), space O(|A| + |B|).
template <class T, class TEqual>
class TMiddleSearch {
public:
  // For searches of up to iRounds rounds: the halves of a search need fewer rounds than the whole.
  // The diagonals' arrays grow with the rounds a search takes, so that a few changes in long lists
  // do not clear arrays for every round the lists could need.
  TMiddleSearch(const T* iA, const T* iB, std::ptrdiff_t iRounds, const TEqual& iEqual,
                std::vector<TListDiffBlock>& oBlocks)
      : fA(iA), fB(iB), fRounds(iRounds), fEqual(iEqual), fBlocks(oBlocks) {
    Reserve(std::min<std::ptrdiff_t>(iRounds, kFirstRounds));
  }

  // Appends the runs of a longest common subsequence of fA[iFirstA, iFirstA + iN) and fB[iFirstB,
  // iFirstB + iM); where the searches do not meet within the rounds, only the runs the two have in
  // common at their ends.
  void Collect(std::ptrdiff_t iFirstA, std::ptrdiff_t iN, std::ptrdiff_t iFirstB, std::ptrdiff_t iM) {
    const T* a = fA + iFirstA;
    const T* b = fB + iFirstB;
    std::ptrdiff_t prefix = 0;
    while (prefix < iN && prefix < iM && fEqual(a[prefix], b[prefix])) ++prefix;
    AppendBlock(fBlocks, std::size_t(iFirstA), std::size_t(iFirstB), std::size_t(prefix));
    std::ptrdiff_t suffix = 0;
    while (suffix < iN - prefix && suffix < iM - prefix && fEqual(a[iN - 1 - suffix], b[iM - 1 - suffix])) ++suffix;
    const std::ptrdiff_t n = iN - prefix - suffix, m = iM - prefix - suffix;
    if (n > 0 && m > 0) {
      std::ptrdiff_t x = 0, y = 0;
      if (MiddlePoint(a + prefix, n, b + prefix, m, x, y)) {
        Collect(iFirstA + prefix, x, iFirstB + prefix, y);
        Collect(iFirstA + prefix + x, n - x, iFirstB + prefix + y, m - y);
      }
    }
    AppendBlock(fBlocks, std::size_t(iFirstA + iN - suffix), std::size_t(iFirstB + iM - suffix), std::size_t(suffix));
  }

private:
  static constexpr std::ptrdiff_t kFirstRounds = 64;

  // Room for the diagonals of rounds up to iRounds, the points reached so far kept.
  void Reserve(std::ptrdiff_t iRounds) {
    const std::ptrdiff_t centre = iRounds + 1;
    if (centre <= fCentre) return;
    for (std::vector<std::ptrdiff_t>* diagonals : {&fForward, &fBackward}) {
      std::vector<std::ptrdiff_t> wider(std::size_t(2 * centre + 1));
      std::copy(diagonals->begin(), diagonals->end(), wider.begin() + (centre - fCentre));
      diagonals->swap(wider);
    }
    fCentre = centre;
  }

  // A point (oX, oY) on a shortest path through iA[0, iN) x iB[0, iM), both not empty; false when
  // the searches from both ends have not met within fRounds rounds (about D / 2 of them).
  bool MiddlePoint(const T* iA, std::ptrdiff_t iN, const T* iB, std::ptrdiff_t iM, std::ptrdiff_t& oX,
                   std::ptrdiff_t& oY) {
    // Diagonals k in [-iM, iN] hold points of the graph; round d reaches those in [-d, d].
    const std::ptrdiff_t delta = iN - iM;
    const bool odd = (delta & 1) != 0;
    for (std::ptrdiff_t d = 0; d <= fRounds; ++d) {
      if (d >= fCentre) Reserve(std::min(fRounds, 2 * d));
      std::ptrdiff_t* forward = fForward.data() + fCentre;
      std::ptrdiff_t* backward = fBackward.data() + fCentre;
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

  const T* const fA;
  const T* const fB;
  const std::ptrdiff_t fRounds;
  std::ptrdiff_t fCentre = 0;
  std::vector<std::ptrdiff_t> fForward, fBackward;
  const TEqual& fEqual;
  std::vector<TListDiffBlock>& fBlocks;
};

}  // namespace ListDiffDetail

// A longest common subsequence of two item lists as the runs they have in common, in order, items
// compared with iEqual (by default ==, identity for Ref): the basis of list synchronisation, which
// derives its insert and delete steps from it, and of the three-way playlist merge.
template <class T, class TEqual = std::equal_to<T>>
void ComputeListDiffBlocks(const std::vector<T>& iFirst, const std::vector<T>& iSecond,
                           std::vector<TListDiffBlock>& oBlocks, const TListDiffLimits& iLimits = {},
                           const TEqual& iEqual = TEqual()) {
  oBlocks.clear();
  std::size_t prefix = 0;
  while (prefix < iFirst.size() && prefix < iSecond.size() && iEqual(iFirst[prefix], iSecond[prefix]))
    ++prefix;
  std::size_t suffix = 0;
  while (suffix < iFirst.size() - prefix && suffix < iSecond.size() - prefix &&
         iEqual(iFirst[iFirst.size() - 1 - suffix], iSecond[iSecond.size() - 1 - suffix]))
    ++suffix;
  ListDiffDetail::AppendBlock(oBlocks, 0, 0, prefix);
  const std::size_t countA = iFirst.size() - prefix - suffix;
  const std::size_t countB = iSecond.size() - prefix - suffix;
  if (countA > 0 && countB > 0) {
    if ((countA + 1) * (countB + 1) <= iLimits.TableCells) {
      ListDiffDetail::Table(iFirst.data() + prefix, prefix, countA, iSecond.data() + prefix, prefix, countB, iEqual,
                            oBlocks);
    } else {
      // A search never needs more than about half as many rounds as both middles have items.
      const auto rounds = static_cast<std::ptrdiff_t>(
          std::min(iLimits.SearchSteps / (countA + countB), (countA + countB) / 2 + 1));
      ListDiffDetail::TMiddleSearch<T, TEqual>(iFirst.data(), iSecond.data(), rounds, iEqual, oBlocks)
          .Collect(std::ptrdiff_t(prefix), std::ptrdiff_t(countA), std::ptrdiff_t(prefix), std::ptrdiff_t(countB));
    }
  }
  ListDiffDetail::AppendBlock(oBlocks, iFirst.size() - suffix, iSecond.size() - suffix, suffix);
}

// The same subsequence as the items of iFirst.
template <class T, class TEqual = std::equal_to<T>>
void ComputeListDiff(const std::vector<T>& iFirst, const std::vector<T>& iSecond,
                     std::vector<T>& oCommon, const TListDiffLimits& iLimits = {},
                     const TEqual& iEqual = TEqual()) {
  std::vector<TListDiffBlock> blocks;
  ComputeListDiffBlocks(iFirst, iSecond, blocks, iLimits, iEqual);
  oCommon.clear();
  for (const TListDiffBlock& block : blocks)
    oCommon.insert(oCommon.end(), iFirst.begin() + std::ptrdiff_t(block.First),
                   iFirst.begin() + std::ptrdiff_t(block.First + block.Count));
}
