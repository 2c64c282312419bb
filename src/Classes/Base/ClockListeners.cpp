#include "Classes/Base/ClockListeners.h"

#include <map>
#include <mutex>
#include <utility>

namespace {

struct TClockListeners {
  std::mutex Mutex;
  std::map<int, std::function<void()>> Calls;
  int Next = 0;
};

TClockListeners& Listeners() {
  // Never destroyed: a listener freed with the program's statics removes itself late.
  static TClockListeners* const listeners = new TClockListeners;
  return *listeners;
}

}  // namespace

int AddClockListener(std::function<void()> iChanged) {
  TClockListeners& listeners = Listeners();
  std::lock_guard guard(listeners.Mutex);
  listeners.Calls.emplace(++listeners.Next, std::move(iChanged));
  return listeners.Next;
}

void RemoveClockListener(int iListener) {
  TClockListeners& listeners = Listeners();
  std::lock_guard guard(listeners.Mutex);
  listeners.Calls.erase(iListener);
}

void NotifyClockListeners() {
  TClockListeners& listeners = Listeners();
  // Under the lock: a listener removed meanwhile waits until this call is over.
  std::lock_guard guard(listeners.Mutex);
  for (const auto& [number, call] : listeners.Calls) call();
}
