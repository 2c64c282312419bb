#include "Classes/Objects/TInstanceObject.h"

#include "Classes/Objects/EInstanceObjectError.h"
#include "Classes/Objects/TMessageQueue.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"

#include <cassert>

const TInstanceObjectClass& TInstanceObject::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TInstanceObject, void>(QStringLiteral("TInstanceObject"), {});
  return info;
}

TInstanceObject::TInstanceObject(const Ref<IInstanceData>& iInstance) : fInstance(iInstance) {}

TInstanceObject::~TInstanceObject() = default;

std::unique_ptr<TMessageQueue> TInstanceObject::CreateMessageQueue() {
  return nullptr;
}

void TInstanceObject::AfterConstruction() {
  fRefCounted = ClassType().IsRefCounted();
  ConstructionDone();
  if (!CreatesQueueOnDemand()) EnsureMessageQueue();
  if (fRefCounted) fRefCount.fetch_sub(1, std::memory_order_acq_rel);
}

TMessageQueue* TInstanceObject::EnsureMessageQueue() const {
  fQueueMade.Call([this] {
    if (!IsDeleting()) InstallMessageQueue();
  });
  return MessageQueue();
}

void TInstanceObject::InstallMessageQueue() const {
  auto* self = const_cast<TInstanceObject*>(this);
  fMessageQueue = self->CreateMessageQueue();
  if (!fMessageQueue) return;
  fMessageQueue->SetHandlers(
      [self](const Ref<IBaseMessage>& iMessage) { self->ProcessMessage(iMessage); },
      [self](const Ref<IBaseMessage>& iMessage, int iRemaining, bool iIsLast) {
        self->ProcessMessageEx(iMessage, iRemaining, iIsLast);
      });
  fQueue.store(fMessageQueue.get(), std::memory_order_release);
}

void TInstanceObject::AddRef() const noexcept {
  if (fRefCounted) fRefCount.fetch_add(1, std::memory_order_relaxed);
}

void TInstanceObject::Release() const noexcept {
  if (!fRefCounted || fRefCount.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  // Freeing the object under its own handler would pull the object, and the queue that serves it,
  // from under the running handler: let the handler finish first.
  if (fHandlingThread.load() == std::this_thread::get_id()) {
    fFreeAfterMessage.store(true);
    return;
  }
  Destroy();
}

void TInstanceObject::Free() {
  if (fRefCounted && fRefCount.load() != 0)
    throw EInstanceObjectError(Translate("Invalid pointer operation."));
  Destroy();
}

void TInstanceObject::Destroy() const {
  auto* self = const_cast<TInstanceObject*>(this);
  // References taken and dropped while the object goes must not free it a second time.
  fRefCount.fetch_add(1);
  self->SetDeleting();
  // Stops handling before any subclass part is destroyed; waits for a handler on another thread.
  // A queue still to be made on demand is never made now.
  fQueueMade.Call([] {});
  fQueue.store(nullptr, std::memory_order_release);
  self->fMessageQueue.reset();
  delete this;
}

TMessageHandle TInstanceObject::GetMessageHandle() const {
  TMessageQueue* queue = EnsureMessageQueue();
  // A handler still running on its queue's thread while another thread destroys the object finds
  // the queue gone: what it posts to its own handle then (a check that re-arms itself) goes to
  // handle 0, which no queue has, and is dropped.
  if (!queue) {
    assert(IsDeleting() && "the object has no message queue");
    return 0;
  }
  return queue->GetHandle();
}

template <class THandler>
void TInstanceObject::Dispatch(const THandler& iHandler) {
  const bool outermost = fHandlingThread.load() != std::this_thread::get_id();
  if (outermost) fHandlingThread.store(std::this_thread::get_id());
  // Retried until it succeeds or the object starts deleting (update objects wait for their lock
  // in steps, re-checking meanwhile).
  while (!IsDeleting()) {
    if (!TryBeginProcessMessage()) continue;
    try {
      if (!IsDeleting()) iHandler();
    } catch (...) {
      EndProcessMessage();
      if (outermost) FinishHandling();
      throw;
    }
    EndProcessMessage();
    break;
  }
  if (outermost) FinishHandling();
}

void TInstanceObject::FinishHandling() {
  fHandlingThread.store({});
  // The handler may have taken a new reference after dropping the last one.
  if (fFreeAfterMessage.exchange(false) && fRefCount.load() == 0) Destroy();
}

void TInstanceObject::ProcessMessage(const Ref<IBaseMessage>& iMessage) {
  Dispatch([&] { DoProcessMessage(iMessage); });
}

void TInstanceObject::ProcessMessageEx(const Ref<IBaseMessage>& iMessage, int iRemaining, bool iIsLast) {
  Dispatch([&] {
    DoProcessMessageEx(iMessage, iRemaining, iIsLast);
    if (iIsLast) DoProcessMessagesDone();
  });
}
