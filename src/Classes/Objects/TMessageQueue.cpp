/*
 * Joins a shared core, which holds the messages and handlers, to a handle at the instance's
 * dispatcher. Posts go from the dispatcher straight to the core, and shutting down undoes the two
 * in turn.
 */
#include "Classes/Objects/TMessageQueue.h"

#include "Classes/Objects/IObservable.h"
#include "Classes/Objects/TStandaloneDispatcherScope.h"

TMessageQueue::TMessageQueue(const Ref<IInstanceData>& iInstance, const QString& iQueueClassName,
                             const QString& iOwnerClassName, bool iCatchAll)
    : fCore(std::make_shared<TMessageQueueCore>(iQueueClassName, iOwnerClassName)),
      fDispatcher(DispatcherOf(iInstance)) {
  // The callback holds the core and not this object, so the core lives at least as long as the
  // registration.
  fHandle = fDispatcher->CreateQueue(iCatchAll, [core = fCore](const Ref<IBaseMessage>& iMessage) {
    core->Enqueue(iMessage);
  });
}

TMessageQueue::~TMessageQueue() { Shutdown(); }

void TMessageQueue::Shutdown() {
  if (std::exchange(fShutDown, true)) return;
  // Unregistering comes first so that the dispatcher brings nothing new while Close drops the rest
  // and waits for a running handler.
  fDispatcher->DeleteQueue(fHandle);
  fCore->Close();
}

void TMessageQueue::SetHandlers(TMessageEvent iOnMessage, TMessageExEvent iOnMessageEx) {
  fCore->SetHandlers(std::move(iOnMessage), std::move(iOnMessageEx));
}

void TMessageQueue::BeginObserve(IObservable* iObject) {
  if (iObject) iObject->AddObserver(fHandle);
}

void TMessageQueue::EndObserve(IObservable* iObject) {
  if (iObject) iObject->RemoveObserver(fHandle);
}

void TMessageQueue::SubscribeToMessage(const QString& iMessageType) {
  fDispatcher->SubscribeToMessage(fHandle, iMessageType);
}
