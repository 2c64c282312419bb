/*
 * Runs a procedure on its own std::thread and stops it by cooperation: Terminate raises a flag and
 * sets the event WaitForEvent sleeps on, and a join lasts until the procedure returns by itself.
 */
#include "Classes/Base/TSimpleThread.h"

namespace {

thread_local TSimpleThread* tlCurrentSimpleThread = nullptr;

}  // namespace

TSimpleThread::TSimpleThread(bool iCreateSuspended, const QString& iName, TProc iProc,
                             TThreadPriority iPriority)
    : fName(iName), fProc(std::move(iProc)), fPriority(iPriority) {
  if (!iCreateSuspended) Start();
}

TSimpleThread::~TSimpleThread() {
  Terminate();
  // A procedure that destroys its own thread object cannot wait for itself.
  if (IsCurrentThread())
    fThread.detach();
  else
    WaitFor();
}

void TSimpleThread::Start() {
  if (!fThread.joinable()) fThread = std::thread([this] { Execute(); });
}

void TSimpleThread::Terminate() {
  // The flag goes first, so a worker woken by the event already finds Terminated() true.
  fTerminated.store(true, std::memory_order_release);
  fEvent.SetEvent();
}

void TSimpleThread::WaitFor() {
  if (fThread.joinable() && fThread.get_id() != std::this_thread::get_id()) fThread.join();
}

void TSimpleThread::WaitForEvent(std::uint32_t iMilliseconds) {
  // The auto-reset event releases one wait per signal; after Terminate this check ends all later
  // waits at once.
  if (Terminated()) return;
  fEvent.WaitFor(iMilliseconds);
}

void TSimpleThread::SignalEvent() {
  fEvent.SetEvent();
}

bool TSimpleThread::IsCurrentThread() const {
  return fThread.get_id() == std::this_thread::get_id();
}

TSimpleThread* TSimpleThread::Current() {
  return tlCurrentSimpleThread;
}

void TSimpleThread::Execute() {
  // Set before the procedure runs, so Current() works throughout it.
  tlCurrentSimpleThread = this;
  if (!fName.isEmpty()) SetCurrentThreadName(fName);
  if (fPriority != tpNormal) SetCurrentThreadPriority(fPriority);
  // No exception may leave a thread's entry point; a failing worker simply ends.
  try {
    if (fProc) fProc();
  } catch (...) {
  }
}
