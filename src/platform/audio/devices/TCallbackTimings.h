#pragma once

#include <array>
#include <atomic>
#include <cstdint>

// How long device callbacks take, kept without locks: a histogram of power-of-two microsecond
// buckets (bucket k counts durations in [2^(k-1), 2^k) µs, bucket 0 those under 1 µs) and the
// longest one seen. Written by the callback, read by anyone.
class TCallbackTimings {
public:
  static constexpr int kBucketCount = 24;

  void Add(std::int64_t iNanoseconds) noexcept;  // [audio thread]
  std::int64_t Count() const noexcept;
  std::int64_t MaxNanoseconds() const noexcept { return fMax.load(std::memory_order_relaxed); }
  std::int64_t BucketCount(int iBucket) const noexcept {
    return fBuckets[iBucket].load(std::memory_order_relaxed);
  }
  // The upper bound in µs of the bucket that holds the iPercent-th percentile (0 when empty).
  std::int64_t PercentileMicroseconds(double iPercent) const noexcept;

private:
  std::array<std::atomic<std::int64_t>, kBucketCount> fBuckets{};
  std::atomic<std::int64_t> fMax{0};
};
