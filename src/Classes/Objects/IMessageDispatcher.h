#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/Objects/IBaseMessage.h"

#include <cstdint>
#include <functional>

// A queue as the dispatcher knows it. Handles are never reused, so a message for a queue that is
// gone cannot reach a newer one.
using TMessageHandle = std::uint32_t;
// A queue's enqueue operation. Runs under the dispatcher's lock: it must not call the dispatcher.
using TMessageProc = std::function<void(const Ref<IBaseMessage>&)>;

// Carries messages to queues: by handle, by message type to subscribers, to catch-all queues, and
// after a delay. Every operation may be called from any thread and never runs a message handler.
class IMessageDispatcher : public virtual IInterface {
public:
  static constexpr TGUID IID = "{E978F611-0B4A-4427-AC1F-EB44E0934AF2}"_guid;

  // Registers a queue; a catch-all queue receives every broadcast after the type's subscribers.
  virtual TMessageHandle CreateQueue(bool iCatchAll, TMessageProc iHandler) = 0;
  // Forgets the queue; messages for it are dropped from now on.
  virtual void DeleteQueue(TMessageHandle iHandle) = 0;
  // Adds the queue to the subscribers of one message type (exact, case-sensitive) unless it is one.
  virtual void SubscribeToMessage(TMessageHandle iHandle, const QString& iMessageType) = 0;
  // Hands the message to the queue; false when the handle is unknown.
  virtual bool PostMessage(TMessageHandle iHandle, const Ref<IBaseMessage>& iMessage) = 0;
  // Posts after iDelay milliseconds of the clock; equal due times keep their posting order.
  virtual void PostMessageDelayed(TMessageHandle iHandle, std::uint32_t iDelay,
                                  const Ref<IBaseMessage>& iMessage) = 0;
  // Hands the message to the subscribers of its type, then to every catch-all queue.
  virtual void BroadcastMessage(const Ref<IBaseMessage>& iMessage) = 0;
};
