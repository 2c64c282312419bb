#pragma once

#include <atomic>
#include <cstdint>

// A counter that a non-real-time thread sleeps on, with or without a time-out, until an audio thread
// bumps it.
// Bumping is an atomic add and, only while somebody sleeps, one futex wake: no lock, no
// allocation.
class TAudioWakeWord {
public:
  std::uint32_t Value() const noexcept { return fWord.load(std::memory_order_acquire); }
  // [audio thread] Wakes the sleepers.
  void Bump() noexcept;
  static constexpr int kForever = -1;
  // Sleeps while the counter is still iSeen, at most iMilliseconds (kForever: until a bump).
  void Wait(std::uint32_t iSeen, int iMilliseconds) noexcept;

private:
  std::atomic<std::uint32_t> fWord{0};
  std::atomic<int> fSleepers{0};
};
