#pragma once

#include "Classes/Base/OSUtils.h"

#include <QString>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// A named worker thread that sleeps until woken. Signals are kept until the next wait, so the wait
// needs no time-out, and it does not go through the clock: queue workers live longer than any test
// clock. The body runs until Terminated(); it gets the thread's state, which stays valid even when
// the owner frees the thread object from the thread itself (the thread then ends on its own).
class TWakeableThread {
public:
  class TState {
  public:
    bool Terminated() const;
    // Sleeps until Signal or termination; returns at once when a signal came meanwhile.
    void Wait();

  private:
    friend class TWakeableThread;
    mutable std::mutex fMutex;
    std::condition_variable fWake;
    bool fSignalled = false;
    bool fTerminated = false;
  };
  using TBody = std::function<void(TState&)>;

  TWakeableThread(const QString& iName, TThreadPriority iPriority, TBody iBody);
  // Terminates the thread and waits for it, except on the thread itself, which is left to end.
  ~TWakeableThread();
  TWakeableThread(const TWakeableThread&) = delete;
  TWakeableThread& operator=(const TWakeableThread&) = delete;

  void Signal();
  bool IsCurrentThread() const { return fThread.get_id() == std::this_thread::get_id(); }

private:
  std::shared_ptr<TState> fState;
  std::thread fThread;
};
