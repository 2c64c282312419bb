#pragma once

#include <cstddef>

// Writes iSamples[i] * iFactor to oTarget[i] for iCount samples, integer samples made float. Runs
// of eight, which the compiler makes vector instructions of (a plain loop stays scalar at the
// build's optimisation level). iSamples may be oTarget, to scale in place. Allocates nothing: fit
// for the mixing thread.
template <class TSample>
inline void ScaleSamples(const TSample* iSamples, float* oTarget, std::size_t iCount, float iFactor) {
  std::size_t i = 0;
  for (; i + 8 <= iCount; i += 8)
    for (std::size_t k = 0; k < 8; ++k) oTarget[i + k] = static_cast<float>(iSamples[i + k]) * iFactor;
  for (; i < iCount; ++i) oTarget[i] = static_cast<float>(iSamples[i]) * iFactor;
}
