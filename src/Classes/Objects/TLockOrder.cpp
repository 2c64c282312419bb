/*
 * Checks lock order with a per-thread count for each level, so the counts need no lock themselves.
 * Only the violation handler is shared between threads, and it is atomic.
 */
#include "Classes/Objects/TLockOrder.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

// Indexed by TLockLevel, so the order must match the enum.
const char* const kLockLevelNames[llLockLevelCount] = {
    "object lock", "observer list", "delay line", "dispatcher", "message queue", "pending list"};

void AbortOnLockOrderViolation(TLockLevel iHeld, TLockLevel iWanted) {
  std::fprintf(stderr, "Lock order violated: %s taken while holding %s\n", kLockLevelNames[iWanted],
               kLockLevelNames[iHeld]);
  std::abort();
}

std::atomic<TLockOrder::TViolationHandler> gLockOrderViolationHandler{&AbortOnLockOrderViolation};

// How often the thread holds each level (locks are re-entrant, so counts, not flags).
thread_local std::array<int, llLockLevelCount> tHeldLockLevels{};

}  // namespace

bool TLockOrder::Acquired(TLockLevel iLevel) {
  bool ordered = true;
  // Starts one past iLevel, so taking the same level again passes. Holding llQueue (4) while
  // taking llDispatcher (3) finds a count at 4 and reports it.
  for (int level = iLevel + 1; level < llLockLevelCount; ++level)
    if (tHeldLockLevels[level] > 0) {
      gLockOrderViolationHandler.load()(static_cast<TLockLevel>(level), iLevel);
      ordered = false;
      break;
    }
  // Counted even after a violation whose handler returned, so that the matching Released balances.
  ++tHeldLockLevels[iLevel];
  return ordered;
}

void TLockOrder::Released(TLockLevel iLevel) {
  if (tHeldLockLevels[iLevel] > 0) --tHeldLockLevels[iLevel];
}

TLockOrder::TViolationHandler TLockOrder::SetViolationHandler(TViolationHandler iHandler) {
  return gLockOrderViolationHandler.exchange(iHandler ? iHandler : &AbortOnLockOrderViolation);
}
