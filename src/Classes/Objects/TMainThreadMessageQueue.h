#pragma once

#include "Classes/Objects/IMainThreadPump.h"
#include "Classes/Objects/TMessageQueue.h"

// A queue served on the main thread through the process's main-thread pump, for owners that touch
// the user interface. Handler errors other than user messages go to the debug trace only.
class TMainThreadMessageQueue : public TMessageQueue {
public:
  TMainThreadMessageQueue(const Ref<IInstanceData>& iInstance, bool iCatchAll, const QString& iOwnerClassName);
  ~TMainThreadMessageQueue() override;

  // With polling on ("MessageQueuePolling" of the instance's options), every main-thread queue of
  // the process is also served once a second of the clock, so a queue whose wake-up was lost does
  // not wait for the next message. The thread "MainThreadPoll" runs while polling is on.
  static void SetPolling(bool iPolling);
};
