#include "modules/REST/TRESTConnectionPool.h"

#include "Classes/Base/OSUtils.h"

thread_local bool TRESTConnectionPool::sRefusing = false;

TRESTConnectionPool::TRESTConnectionPool(const QString& iName, std::size_t iMaxThreads,
                                         std::size_t iMaxWaiting)
    : fName(iName), fMaxThreads(std::max<std::size_t>(iMaxThreads, 1)), fMaxWaiting(iMaxWaiting) {}

TRESTConnectionPool::~TRESTConnectionPool() {
  shutdown();
}

void TRESTConnectionPool::enqueue(std::function<void()> iConnection) {
  std::unique_lock lock(fMutex);
  if (fConnections.size() >= fIdleThreads + fMaxWaiting && fThreads.size() >= fMaxThreads) {
    lock.unlock();
    sRefusing = true;
    try {
      iConnection();
    } catch (...) {
    }
    sRefusing = false;
    return;
  }
  fConnections.push_back(std::move(iConnection));
  // Each idle thread takes one waiting connection; one more waiting needs a new thread.
  if (fConnections.size() > fIdleThreads && fThreads.size() < fMaxThreads)
    fThreads.emplace_back([this] { Serve(); });
  else
    fWork.notify_one();
}

void TRESTConnectionPool::shutdown() {
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(fMutex);
    fShutdown = true;
    threads.swap(fThreads);
  }
  fWork.notify_all();
  for (std::thread& thread : threads) thread.join();
}

void TRESTConnectionPool::Serve() {
  SetCurrentThreadName(fName);
  SetCurrentThreadPriority(tpLowest);
  std::unique_lock lock(fMutex);
  for (;;) {
    ++fIdleThreads;
    fWork.wait(lock, [this] { return fShutdown || !fConnections.empty(); });
    --fIdleThreads;
    if (fConnections.empty()) return;
    std::function<void()> connection = std::move(fConnections.front());
    fConnections.pop_front();
    lock.unlock();
    // The listener's connection code reports its own errors; nothing may end this thread early.
    try {
      connection();
    } catch (...) {
    }
    lock.lock();
  }
}
