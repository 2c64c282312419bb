#include "Classes/Objects/TDefaultMessageQueue.h"

#include "Classes/Objects/TDispatchThread.h"

TDefaultMessageQueue::TDefaultMessageQueue(const Ref<IInstanceData>& iInstance, bool iCatchAll,
                                           const QString& iOwnerClassName)
    : TMessageQueue(iInstance, QStringLiteral("TDefaultMessageQueue"), iOwnerClassName, iCatchAll) {
  // Weak: the core owns its signal, and the pending list holds the core only while it has work.
  Core()->SetSignal([core = std::weak_ptr<TMessageQueueCore>(Core())] {
    if (auto queue = core.lock()) TDispatchThread::Instance().Schedule(std::move(queue));
  });
}

TDefaultMessageQueue::~TDefaultMessageQueue() {
  // The closed core's entries in the dispatch thread's list find nothing to do when they come up.
  Shutdown();
}
