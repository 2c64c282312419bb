#include "Classes/Objects/TMessageActivity.h"

#include "Classes/Objects/IMainThreadPump.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

namespace {

// Every message of every queue counts here as it is posted and handled: the count is an atomic,
// so that the queues' threads do not meet on one lock for each message; the lock serves the
// waiters (tests and benchmarks) and the sources alone.
struct TActivityState {
  std::mutex Mutex;
  std::condition_variable Changed;
  std::atomic<std::int64_t> Outstanding{0};
  // Threads in WaitUntilIdle: only then does an End that empties the count take the lock to wake them.
  std::atomic<int> Waiters{0};
  int NextSourceID = 1;
  std::map<int, std::function<bool()>> Sources;
};

TActivityState& ActivityState() {
  static TActivityState state;
  return state;
}

bool ActivitySourcesHaveDueWork(TActivityState& ioState) {
  for (const auto& [id, hasDueWork] : ioState.Sources)
    if (hasDueWork()) return true;
  return false;
}

}  // namespace

void TMessageActivity::Begin(std::int64_t iCount) {
  ActivityState().Outstanding.fetch_add(iCount);
}

void TMessageActivity::End(std::int64_t iCount) {
  TActivityState& state = ActivityState();
  // A waiter counts itself before it reads the count, both in one order with this decrement: it
  // either sees the count empty, or is seen here and woken under its lock.
  if (state.Outstanding.fetch_sub(iCount) - iCount > 0 || state.Waiters.load() == 0) return;
  std::lock_guard lock(state.Mutex);
  state.Changed.notify_all();
}

std::int64_t TMessageActivity::Outstanding() {
  return ActivityState().Outstanding.load();
}

int TMessageActivity::AddSource(std::function<bool()> iHasDueWork) {
  TActivityState& state = ActivityState();
  std::lock_guard lock(state.Mutex);
  const int id = state.NextSourceID++;
  state.Sources.emplace(id, std::move(iHasDueWork));
  return id;
}

void TMessageActivity::RemoveSource(int iSourceID) {
  TActivityState& state = ActivityState();
  std::lock_guard lock(state.Mutex);
  state.Sources.erase(iSourceID);
}

bool TMessageActivity::WaitUntilIdle(std::uint32_t iRealMilliseconds) {
  using namespace std::chrono;
  TActivityState& state = ActivityState();
  const auto deadline = steady_clock::now() + milliseconds(iRealMilliseconds);
  const bool onMainThread = IsMainThread();
  state.Waiters.fetch_add(1);
  struct TWaiterCount {
    std::atomic<int>& Waiters;
    ~TWaiterCount() { Waiters.fetch_sub(1); }
  } counted{state.Waiters};
  for (;;) {
    // Main-thread queues are served only here while a test waits on the main thread.
    const bool ranMainThreadWork = onMainThread && MainThreadPump()->ProcessPending() > 0;
    std::unique_lock lock(state.Mutex);
    if (!ranMainThreadWork && state.Outstanding <= 0 && !ActivitySourcesHaveDueWork(state)) return true;
    if (steady_clock::now() >= deadline) return false;
    // Short steps: due delayed work and main-thread work are not announced on this condition.
    state.Changed.wait_for(lock, milliseconds(1));
  }
}
