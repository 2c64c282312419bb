#include "Classes/Objects/TOwnedJobWorkers.h"

#include "Classes/Objects/TMessageActivity.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

struct TOwnedJobWorkers::TState {
  struct TOwnedJob {
    const void* Owner;
    TJob Run;
  };

  std::mutex Mutex;
  std::condition_variable WorkArrived;
  std::condition_variable JobEnded;
  std::deque<TOwnedJob> Waiting;
  // Steps the jobs left (Finish), and whether a worker is running them.
  std::deque<TOwnedJob> Finishing;
  bool FinishingRuns = false;
  // The owner of each worker's running job or step (null: idle).
  std::vector<const void*> Running;

  QString ThreadName;
  TThreadPriority Priority = tpNormal;
  TFinishing FinishingMode = TFinishing::AtOnce;

  void Work(std::size_t iWorker);
  // Runs the steps left until none is left, then and while they run also those left meanwhile;
  // called and returning with the lock held.
  void RunFinishing(std::unique_lock<std::mutex>& ioLock, std::size_t iWorker);
};

thread_local TOwnedJobWorkers::TState* TOwnedJobWorkers::tFinishingState = nullptr;
thread_local const void* TOwnedJobWorkers::tFinishingOwner = nullptr;

namespace {

void RunQuietly(const TOwnedJobWorkers::TJob& iJob) {
  try {
    iJob();
  } catch (...) {
    // Whoever posted it made the job report its own failures.
  }
}

}  // namespace

void TOwnedJobWorkers::TState::Work(std::size_t iWorker) {
  SetCurrentThreadName(QStringLiteral("%1 %2").arg(ThreadName).arg(iWorker + 1));
  SetCurrentThreadPriority(Priority);
  std::unique_lock lock(Mutex);
  for (;;) {
    WorkArrived.wait(lock, [this] { return !Waiting.empty(); });
    TOwnedJob job = std::move(Waiting.front());
    Waiting.pop_front();
    Running[iWorker] = job.Owner;
    lock.unlock();
    if (FinishingMode == TFinishing::Batched) {
      tFinishingState = this;
      tFinishingOwner = job.Owner;
    }
    RunQuietly(job.Run);
    tFinishingState = nullptr;
    tFinishingOwner = nullptr;
    // The job's references go before its owner may be told that nothing of it runs.
    job.Run = nullptr;
    lock.lock();
    Running[iWorker] = nullptr;
    JobEnded.notify_all();
    TMessageActivity::End();
    // The steps it left wait for the worker that runs them now, if any.
    if (!FinishingRuns) RunFinishing(lock, iWorker);
  }
}

void TOwnedJobWorkers::TState::RunFinishing(std::unique_lock<std::mutex>& ioLock, std::size_t iWorker) {
  FinishingRuns = true;
  while (!Finishing.empty()) {
    TOwnedJob step = std::move(Finishing.front());
    Finishing.pop_front();
    Running[iWorker] = step.Owner;
    ioLock.unlock();
    RunQuietly(step.Run);
    step.Run = nullptr;
    ioLock.lock();
    Running[iWorker] = nullptr;
    JobEnded.notify_all();
    TMessageActivity::End();
  }
  FinishingRuns = false;
}

namespace {

// Every pool of the process, for CancelAllFor; pools are never destroyed.
std::mutex gPoolsMutex;
std::vector<TOwnedJobWorkers*> gPools;

}  // namespace

TOwnedJobWorkers::TOwnedJobWorkers(const QString& iThreadName, TThreadPriority iPriority, int iWorkerCount,
                                   TFinishing iFinishing)
    : fState(new TState) {
  fState->ThreadName = iThreadName;
  fState->Priority = iPriority;
  fState->FinishingMode = iFinishing;
  const auto count = static_cast<std::size_t>(std::max(iWorkerCount, 1));
  fState->Running.assign(count, nullptr);
  for (std::size_t worker = 0; worker < count; ++worker)
    std::thread([state = fState, worker] { state->Work(worker); }).detach();
  std::lock_guard lock(gPoolsMutex);
  gPools.push_back(this);
}

void TOwnedJobWorkers::Post(const void* iOwner, TJob iJob) {
  TMessageActivity::Begin();
  {
    std::lock_guard lock(fState->Mutex);
    fState->Waiting.push_back({iOwner, std::move(iJob)});
  }
  fState->WorkArrived.notify_one();
}

void TOwnedJobWorkers::CancelFor(const void* iOwner) {
  std::deque<TState::TOwnedJob> dropped;
  {
    std::unique_lock lock(fState->Mutex);
    const auto owned = [iOwner](const TState::TOwnedJob& iJob) { return iJob.Owner == iOwner; };
    for (std::deque<TState::TOwnedJob>* list : {&fState->Waiting, &fState->Finishing}) {
      std::copy_if(list->begin(), list->end(), std::back_inserter(dropped), owned);
      std::erase_if(*list, owned);
    }
    fState->JobEnded.wait(lock, [&] {
      return std::find(fState->Running.begin(), fState->Running.end(), iOwner) == fState->Running.end();
    });
  }
  // Released outside the lock (the jobs and steps hold items and the instance), before they count
  // as done.
  const auto count = static_cast<std::int64_t>(dropped.size());
  dropped.clear();
  TMessageActivity::End(count);
}

void TOwnedJobWorkers::CancelAllFor(const void* iOwner) {
  std::vector<TOwnedJobWorkers*> pools;
  {
    std::lock_guard lock(gPoolsMutex);
    pools = gPools;
  }
  for (TOwnedJobWorkers* pool : pools) pool->CancelFor(iOwner);
}

void TOwnedJobWorkers::Finish(TJob iStep) {
  TState* const state = tFinishingState;
  if (!state) {
    iStep();
    return;
  }
  TMessageActivity::Begin();
  std::lock_guard lock(state->Mutex);
  state->Finishing.push_back({tFinishingOwner, std::move(iStep)});
}
