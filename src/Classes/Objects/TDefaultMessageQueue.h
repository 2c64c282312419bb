#pragma once

#include "Classes/Objects/TMessageQueue.h"

// A queue served by the process's one "DispatchThread": the usual kind for objects whose handlers
// are short.
class TDefaultMessageQueue : public TMessageQueue {
public:
  TDefaultMessageQueue(const Ref<IInstanceData>& iInstance, bool iCatchAll, const QString& iOwnerClassName);
  ~TDefaultMessageQueue() override;
};
