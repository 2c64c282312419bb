/*
 * Runs a body on a named thread that can sleep and be woken. Both flags change under the state's
 * mutex, so a wake-up cannot fall between the check and the sleep. The thread's lambda holds its
 * own reference to the state, which therefore outlives a detached thread's owner.
 */
#include "Classes/Objects/TWakeableThread.h"

bool TWakeableThread::TState::Terminated() const {
  std::lock_guard lock(fMutex);
  return fTerminated;
}

void TWakeableThread::TState::Wait() {
  std::unique_lock lock(fMutex);
  fWake.wait(lock, [this] { return fSignalled || fTerminated; });
  // Several signals before a wait count as one, so the body has to finish all waiting work per
  // wake-up.
  fSignalled = false;
}

TWakeableThread::TWakeableThread(const QString& iName, TThreadPriority iPriority, TBody iBody)
    : fState(std::make_shared<TState>()) {
  fThread = std::thread([state = fState, name = iName, iPriority, body = std::move(iBody)] {
    SetCurrentThreadName(name);
    if (iPriority != tpNormal) SetCurrentThreadPriority(iPriority);
    // No exception may leave a thread's entry point.
    try {
      body(*state);
    } catch (...) {
    }
  });
}

TWakeableThread::~TWakeableThread() {
  {
    std::lock_guard lock(fState->fMutex);
    fState->fTerminated = true;
  }
  fState->fWake.notify_all();
  if (IsCurrentThread())
    fThread.detach();
  else
    fThread.join();
}

void TWakeableThread::Signal() {
  {
    std::lock_guard lock(fState->fMutex);
    fState->fSignalled = true;
  }
  fState->fWake.notify_one();
}
