#include "Classes/Objects/TMainThreadMessageQueue.h"

#include "Classes/Base/TSimpleThread.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// One wake-up at a time is posted to the main thread; a wake-up serves messages until the queue is
// empty or the next wake-up is already on its way, so a stream of messages never monopolises the
// main thread's event loop.
struct TMainThreadWake {
  std::weak_ptr<TMessageQueueCore> Core;
  Ref<IMainThreadPump> Pump;
  std::atomic<bool> Posted{false};

  void Serve() {
    Posted.store(false);
    auto core = Core.lock();
    if (!core) return;
    while (core->ProcessNextMessage(false) && !Posted.load()) {
    }
  }
};

constexpr std::uint32_t kMainThreadPollPeriod = 1000;

// The main-thread queues of the process and, while polling is on, the thread that has them all
// served once a period.
class TMainThreadPolling {
public:
  static TMainThreadPolling& Instance() {
    static TMainThreadPolling polling;
    return polling;
  }

  void Add(const std::shared_ptr<TMainThreadWake>& iWake) {
    std::lock_guard lock(fMutex);
    std::erase_if(fWakes, [](const std::weak_ptr<TMainThreadWake>& iEntry) { return iEntry.expired(); });
    fWakes.push_back(iWake);
  }

  void SetEnabled(bool iEnabled) {
    std::unique_ptr<TSimpleThread> stopped;
    {
      std::lock_guard lock(fMutex);
      if (iEnabled == static_cast<bool>(fThread)) return;
      if (iEnabled)
        fThread = std::make_unique<TSimpleThread>(false, QStringLiteral("MainThreadPoll"), [this] { Run(); });
      else
        stopped = std::move(fThread);
    }
    // Ended outside the lock, which its last pass may still want.
    stopped.reset();
  }

private:
  void Run() {
    TSimpleThread& thread = *TSimpleThread::Current();
    for (;;) {
      thread.WaitForEvent(kMainThreadPollPeriod);
      if (thread.Terminated()) return;
      std::vector<std::shared_ptr<TMainThreadWake>> wakes;
      {
        std::lock_guard lock(fMutex);
        for (const auto& entry : fWakes)
          if (auto wake = entry.lock()) wakes.push_back(std::move(wake));
      }
      // Serving also clears a wake-up flag that a lost wake-up left set.
      for (const auto& wake : wakes) wake->Pump->Post([wake] { wake->Serve(); });
    }
  }

  std::mutex fMutex;
  std::vector<std::weak_ptr<TMainThreadWake>> fWakes;
  std::unique_ptr<TSimpleThread> fThread;
};

}  // namespace

TMainThreadMessageQueue::TMainThreadMessageQueue(const Ref<IInstanceData>& iInstance, bool iCatchAll,
                                                 const QString& iOwnerClassName)
    : TMessageQueue(iInstance, QStringLiteral("TMainThreadMessageQueue"), iOwnerClassName, iCatchAll) {
  auto wake = std::make_shared<TMainThreadWake>();
  wake->Core = Core();
  wake->Pump = MainThreadPump();
  Core()->SetSignal([wake] {
    if (!wake->Posted.exchange(true)) wake->Pump->Post([wake] { wake->Serve(); });
  });
  TMainThreadPolling::Instance().Add(wake);
}

TMainThreadMessageQueue::~TMainThreadMessageQueue() { Shutdown(); }

void TMainThreadMessageQueue::SetPolling(bool iPolling) {
  TMainThreadPolling::Instance().SetEnabled(iPolling);
}
