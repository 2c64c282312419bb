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

  // Whether a job's finishing steps (Finish) wait for a batch or run where they are left.
  enum class TFinishing { AtOnce, Batched };

  // The threads are named iThreadName and their number from 1.
  TOwnedJobWorkers(const QString& iThreadName, TThreadPriority iPriority, int iWorkerCount,
                   TFinishing iFinishing = TFinishing::AtOnce);
  TOwnedJobWorkers(const TOwnedJobWorkers&) = delete;
  TOwnedJobWorkers& operator=(const TOwnedJobWorkers&) = delete;

  // Queues a job. A job that raises ends quietly.
  void Post(const void* iOwner, TJob iJob);
  // Drops the owner's waiting jobs and waits until none of its jobs runs: before what the jobs use
  // goes. Never from one of the pool's jobs.
  void CancelFor(const void* iOwner);
  // CancelFor on every pool of the process.
  static void CancelAllFor(const void* iOwner);

  // Called from a job of a pool made with TFinishing::Batched: iStep runs after the job, on one of
  // the pool's workers, in one run with the steps that other jobs left meanwhile, in the order they
  // were left, and counts as the job's outstanding work until it has run. What the steps change
  // (items of a playlist the jobs analysed) is then seen in bursts: while the playlist's timing
  // pass holds its lock, the other workers go on with their jobs instead of each waiting to hand
  // over one result, which made one pass per result. Anywhere else iStep runs at once. A step that
  // raises in a batch ends quietly; CancelFor drops the owner's steps that wait.
  static void Finish(TJob iStep);

private:
  struct TState;
  TState* fState;  // shared with the workers, kept to the end of the process
  // The pool and owner of the job running on this thread, while its steps are batched.
  static thread_local TState* tFinishingState;
  static thread_local const void* tFinishingOwner;
};
