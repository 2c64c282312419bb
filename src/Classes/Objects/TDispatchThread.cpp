/*
 * Serves message queues from a first-in, first-out list, with one ProcessNextMessage call per
 * entry. Schedule appends a queue and signals the thread, whose loop takes the front entry. Under
 * manual stepping the loop leaves the list alone, and Step does that work on its caller's thread.
 */
#include "Classes/Objects/TDispatchThread.h"

#include "Classes/Objects/TLockOrder.h"

TDispatchThread& TDispatchThread::Instance() {
  static TDispatchThread instance;
  return instance;
}

TDispatchThread::TDispatchThread()
    : fThread(std::make_unique<TWakeableThread>(QStringLiteral("DispatchThread"), tpNormal,
                                                [this](TWakeableThread::TState& iState) { Execute(iState); })) {}

TDispatchThread::~TDispatchThread() { fThread.reset(); }

void TDispatchThread::Schedule(std::shared_ptr<TMessageQueueCore> iQueue) {
  {
    TLockOrderScope order(llPendingList);
    std::lock_guard lock(fMutex);
    fPending.push_back(std::move(iQueue));
  }
  fThread->Signal();
}

bool TDispatchThread::IsCurrentThread() const { return fThread->IsCurrentThread(); }

void TDispatchThread::SetManualStepping(bool iManual) {
  {
    std::lock_guard lock(fMutex);
    fManualStepping = iManual;
  }
  // Makes a waiting loop read the flag again, so entries left over from stepping are picked up.
  fThread->Signal();
}

std::shared_ptr<TMessageQueueCore> TDispatchThread::TakeNext() {
  std::lock_guard lock(fMutex);
  if (fPending.empty()) return nullptr;
  auto next = std::move(fPending.front());
  fPending.pop_front();
  return next;
}

bool TDispatchThread::Step() {
  auto next = TakeNext();
  if (!next) return false;
  next->ProcessNextMessage(true);
  return true;
}

void TDispatchThread::Execute(TWakeableThread::TState& iState) {
  while (!iState.Terminated()) {
    std::shared_ptr<TMessageQueueCore> next;
    {
      std::lock_guard lock(fMutex);
      if (!fManualStepping && !fPending.empty()) {
        next = std::move(fPending.front());
        fPending.pop_front();
      }
    }
    // Runs after fMutex is released, so the processing may itself call Schedule, which takes that
    // mutex.
    if (next)
      next->ProcessNextMessage(true);
    else
      iState.Wait();
  }
}
