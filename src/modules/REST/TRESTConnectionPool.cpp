#include "modules/REST/TRESTConnectionPool.h"

#include "Classes/Base/OSUtils.h"

#include <sys/socket.h>

thread_local TRESTConnectionPool::TThreadSlot* TRESTConnectionPool::sCurrentSlot = nullptr;

TRESTConnectionPool::TRESTConnectionPool(const QString& iName, const TRESTConnectionLimits& iLimits,
                                         TServe iServe)
    : fName(iName), fLimits(iLimits), fServe(std::move(iServe)) {}

TRESTConnectionPool::~TRESTConnectionPool() {
  Shutdown();
}

bool TRESTConnectionPool::Reserve(const std::string& iAddress) {
  std::lock_guard lock(fMutex);
  if (fShutdown) return false;
  std::size_t& open = fOpenPerAddress[iAddress];
  if (open >= fLimits.MaxConnectionsPerAddress) {
    if (open == 0) fOpenPerAddress.erase(iAddress);
    return false;
  }
  ++open;
  return true;
}

void TRESTConnectionPool::Release(const std::string& iAddress) {
  std::lock_guard lock(fMutex);
  if (--fOpenPerAddress[iAddress] == 0) fOpenPerAddress.erase(iAddress);
}

bool TRESTConnectionPool::Admit(int iSocket, const std::string& iAddress, const QByteArray& iReceived) {
  std::unique_lock lock(fMutex);
  if (fShutdown) return false;
  const std::size_t maxThreads = std::max<std::size_t>(fLimits.MaxConnectionThreads, 1);
  // A thread started for a waiting connection takes it as soon as it runs: it counts as idle, or a
  // burst of connections would find every place taken by connections about to be served.
  const std::size_t idle = fIdleThreads + fStartingThreads;
  const bool mustWait = fThreads.size() >= maxThreads && fWaiting.size() >= idle;
  bool displacing = false;
  if (mustWait) {
    const bool roomMade = std::any_of(fSlots.begin(), fSlots.end(),
                                      [](const TThreadSlot& iSlot) { return iSlot.KeepAliveIdle; });
    if (roomMade) {
      AskIdleKeepAliveToYield();
    } else {
      const bool full = fWaiting.size() >= idle + fLimits.MaxWaitingConnections;
      displacing = CutOffSlowestReader(full ? std::chrono::milliseconds(0)
                                            : std::chrono::milliseconds(fLimits.SlowReaderMSecs));
      if (full && !displacing) return false;
    }
  }
  // The thread of the connection cut off takes this one next: behind the waiting connections (as
  // slow, maybe, as the one cut off) it would wait for a thread that nothing frees.
  if (displacing)
    fWaiting.push_front({iSocket, iAddress, iReceived});
  else
    fWaiting.push_back({iSocket, iAddress, iReceived});
  // Each idle thread takes one waiting connection; one more waiting needs a new thread.
  if (fWaiting.size() > idle && fThreads.size() < maxThreads) {
    ++fStartingThreads;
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

bool TRESTConnectionPool::CutOffSlowestReader(std::chrono::milliseconds iReadFor) {
  TThreadSlot* slowest = nullptr;
  for (TThreadSlot& slot : fSlots)
    if (slot.ReadingSince && !slot.YieldRequested && (!slowest || *slot.ReadingSince < *slowest->ReadingSince))
      slowest = &slot;
  if (!slowest || std::chrono::steady_clock::now() - *slowest->ReadingSince < iReadFor) return false;
  slowest->ReadingSince.reset();
  slowest->YieldRequested = true;
  // Its thread waits in a read of that socket: the shutdown ends the wait at once. The socket
  // stays open (so its number is not reused) until that thread closes it.
  ::shutdown(slowest->Socket, SHUT_RDWR);
  return true;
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

void TRESTConnectionPool::SetReadingRequest(bool iReading) {
  std::lock_guard lock(fMutex);
  if (!sCurrentSlot) return;
  if (!iReading)
    sCurrentSlot->ReadingSince.reset();
  else if (!sCurrentSlot->YieldRequested)
    sCurrentSlot->ReadingSince = std::chrono::steady_clock::now();
}

bool TRESTConnectionPool::YieldRequested() const {
  return sCurrentSlot && sCurrentSlot->YieldRequested;
}

void TRESTConnectionPool::Serve(TThreadSlot& ioSlot) {
  SetCurrentThreadName(fName);
  SetCurrentThreadPriority(tpLowest);
  sCurrentSlot = &ioSlot;
  std::unique_lock lock(fMutex);
  --fStartingThreads;
  for (;;) {
    ++fIdleThreads;
    fWork.wait(lock, [this] { return fShutdown || !fWaiting.empty(); });
    --fIdleThreads;
    if (fWaiting.empty()) return;
    const TWaiting connection = std::move(fWaiting.front());
    fWaiting.pop_front();
    ioSlot.Socket = connection.Socket;
    lock.unlock();
    // The listener's connection code reports its own errors; nothing may end this thread early.
    try {
      fServe(connection.Socket, connection.Received);
    } catch (...) {
    }
    lock.lock();
    ioSlot.KeepAliveIdle = false;
    ioSlot.YieldRequested = false;
    ioSlot.Socket = -1;
    ioSlot.ReadingSince.reset();
    if (--fOpenPerAddress[connection.Address] == 0) fOpenPerAddress.erase(connection.Address);
  }
}
