#pragma once

#include "Classes/Objects/TMessageQueue.h"
#include "Classes/Objects/TWakeableThread.h"

#include <memory>

// A queue with a thread of its own, "MessageThread <owner class>", for owners whose handlers may
// block or take long (the logger, serial ports, the instance's asynchronous execution).
class TThreadMessageQueue : public TMessageQueue {
public:
  TThreadMessageQueue(const Ref<IInstanceData>& iInstance, TThreadPriority iPriority, bool iCatchAll,
                      const QString& iOwnerClassName);
  // Ends the thread after the message it is handling; freed from that thread itself (by a
  // handler), the thread ends by itself once the handler returns.
  ~TThreadMessageQueue() override;

private:
  std::unique_ptr<TWakeableThread> fThread;
};
