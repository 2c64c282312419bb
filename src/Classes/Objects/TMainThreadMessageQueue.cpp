#include "Classes/Objects/TMainThreadMessageQueue.h"

#include <atomic>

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
}

TMainThreadMessageQueue::~TMainThreadMessageQueue() { Shutdown(); }
