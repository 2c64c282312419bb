#include "Classes/Base/TEvent.h"

#include "Classes/Base/TClock.h"

TEvent::TEvent(bool iManualReset, bool iInitiallySet) : fManualReset(iManualReset), fSet(iInitiallySet) {}

void TEvent::SetEvent() {
  std::lock_guard guard(fMutex);
  fSet = true;
  // Under the lock: the clock's test double relies on notifications ordered with the check.
  if (fManualReset)
    fCondition.notify_all();
  else
    fCondition.notify_one();
}

void TEvent::ResetEvent() {
  std::lock_guard guard(fMutex);
  fSet = false;
}

bool TEvent::IsSet() const {
  std::lock_guard guard(fMutex);
  return fSet;
}

bool TEvent::WaitFor(std::uint32_t iMilliseconds) {
  std::unique_lock lock(fMutex);
  // The predicate takes the signal of an auto-reset event at the moment it sees it, so two
  // waiters never both consume one SetEvent.
  return Clock().WaitFor(lock, fCondition, iMilliseconds, [this] {
    if (!fSet) return false;
    if (!fManualReset) fSet = false;
    return true;
  });
}
