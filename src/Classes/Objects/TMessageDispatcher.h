#pragma once

#include "Classes/Objects/IMessageDispatcher.h"
#include "Classes/Objects/TDelayLine.h"
#include "Classes/Objects/TSemiInterfacedObject.h"

#include <QHash>
#include <QString>

#include <map>
#include <mutex>
#include <vector>

// The message dispatcher of a running instance: the queue table, subscriptions by message type,
// catch-all queues and the delay line. Owned and freed by the instance. Handles count up from 1 and
// are never reused.
class TMessageDispatcher : public TSemiInterfacedObject, public IMessageDispatcher {
public:
  TMessageDispatcher();
  ~TMessageDispatcher() override;

  TMessageHandle CreateQueue(bool iCatchAll, TMessageProc iHandler) override;
  void DeleteQueue(TMessageHandle iHandle) override;
  void SubscribeToMessage(TMessageHandle iHandle, const QString& iMessageType) override;
  bool PostMessage(TMessageHandle iHandle, const Ref<IBaseMessage>& iMessage) override;
  void PostMessageDelayed(TMessageHandle iHandle, std::uint32_t iDelay, const Ref<IBaseMessage>& iMessage) override;
  void BroadcastMessage(const Ref<IBaseMessage>& iMessage) override;

  // Diagnostics and tests.
  int QueueCount() const;
  int SubscriberCount(const QString& iMessageType) const;
  int DelayedCount() const { return fDelayLine.Count(); }

private:
  mutable std::mutex fMutex;
  std::map<TMessageHandle, TMessageProc> fMessageQueues;
  std::vector<TMessageHandle> fCatchAllQueues;
  QHash<QString, std::vector<TMessageHandle>> fSubscriptions;
  TMessageHandle fLastHandle = 0;
  // Last member: its thread posts into the tables above until it is destroyed.
  TDelayLine fDelayLine;
};
