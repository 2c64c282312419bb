#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/Objects/IMessageDispatcher.h"
#include "Classes/Objects/TMessageQueueCore.h"
#include "Classes/Objects/TSemiInterfacedObject.h"

#include <memory>

class IInstanceData;
class IObservable;

// A message queue of an object: registered at the instance's dispatcher under a handle, it collects
// the messages posted to it and has its owner's handlers called with them, one at a time and in
// arrival order, on the thread that serves the queue kind. Owned and freed by its owner; freeing it
// drops the messages still waiting and waits for a handler running on another thread.
class TMessageQueue : public TSemiInterfacedObject {
public:
  ~TMessageQueue() override;

  TMessageHandle GetHandle() const { return fHandle; }
  // Set by the owner right after construction.
  void SetHandlers(TMessageEvent iOnMessage, TMessageExEvent iOnMessageEx = {});

  // The operation the dispatcher calls; also usable to queue a message directly.
  void EnqueueMessage(const Ref<IBaseMessage>& iMessage) { fCore->Enqueue(iMessage); }
  // Handles the next waiting message on the calling thread (see TMessageQueueCore).
  bool ProcessNextMessage(bool iReport) { return fCore->ProcessNextMessage(iReport); }

  // Starts or ends receiving the change messages of an object.
  void BeginObserve(IObservable* iObject);
  void EndObserve(IObservable* iObject);
  void SubscribeToMessage(const QString& iMessageType);
  const Ref<IMessageDispatcher>& Dispatcher() const { return fDispatcher; }

protected:
  // Registers at the dispatcher. The queue kind sets the core's signal in its own constructor.
  TMessageQueue(const Ref<IInstanceData>& iInstance, const QString& iQueueClassName,
                const QString& iOwnerClassName, bool iCatchAll);
  // Unregisters and closes the core; queue kinds call it first in their destructors, before they
  // stop their server. Idempotent.
  void Shutdown();
  const std::shared_ptr<TMessageQueueCore>& Core() const { return fCore; }

private:
  const std::shared_ptr<TMessageQueueCore> fCore;
  const Ref<IMessageDispatcher> fDispatcher;
  TMessageHandle fHandle = 0;
  bool fShutDown = false;
};
