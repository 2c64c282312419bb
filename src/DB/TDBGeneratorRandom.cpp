#include "DB/TDBGeneratorRandom.h"

#include "Classes/Base/TClock.h"

#include <bit>

namespace {

// Spreads close inputs (consecutive hours, tick counts) over the whole seed space.
std::uint64_t MixSeed(std::uint64_t iValue) {
  iValue += 0x9E3779B97F4A7C15ull;
  iValue = (iValue ^ (iValue >> 30)) * 0xBF58476D1CE4E5B9ull;
  iValue = (iValue ^ (iValue >> 27)) * 0x94D049BB133111EBull;
  return iValue ^ (iValue >> 31);
}

}  // namespace

void TDBGeneratorRandom::SeedForHour(TDateTime iSlot) {
  const std::uint64_t hour = std::bit_cast<std::uint64_t>(iSlot);
  const std::uint64_t base =
      fFixedSeed ? *fFixedSeed
                 : static_cast<std::uint64_t>(Clock().Ticks()) ^ std::bit_cast<std::uint64_t>(Clock().Now());
  fEngine.seed(MixSeed(base ^ MixSeed(hour)));
}

int TDBGeneratorRandom::Random(int iRange) {
  if (iRange < 1) return 0;
  // The upper bits of the product: the same numbers with every standard library.
  return static_cast<int>((static_cast<unsigned __int128>(fEngine()) * static_cast<unsigned>(iRange)) >> 64);
}
