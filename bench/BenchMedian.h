#pragma once

// The median of a benchmark's rounds: the mean of the middle two of an even count, 0 of none.

#include <algorithm>
#include <vector>

inline double Median(std::vector<double> iValues) {
  if (iValues.empty()) return 0;
  std::sort(iValues.begin(), iValues.end());
  const std::size_t middle = iValues.size() / 2;
  return iValues.size() % 2 ? iValues[middle] : (iValues[middle - 1] + iValues[middle]) / 2;
}
