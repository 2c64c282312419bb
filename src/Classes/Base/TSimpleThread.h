#pragma once

#include "Classes/Base/OSUtils.h"
#include "Classes/Base/TEvent.h"

#include <QString>

#include <atomic>
#include <functional>
#include <thread>

// A named worker thread with a wake-up event. Its procedure is called once and runs until it sees
// Terminated(), typically looping over its work and WaitForEvent. Destroying the object terminates
// the thread, wakes it and waits until it has ended.
class TSimpleThread {
public:
  using TProc = std::function<void()>;

  // Creates the thread, running at once unless iCreateSuspended (then Start runs it). The name
  // labels the thread for debuggers and diagnostics (see SetCurrentThreadName).
  TSimpleThread(bool iCreateSuspended, const QString& iName, TProc iProc,
                TThreadPriority iPriority = tpNormal);
  ~TSimpleThread();
  TSimpleThread(const TSimpleThread&) = delete;
  TSimpleThread& operator=(const TSimpleThread&) = delete;

  // Runs a thread that was created suspended; does nothing when it already runs.
  void Start();
  // Marks the thread terminated and wakes it; does not wait.
  void Terminate();
  bool Terminated() const { return fTerminated.load(std::memory_order_acquire); }
  // Waits until the procedure has returned (no-op on a thread never started or from itself).
  void WaitFor();

  // Waits until SignalEvent or iMilliseconds passed on the clock; returns at once when the thread
  // is terminated. A signal given while the thread was busy is kept for the next wait, so no
  // wake-up is lost. Callers re-check their state after it returns.
  void WaitForEvent(std::uint32_t iMilliseconds);
  void SignalEvent();

  // The whole name given at creation.
  const QString& Name() const { return fName; }
  // True when called from this thread's procedure.
  bool IsCurrentThread() const;
  // The TSimpleThread whose procedure calls this, or null on other threads.
  static TSimpleThread* Current();

private:
  void Execute();

  const QString fName;
  const TProc fProc;
  const TThreadPriority fPriority;
  TEvent fEvent;
  std::atomic<bool> fTerminated{false};
  std::thread fThread;
};
