#include "Classes/Objects/TMessageActivity.h"

#include "Classes/Objects/IMainThreadPump.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

namespace {

struct TActivityState {
  std::mutex Mutex;
  std::condition_variable Changed;
  std::int64_t Outstanding = 0;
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
  TActivityState& state = ActivityState();
  std::lock_guard lock(state.Mutex);
  state.Outstanding += iCount;
}

void TMessageActivity::End(std::int64_t iCount) {
  TActivityState& state = ActivityState();
  std::lock_guard lock(state.Mutex);
  state.Outstanding -= iCount;
  if (state.Outstanding <= 0) state.Changed.notify_all();
}

std::int64_t TMessageActivity::Outstanding() {
  TActivityState& state = ActivityState();
  std::lock_guard lock(state.Mutex);
  return state.Outstanding;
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
