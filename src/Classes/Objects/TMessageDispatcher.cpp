/*
 * Routes messages to queues by handle, by subscribed type or to the catch-all queues, with one
 * mutex over all the tables. A queue is known here only as a callback, which runs with that mutex
 * held: after DeleteQueue returns it is not called again, and it must not call back into the
 * dispatcher. Delayed messages come back through PostMessage when due.
 */
#include "Classes/Objects/TMessageDispatcher.h"

#include "Classes/Objects/TLockOrder.h"

TMessageDispatcher::TMessageDispatcher()
    : fDelayLine([this](TMessageHandle iHandle, const Ref<IBaseMessage>& iMessage) {
        return PostMessage(iHandle, iMessage);
      }) {}

TMessageDispatcher::~TMessageDispatcher() = default;

TMessageHandle TMessageDispatcher::CreateQueue(bool iCatchAll, TMessageProc iHandler) {
  TLockOrderScope order(llDispatcher);
  std::lock_guard lock(fMutex);
  // A counter rather than random draws: a handle that is never reused cannot route a dead queue's
  // messages (delayed ones, or those of stale observer lists) to a new queue.
  do {
    // The first handle is 1; the loop passes over 0 and handles still in use should the counter
    // wrap.
    ++fLastHandle;
  } while (fLastHandle == 0 || fMessageQueues.contains(fLastHandle));
  fMessageQueues.emplace(fLastHandle, std::move(iHandler));
  if (iCatchAll) fCatchAllQueues.push_back(fLastHandle);
  return fLastHandle;
}

void TMessageDispatcher::DeleteQueue(TMessageHandle iHandle) {
  TMessageProc handler;
  {
    TLockOrderScope order(llDispatcher);
    std::lock_guard lock(fMutex);
    std::erase(fCatchAllQueues, iHandle);
    auto found = fMessageQueues.find(iHandle);
    // An unknown or already deleted handle ends here, so a second call changes nothing.
    if (found == fMessageQueues.end()) return;
    // Subscription lists keep the handle until a broadcast finds it dead.
    handler = std::move(found->second);
    fMessageQueues.erase(found);
  }
  // The handler may hold the last reference to a queue's state: let it go outside the lock.
}

void TMessageDispatcher::SubscribeToMessage(TMessageHandle iHandle, const QString& iMessageType) {
  TLockOrderScope order(llDispatcher);
  std::lock_guard lock(fMutex);
  std::vector<TMessageHandle>& subscribers = fSubscriptions[iMessageType];
  // The handle is not checked against the queue table: a dead one stays listed until the next
  // broadcast of this type drops it.
  if (std::find(subscribers.begin(), subscribers.end(), iHandle) == subscribers.end())
    subscribers.push_back(iHandle);
}

bool TMessageDispatcher::PostMessage(TMessageHandle iHandle, const Ref<IBaseMessage>& iMessage) {
  TLockOrderScope order(llDispatcher);
  std::lock_guard lock(fMutex);
  auto found = fMessageQueues.find(iHandle);
  if (found == fMessageQueues.end()) return false;
  found->second(iMessage);
  return true;
}

void TMessageDispatcher::PostMessageDelayed(TMessageHandle iHandle, std::uint32_t iDelay,
                                            const Ref<IBaseMessage>& iMessage) {
  // The handle is looked up only when the message falls due; if the queue is gone by then,
  // PostMessage returns false.
  fDelayLine.Add(iHandle, iDelay, iMessage);
}

void TMessageDispatcher::BroadcastMessage(const Ref<IBaseMessage>& iMessage) {
  TLockOrderScope order(llDispatcher);
  std::lock_guard lock(fMutex);
  auto subscription = fSubscriptions.find(iMessage->GetMessageType());
  if (subscription != fSubscriptions.end()) {
    std::vector<TMessageHandle>& subscribers = subscription.value();
    for (auto handle = subscribers.begin(); handle != subscribers.end();) {
      auto found = fMessageQueues.find(*handle);
      if (found == fMessageQueues.end()) {
        // Erasing yields the next position, so only the other branch advances: with handles 3, 5,
        // 8 and 5 dead, the loop goes on at 8.
        handle = subscribers.erase(handle);
      } else {
        found->second(iMessage);
        ++handle;
      }
    }
  }
  // The lookup cannot miss, as CreateQueue and DeleteQueue change this list and the table under
  // the same lock.
  for (TMessageHandle handle : fCatchAllQueues) fMessageQueues.at(handle)(iMessage);
}

int TMessageDispatcher::QueueCount() const {
  std::lock_guard lock(fMutex);
  return static_cast<int>(fMessageQueues.size());
}

int TMessageDispatcher::SubscriberCount(const QString& iMessageType) const {
  std::lock_guard lock(fMutex);
  auto subscription = fSubscriptions.constFind(iMessageType);
  // Dead handles still count until a broadcast of the type removes them.
  return subscription == fSubscriptions.cend() ? 0 : static_cast<int>(subscription->size());
}
