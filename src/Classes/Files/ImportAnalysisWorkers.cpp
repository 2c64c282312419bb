#include "Classes/Files/ImportAnalysisWorkers.h"

#include "Classes/Base/OSUtils.h"
#include "Classes/Objects/TMessageActivity.h"

#include <QString>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace {

thread_local const void* tDeferringOwner = nullptr;

}  // namespace

struct TImportAnalysisWorkers::TState {
  struct TImportAnalysisJob {
    const void* Owner;
    TJob Run;
  };

  std::mutex Mutex;
  std::condition_variable WorkArrived;
  std::condition_variable JobEnded;
  std::deque<TImportAnalysisJob> Waiting;
  // The owner of each worker's running job (null: idle).
  std::vector<const void*> Running;

  void Work(std::size_t iWorker) {
    SetCurrentThreadName(QStringLiteral("ImportAnalysis %1").arg(iWorker + 1));
    SetCurrentThreadPriority(tpLowest);
    std::unique_lock lock(Mutex);
    for (;;) {
      WorkArrived.wait(lock, [this] { return !Waiting.empty(); });
      TImportAnalysisJob job = std::move(Waiting.front());
      Waiting.pop_front();
      Running[iWorker] = job.Owner;
      lock.unlock();
      try {
        job.Run();
      } catch (...) {
        // The item keeps what the import gave it.
      }
      // The job's references go before its owner may be told that nothing of it runs.
      job.Run = nullptr;
      lock.lock();
      Running[iWorker] = nullptr;
      JobEnded.notify_all();
      TMessageActivity::End();
    }
  }
};

TImportAnalysisWorkers& TImportAnalysisWorkers::Instance() {
  // Never destroyed: the workers sleep on its state until the process ends.
  static TImportAnalysisWorkers* const workers = new TImportAnalysisWorkers();
  return *workers;
}

int TImportAnalysisWorkers::WorkerCount() {
  return std::clamp(static_cast<int>(std::thread::hardware_concurrency() / 2), 1, 4);
}

TImportAnalysisWorkers::TImportAnalysisWorkers() : fState(new TState) {
  const auto count = static_cast<std::size_t>(WorkerCount());
  fState->Running.assign(count, nullptr);
  for (std::size_t worker = 0; worker < count; ++worker)
    std::thread([state = fState, worker] { state->Work(worker); }).detach();
}

void TImportAnalysisWorkers::Post(const void* iOwner, TJob iJob) {
  TMessageActivity::Begin();
  {
    std::lock_guard lock(fState->Mutex);
    fState->Waiting.push_back({iOwner, std::move(iJob)});
  }
  fState->WorkArrived.notify_one();
}

void TImportAnalysisWorkers::CancelFor(const void* iOwner) {
  std::deque<TState::TImportAnalysisJob> dropped;
  {
    std::unique_lock lock(fState->Mutex);
    const auto owned = [iOwner](const TState::TImportAnalysisJob& iJob) { return iJob.Owner == iOwner; };
    std::copy_if(fState->Waiting.begin(), fState->Waiting.end(), std::back_inserter(dropped), owned);
    std::erase_if(fState->Waiting, owned);
    fState->JobEnded.wait(lock, [&] {
      return std::find(fState->Running.begin(), fState->Running.end(), iOwner) == fState->Running.end();
    });
  }
  // Released outside the lock (the jobs hold items and the instance), before they count as done.
  const auto count = static_cast<std::int64_t>(dropped.size());
  dropped.clear();
  TMessageActivity::End(count);
}

TDeferredImportAnalysisScope::TDeferredImportAnalysisScope(const void* iOwner) : fOuterOwner(tDeferringOwner) {
  tDeferringOwner = iOwner;
}

TDeferredImportAnalysisScope::~TDeferredImportAnalysisScope() {
  tDeferringOwner = fOuterOwner;
}

const void* TDeferredImportAnalysisScope::CurrentOwner() {
  return tDeferringOwner;
}
