/*
 * Runs scripts on a limited set of detached threads and keeps track of engines running on any
 * thread. Start hands a run to a new worker or queues it, and Work takes queued runs until none is
 * left. TRegistration lists an engine so that Stop and StopAll can reach it. All state is guarded
 * by fLock, and each accepted run's TMessageActivity::Begin is matched by one End, whether it ran
 * or was dropped.
 */
#include "modules/Scripting/TScriptRunners.h"

#include "Classes/Base/OSUtils.h"
#include "Classes/Objects/TMessageActivity.h"
#include "platform/script/TScriptEngine.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

bool ScriptRunMatches(const QString& iFilename, const QString& iWanted) {
  return iWanted.isEmpty() || iFilename == iWanted;
}

}  // namespace

bool TScriptRunners::Start(const QString& iFilename, TRun iRun) {
  std::lock_guard<std::mutex> lock(fLock);
  if (fStopping) return false;
  // With 8 workers busy and 64 runs waiting, the next run is refused; with 8 busy and 63 waiting,
  // it becomes the 64th.
  if (fWorkers >= kMaxWorkers && static_cast<int>(fWaiting.size()) >= kMaxWaiting) return false;
  // A run in hand is work in hand, as a message is: the self-test and tests wait for it.
  TMessageActivity::Begin();
  if (fWorkers >= kMaxWorkers) {
    fWaiting.push_back({iFilename, std::move(iRun)});
    return true;
  }
  ++fWorkers;
  // Nobody joins a worker: StopAll waits for the count, and a worker that outlives even that
  // keeps these runners alive itself.
  std::thread([self = shared_from_this(), run = std::move(iRun)]() mutable {
    self->Work(std::move(run));
  }).detach();
  return true;
}

void TScriptRunners::Work(TRun iRun) {
  SetCurrentThreadName(QStringLiteral("ScriptRunner"));
  SetCurrentThreadPriority(tpLower);
  for (TRun run = std::move(iRun); run;) {
    run();
    TMessageActivity::End();
    // The empty test and the worker count change under one lock, so Start cannot queue a run
    // behind a worker that is just leaving.
    std::lock_guard<std::mutex> lock(fLock);
    if (fWaiting.empty()) {
      run = nullptr;
      --fWorkers;
      fEnded.notify_all();
    } else {
      run = std::move(fWaiting.front().Run);
      fWaiting.pop_front();
    }
  }
}

TScriptRunners::TRegistration::TRegistration(TScriptRunners& iRunners, const QString& iFilename,
                                             TScriptEngine& iEngine)
    : fRunners(iRunners), fEngine(iEngine) {
  std::lock_guard<std::mutex> lock(fRunners.fLock);
  fRunners.fRunning.push_back({iFilename, &fEngine});
  // Checked under the lock that added the entry: an engine is either seen by StopAll's loop or
  // sees fStopping here.
  if (fRunners.fStopping) fEngine.RequestStop();
}

TScriptRunners::TRegistration::~TRegistration() {
  std::lock_guard<std::mutex> lock(fRunners.fLock);
  // Matched by engine, not by name, as one file may run several times at once. The registration
  // must go before its engine, or Stop could reach a dead one.
  std::erase_if(fRunners.fRunning, [this](const TRunning& iRunning) { return iRunning.Engine == &fEngine; });
  fRunners.fEnded.notify_all();
}

QStringList TScriptRunners::Stop(const QString& iFilename) {
  QStringList stopped;
  std::lock_guard<std::mutex> lock(fLock);
  for (const TRunning& running : fRunning) {
    if (!ScriptRunMatches(running.Filename, iFilename)) continue;
    // Only a request: the entry stays listed until its registration ends.
    running.Engine->RequestStop();
    stopped.append(running.Filename);
  }
  for (auto it = fWaiting.begin(); it != fWaiting.end();) {
    if (!ScriptRunMatches(it->Filename, iFilename)) {
      ++it;
      continue;
    }
    stopped.append(it->Filename);
    it = fWaiting.erase(it);
    TMessageActivity::End();
  }
  return stopped;
}

QStringList TScriptRunners::StopAll(int iMilliseconds) {
  std::unique_lock<std::mutex> lock(fLock);
  fStopping = true;
  // Counted before the queue is cleared, to balance the Begin of each dropped run.
  TMessageActivity::End(static_cast<std::int64_t>(fWaiting.size()));
  fWaiting.clear();
  for (const TRunning& running : fRunning) running.Engine->RequestStop();
  // The wait releases the lock, so registrations and workers can sign off. Both are tested, since
  // a registered script need not run on a worker.
  fEnded.wait_for(lock, std::chrono::milliseconds(iMilliseconds),
                  [this] { return fRunning.empty() && fWorkers == 0; });
  QStringList stillRunning;
  for (const TRunning& running : fRunning) stillRunning.append(running.Filename);
  return stillRunning;
}
