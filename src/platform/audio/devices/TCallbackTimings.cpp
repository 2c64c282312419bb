/*
 * Sorts durations into power-of-two buckets with relaxed atomics and estimates percentiles by
 * summing the buckets from the shortest up.
 */
#include "platform/audio/devices/TCallbackTimings.h"

#include <bit>

void TCallbackTimings::Add(std::int64_t iNanoseconds) noexcept {
  const auto micros = static_cast<std::uint64_t>(iNanoseconds < 0 ? 0 : iNanoseconds / 1000);
  // 300 µs needs 9 bits and lands in bucket 9, for 256 to 511 µs; the last bucket also takes
  // whatever is longer.
  const int bucket = std::min<int>(kBucketCount - 1, static_cast<int>(std::bit_width(micros)));
  fBuckets[bucket].fetch_add(1, std::memory_order_relaxed);
  std::int64_t seen = fMax.load(std::memory_order_relaxed);
  // A failed exchange reloads seen, so the loop ends once a larger maximum is stored.
  while (iNanoseconds > seen && !fMax.compare_exchange_weak(seen, iNanoseconds, std::memory_order_relaxed)) {
  }
}

std::int64_t TCallbackTimings::Count() const noexcept {
  std::int64_t total = 0;
  for (const auto& bucket : fBuckets) total += bucket.load(std::memory_order_relaxed);
  return total;
}

std::int64_t TCallbackTimings::PercentileMicroseconds(double iPercent) const noexcept {
  const std::int64_t total = Count();
  if (total == 0) return 0;
  // Rounded to a whole rank: the 99th percentile of 10 durations is the 10th.
  const auto wanted = static_cast<std::int64_t>(total * iPercent / 100.0 + 0.5);
  std::int64_t seen = 0;
  for (int k = 0; k < kBucketCount; ++k) {
    seen += BucketCount(k);
    if (seen >= wanted) return std::int64_t{1} << k;
  }
  return std::int64_t{1} << (kBucketCount - 1);
}
