#pragma once

#include "Classes/Objects/TMessageQueue.h"

#include <QVariantList>

#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class IInstanceData;

// The three kinds of message queue.
enum TMessageQueueKind : int { mqkDefault, mqkThread, mqkMainThread };

// A message as a recording observer saw it, with the thread that handled it.
struct TRecordedMessage {
  QString MessageType;
  std::int64_t Sender = 0;
  QVariantList Data;
  int Remaining = 0;
  bool IsLast = false;
  std::thread::id Thread;
};

// Test hook: a queue of the chosen kind that records every message it handles. Pair it with
// WaitUntilMessagesIdle to read what arrived.
class TRecordingObserver {
public:
  TRecordingObserver(const Ref<IInstanceData>& iInstance, TMessageQueueKind iKind = mqkDefault,
                     bool iCatchAll = false);
  ~TRecordingObserver();

  TMessageHandle Handle() const { return fQueue->GetHandle(); }
  TMessageQueue& Queue() { return *fQueue; }
  // Runs inside the handler, on the queue's thread, after the message was recorded.
  void SetOnMessage(std::function<void(const TRecordedMessage&)> iHandler);

  std::vector<TRecordedMessage> Messages() const;
  std::vector<QString> MessageTypes() const;
  int Count() const;
  void Clear();

private:
  void Record(const Ref<IBaseMessage>& iMessage, int iRemaining, bool iIsLast);

  mutable std::mutex fMutex;
  std::vector<TRecordedMessage> fMessages;
  std::function<void(const TRecordedMessage&)> fOnMessage;
  std::unique_ptr<TMessageQueue> fQueue;
};
