#include "Classes/Objects/THeadlessMainThreadPump.h"

#include <thread>

namespace {

// Namespace-scope statics of a linked object file are initialised on the thread that runs the
// program's start-up code, which is the main thread.
const std::thread::id kProgramMainThread = std::this_thread::get_id();

std::mutex gMainThreadPumpMutex;
Ref<IMainThreadPump> gMainThreadPump;

}  // namespace

Ref<IMainThreadPump> MainThreadPump() {
  std::lock_guard lock(gMainThreadPumpMutex);
  if (!gMainThreadPump) gMainThreadPump = MakeRef<THeadlessMainThreadPump>();
  return gMainThreadPump;
}

void SetMainThreadPump(Ref<IMainThreadPump> iPump) {
  std::lock_guard lock(gMainThreadPumpMutex);
  gMainThreadPump = std::move(iPump);
}

bool IsMainThread() { return std::this_thread::get_id() == kProgramMainThread; }

void THeadlessMainThreadPump::Post(std::function<void()> iWork) {
  {
    std::lock_guard lock(fMutex);
    fWork.push_back(std::move(iWork));
  }
  fPosted.notify_all();
}

int THeadlessMainThreadPump::ProcessPending() {
  // Only what waits now: work posted meanwhile (a main-thread queue's next wake-up, posted while
  // its messages keep coming) waits for the next call, so that a stream of it cannot keep the
  // event loop from painting and from its timers. Run through to the end of the stream, it held
  // the loop of a window taking over a playlist of 100,000 entries for seconds.
  std::size_t pending = 0;
  {
    std::lock_guard lock(fMutex);
    pending = fWork.size();
  }
  int count = 0;
  for (; pending > 0; --pending) {
    std::function<void()> work;
    {
      std::lock_guard lock(fMutex);
      if (fWork.empty()) break;
      work = std::move(fWork.front());
      fWork.pop_front();
    }
    work();
    ++count;
  }
  return count;
}

void THeadlessMainThreadPump::Run() {
  std::unique_lock lock(fMutex);
  fQuit = false;
  while (!fQuit) {
    fPosted.wait(lock, [this] { return fQuit || !fWork.empty(); });
    lock.unlock();
    ProcessPending();
    lock.lock();
  }
}

void THeadlessMainThreadPump::Quit() {
  {
    std::lock_guard lock(fMutex);
    fQuit = true;
  }
  fPosted.notify_all();
}
