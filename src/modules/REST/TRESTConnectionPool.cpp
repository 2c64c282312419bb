#include "modules/REST/TRESTConnectionPool.h"

#include "Classes/Base/OSUtils.h"

thread_local TRESTConnectionPool::TThreadSlot* TRESTConnectionPool::sCurrentSlot = nullptr;

TRESTConnectionPool::TRESTConnectionPool(const QString& iName, const TRESTConnectionLimits& iLimits,
                                         TServe iServe)
    : fName(iName), fLimits(iLimits), fServe(std::move(iServe)) {}

TRESTConnectionPool::~TRESTConnectionPool() {
  Shutdown();
}

bool TRESTConnectionPool::Admit(int iSocket, const std::string& iAddress) {
  std::unique_lock lock(fMutex);
  if (fShutdown) return false;
  std::size_t& open = fOpenPerAddress[iAddress];
  if (open >= fLimits.MaxConnectionsPerAddress) {
    if (open == 0) fOpenPerAddress.erase(iAddress);
    return false;
  }
  const std::size_t maxThreads = std::max<std::size_t>(fLimits.MaxConnectionThreads, 1);
  const bool mustWait = fThreads.size() >= maxThreads && fWaiting.size() >= fIdleThreads;
  if (mustWait) {
    const bool roomMade = std::any_of(fSlots.begin(), fSlots.end(),
                                      [](const TThreadSlot& iSlot) { return iSlot.KeepAliveIdle; });
    if (!roomMade && fWaiting.size() >= fIdleThreads + fLimits.MaxWaitingConnections) return false;
    AskIdleKeepAliveToYield();
  }
  ++open;
  fWaiting.push_back({iSocket, iAddress});
  // Each idle thread takes one waiting connection; one more waiting needs a new thread.
  if (fWaiting.size() > fIdleThreads && fThreads.size() < maxThreads) {
    TThreadSlot& slot = fSlots.emplace_back();
    fThreads.emplace_back([this, &slot] { Serve(slot); });
  } else {
    fWork.notify_one();
  }
  return true;
}

void TRESTConnectionPool::AskIdleKeepAliveToYield() {
  for (TThreadSlot& slot : fSlots) {
    if (!slot.KeepAliveIdle) continue;
    slot.KeepAliveIdle = false;
    slot.YieldRequested = true;
    return;
  }
}

void TRESTConnectionPool::Shutdown() {
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(fMutex);
    fShutdown = true;
    threads.swap(fThreads);
  }
  fWork.notify_all();
  for (std::thread& thread : threads) thread.join();
}

void TRESTConnectionPool::SetKeepAliveIdle(bool iIdle) {
  std::lock_guard lock(fMutex);
  if (sCurrentSlot) sCurrentSlot->KeepAliveIdle = iIdle && !sCurrentSlot->YieldRequested;
}

bool TRESTConnectionPool::YieldRequested() const {
  return sCurrentSlot && sCurrentSlot->YieldRequested;
}

void TRESTConnectionPool::Serve(TThreadSlot& ioSlot) {
  SetCurrentThreadName(fName);
  SetCurrentThreadPriority(tpLowest);
  sCurrentSlot = &ioSlot;
  std::unique_lock lock(fMutex);
  for (;;) {
    ++fIdleThreads;
    fWork.wait(lock, [this] { return fShutdown || !fWaiting.empty(); });
    --fIdleThreads;
    if (fWaiting.empty()) return;
    const TWaiting connection = std::move(fWaiting.front());
    fWaiting.pop_front();
    lock.unlock();
    // The listener's connection code reports its own errors; nothing may end this thread early.
    try {
      fServe(connection.Socket);
    } catch (...) {
    }
    lock.lock();
    ioSlot.KeepAliveIdle = false;
    ioSlot.YieldRequested = false;
    if (--fOpenPerAddress[connection.Address] == 0) fOpenPerAddress.erase(connection.Address);
  }
}
