#pragma once

#include "Classes/Objects/IMainThreadPump.h"
#include "Classes/Objects/TMessageQueue.h"

// A queue served on the main thread through the process's main-thread pump, for owners that touch
// the user interface. Handler errors other than user messages go to the debug trace only.
class TMainThreadMessageQueue : public TMessageQueue {
public:
  TMainThreadMessageQueue(const Ref<IInstanceData>& iInstance, bool iCatchAll, const QString& iOwnerClassName);
  ~TMainThreadMessageQueue() override;
};
