/*
 * Runs a message queue on its own thread: the body handles messages until ProcessNextMessage
 * returns false, then sleeps until the core's signal wakes it. The body captures the core and not
 * the queue object, so it does not touch the object that the destructor takes down.
 */
#include "Classes/Objects/TThreadMessageQueue.h"

TThreadMessageQueue::TThreadMessageQueue(const Ref<IInstanceData>& iInstance, TThreadPriority iPriority,
                                         bool iCatchAll, const QString& iOwnerClassName)
    : TMessageQueue(iInstance, QStringLiteral("TThreadMessageQueue"), iOwnerClassName, iCatchAll) {
  fThread = std::make_unique<TWakeableThread>(
      QStringLiteral("MessageThread %1").arg(iOwnerClassName), iPriority,
      [core = Core()](TWakeableThread::TState& iState) {
        while (!iState.Terminated()) {
          while (!iState.Terminated() && core->ProcessNextMessage(true)) {
          }
          iState.Wait();
        }
      });
  // Messages that arrived before the thread existed are signalled here.
  Core()->SetSignal([thread = fThread.get()] { thread->Signal(); });
}

TThreadMessageQueue::~TThreadMessageQueue() {
  Shutdown();
  fThread.reset();
}
