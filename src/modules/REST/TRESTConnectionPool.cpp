#include "modules/REST/TRESTConnectionPool.h"

#include "Classes/Base/OSUtils.h"

TRESTConnectionPool::TRESTConnectionPool(const QString& iName, std::size_t iMaxThreads)
    : fName(iName), fMaxThreads(std::max<std::size_t>(iMaxThreads, 1)) {}

TRESTConnectionPool::~TRESTConnectionPool() {
  shutdown();
}

void TRESTConnectionPool::enqueue(std::function<void()> iConnection) {
  std::lock_guard lock(fMutex);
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
