#pragma once

#include "Classes/Base/OSUtils.h"

#include <QString>

#include <functional>

// A fixed number of worker threads of the process that run jobs posted on behalf of an owner (an
// instance), in the order they came, so that thousands of jobs cost no more threads than that.
// Each job counts as outstanding message work (TMessageActivity) until it has run or was dropped,
// so "all queues idle" includes them. A pool lives to the end of the process.
class TOwnedJobWorkers {
public:
  using TJob = std::function<void()>;

  // The threads are named iThreadName and their number from 1.
  TOwnedJobWorkers(const QString& iThreadName, TThreadPriority iPriority, int iWorkerCount);
  TOwnedJobWorkers(const TOwnedJobWorkers&) = delete;
  TOwnedJobWorkers& operator=(const TOwnedJobWorkers&) = delete;

  // Queues a job. A job that raises ends quietly.
  void Post(const void* iOwner, TJob iJob);
  // Drops the owner's waiting jobs and waits until none of its jobs runs: before what the jobs use
  // goes. Never from one of the pool's jobs.
  void CancelFor(const void* iOwner);
  // CancelFor on every pool of the process.
  static void CancelAllFor(const void* iOwner);

private:
  struct TState;
  TState* fState;  // shared with the workers, kept to the end of the process
};
