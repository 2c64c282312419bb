#pragma once

#include "Classes/Objects/TMessageQueueCore.h"
#include "Classes/Objects/TWakeableThread.h"

#include <deque>
#include <memory>
#include <mutex>

// The one "DispatchThread" of the process, serving every default queue. A queue is entered in the
// pending list once per arriving message and served one message per entry, so messages of all
// default queues are handled in their global arrival order and a busy queue cannot hold back the
// others. The entries of a queue closed meanwhile stay until their turn, when they find nothing to
// do: searching the list for them as each queue closed cost a sweep of every waiting entry per
// object freed, which made freeing thousands of objects while thousands of messages waited
// quadratic.
class TDispatchThread {
public:
  static TDispatchThread& Instance();
  ~TDispatchThread();

  void Schedule(std::shared_ptr<TMessageQueueCore> iQueue);
  bool IsCurrentThread() const;

  // Test hook for ordering tests: while manual stepping is on, the thread leaves the pending list
  // alone and the test serves it entry by entry with Step, on its own thread.
  void SetManualStepping(bool iManual);
  // Serves the first pending entry on the calling thread; false when none was pending.
  bool Step();

private:
  TDispatchThread();
  void Execute(TWakeableThread::TState& iState);
  std::shared_ptr<TMessageQueueCore> TakeNext();

  std::mutex fMutex;
  std::deque<std::shared_ptr<TMessageQueueCore>> fPending;
  bool fManualStepping = false;
  std::unique_ptr<TWakeableThread> fThread;
};

// Manual stepping of the DispatchThread for one scope.
class TManualDispatchScope {
public:
  TManualDispatchScope() { TDispatchThread::Instance().SetManualStepping(true); }
  ~TManualDispatchScope() { TDispatchThread::Instance().SetManualStepping(false); }
  TManualDispatchScope(const TManualDispatchScope&) = delete;
  TManualDispatchScope& operator=(const TManualDispatchScope&) = delete;
  // Serves every pending entry, including those that handling adds; returns how many.
  int StepAll() {
    int count = 0;
    while (TDispatchThread::Instance().Step()) ++count;
    return count;
  }
};
