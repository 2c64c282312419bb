#pragma once

#include "Classes/Base/TDateTime.h"

#include <cstdint>
#include <optional>
#include <random>

// The playlist generator's random numbers: one 64-bit generator per generator object, seeded again
// for every hour it generates. Without a fixed seed the hour's seed comes from the clock, so two
// runs of the same hour pick differently; with one (tests, reproducible runs) it comes from the
// fixed seed and the hour, so the same hours give the same picks.
class TDBGeneratorRandom {
public:
  void SetFixedSeed(std::uint64_t iSeed) { fFixedSeed = iSeed; }
  void SeedForHour(TDateTime iSlot);
  // A number from 0 to iRange - 1; 0 for a range below 1.
  int Random(int iRange);

private:
  std::optional<std::uint64_t> fFixedSeed;
  std::mt19937_64 fEngine;
};
