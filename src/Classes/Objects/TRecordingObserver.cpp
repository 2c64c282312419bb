/*
 * Records each message a queue hands to its handler, so that it can be looked at afterwards, also
 * from another thread. The constructor makes a queue of the requested kind and sets Record as its
 * handler; Record copies the message's content into fMessages and then calls the optional
 * callback. fMutex guards the list and the callback, and the readers return copies, so a result
 * does not change while messages go on arriving.
 */
#include "Classes/Objects/TRecordingObserver.h"

#include "Classes/Objects/TDefaultMessageQueue.h"
#include "Classes/Objects/TMainThreadMessageQueue.h"
#include "Classes/Objects/TThreadMessageQueue.h"

namespace {

std::unique_ptr<TMessageQueue> CreateRecordingQueue(const Ref<IInstanceData>& iInstance, TMessageQueueKind iKind,
                                                    bool iCatchAll) {
  const QString owner = QStringLiteral("TRecordingObserver");
  switch (iKind) {
    case mqkThread: return std::make_unique<TThreadMessageQueue>(iInstance, tpNormal, iCatchAll, owner);
    case mqkMainThread: return std::make_unique<TMainThreadMessageQueue>(iInstance, iCatchAll, owner);
    case mqkDefault: break;
  }
  // mqkDefault and a value outside the enum both end here.
  return std::make_unique<TDefaultMessageQueue>(iInstance, iCatchAll, owner);
}

}  // namespace

TRecordingObserver::TRecordingObserver(const Ref<IInstanceData>& iInstance, TMessageQueueKind iKind, bool iCatchAll)
    : fQueue(CreateRecordingQueue(iInstance, iKind, iCatchAll)) {
  // fQueue is declared last, so the mutex and the list already exist when the first message comes
  // in.
  fQueue->SetHandlers({}, [this](const Ref<IBaseMessage>& iMessage, int iRemaining, bool iIsLast) {
    Record(iMessage, iRemaining, iIsLast);
  });
}

// The queue goes first: it waits for a handler that is still recording.
TRecordingObserver::~TRecordingObserver() { fQueue.reset(); }

void TRecordingObserver::SetOnMessage(std::function<void(const TRecordedMessage&)> iHandler) {
  std::lock_guard lock(fMutex);
  fOnMessage = std::move(iHandler);
}

void TRecordingObserver::Record(const Ref<IBaseMessage>& iMessage, int iRemaining, bool iIsLast) {
  TRecordedMessage recorded{iMessage->GetMessageType(), iMessage->GetSender(), {}, iRemaining, iIsLast,
                            std::this_thread::get_id()};
  for (int i = 0; i < iMessage->GetDataCount(); ++i) recorded.Data.append(iMessage->GetData(i));
  std::function<void(const TRecordedMessage&)> onMessage;
  {
    std::lock_guard lock(fMutex);
    fMessages.push_back(recorded);
    onMessage = fOnMessage;
  }
  // Called on a copy and without fMutex, which is not re-entrant: the callback may thus call
  // Count, Clear or SetOnMessage. A callback replaced meanwhile can still get this one message.
  if (onMessage) onMessage(recorded);
}

std::vector<TRecordedMessage> TRecordingObserver::Messages() const {
  std::lock_guard lock(fMutex);
  return fMessages;
}

std::vector<QString> TRecordingObserver::MessageTypes() const {
  std::lock_guard lock(fMutex);
  std::vector<QString> types;
  for (const TRecordedMessage& message : fMessages) types.push_back(message.MessageType);
  return types;
}

int TRecordingObserver::Count() const {
  std::lock_guard lock(fMutex);
  return static_cast<int>(fMessages.size());
}

void TRecordingObserver::Clear() {
  std::lock_guard lock(fMutex);
  fMessages.clear();
}
