#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/Base/TOnceFlag.h"
#include "Classes/Base/TInterfacedObject.h"
#include "Classes/Objects/IDebugObject.h"
#include "Classes/Objects/IMessageDispatcher.h"
#include "Classes/Objects/TInstanceObjectClass.h"

#include <atomic>
#include <concepts>
#include <memory>
#include <mutex>
#include <thread>

class IInstanceData;
class TMessageQueue;

// Base of every object that belongs to a running instance. It holds the instance, counts references
// only once construction is over (the count is held at 1 meanwhile, so references taken and dropped
// in constructors cannot free it), may have a message queue of its own whose messages it handles one
// at a time, and answers its class metadata. Create objects with MakeRef; classes whose
// IsRefCountedClass is false are freed by their owners with Free.
class TInstanceObject : public virtual IInterface, public virtual IDebugObject {
public:
  static const TInstanceObjectClass& ClassInfo();
  // The descriptor of the object's own class; every class with a descriptor overrides it.
  virtual const TInstanceObjectClass& ClassType() const { return ClassInfo(); }
  static bool IsRefCountedClass() { return true; }
  // One-time set-up when the factory registers the class.
  static void InitializeClass(const Ref<IInstanceData>&) {}

  explicit TInstanceObject(const Ref<IInstanceData>& iInstance);

  void AddRef() const noexcept override;
  void Release() const noexcept override;
  int RefCount() const { return fRefCount.load(std::memory_order_relaxed); }
  // Frees an object its owner is responsible for. Raises "Invalid pointer operation." when the
  // object is reference counted and references remain.
  void Free();

  QString GetObjectInfo() const override { return ClassType().Name(); }
  virtual QString GetObjectClassID() const { return ClassType().ClassID(); }
  virtual QString GetObjectClassDescription() const { return ClassType().ClassDescription(); }
  TColor GetObjectClassColor() const { return ClassType().ClassColor(); }
  // The handle of the object's queue (created now if the object makes it on demand); the object
  // must have one. 0, the handle of no queue, once the object is being destroyed.
  TMessageHandle GetMessageHandle() const;
  // The object's queue; none while an object that makes it on demand has not needed it yet.
  TMessageQueue* MessageQueue() const { return fQueue.load(std::memory_order_acquire); }
  const Ref<IInstanceData>& Instance() const { return fInstance; }
  bool IsDeleting() const { return fDeleting.load(std::memory_order_acquire); }

  // The queue's entry points: the handler runs between TryBeginProcessMessage and
  // EndProcessMessage, unless the object is being deleted.
  void ProcessMessage(const Ref<IBaseMessage>& iMessage);
  void ProcessMessageEx(const Ref<IBaseMessage>& iMessage, int iRemaining, bool iIsLast);

  // Ends construction; called by MakeRef once the most-derived constructor has returned.
  void AfterConstruction();

protected:
  ~TInstanceObject() override;

  // The object's queue, created once construction is over; none by default. Defined out of line so
  // that users of this header need not see the complete queue.
  virtual std::unique_ptr<TMessageQueue> CreateMessageQueue();
  // Whether the queue is made only once it is needed (EnsureMessageQueue, GetMessageHandle)
  // instead of at the end of construction: an object that mostly has nothing to hear (an empty
  // list) then costs no queue. A class whose CreateMessageQueue starts observing answers false.
  virtual bool CreatesQueueOnDemand() const { return false; }
  // Runs once the most-derived constructor has returned, before the queue is made (when it is made
  // then): what needs the object's own class.
  virtual void ConstructionDone() {}
  // The object's queue, made now if it was not yet (none while the object is being deleted).
  TMessageQueue* EnsureMessageQueue() const;
  virtual bool TryBeginProcessMessage() { return true; }
  virtual void EndProcessMessage() {}
  virtual void DoProcessMessage(const Ref<IBaseMessage>&) {}
  virtual void DoProcessMessageEx(const Ref<IBaseMessage>&, int /*iRemaining*/, bool /*iIsLast*/) {}
  virtual void DoProcessMessagesDone() {}
  // Marks the object as deleting; subclasses that hold a lock set it under the lock.
  void SetDeleting() {
    fDeleting.store(true, std::memory_order_release);
    DeletingStarted();
  }
  // Called once the object counts as deleting: wakes what waits for it (see
  // TBaseMutexInstanceObject), so a handler that waits for its lock gives up.
  virtual void DeletingStarted() {}
  const std::atomic<bool>& DeletingFlag() const { return fDeleting; }

private:
  template <class THandler>
  void Dispatch(const THandler& iHandler);
  // Ends a handler on this thread; frees the object when its last reference went meanwhile.
  void FinishHandling();
  // Stops message handling and frees the object.
  void Destroy() const;
  void InstallMessageQueue() const;

  mutable std::atomic<int> fRefCount{1};
  Ref<IInstanceData> fInstance;
  mutable std::unique_ptr<TMessageQueue> fMessageQueue;
  // The queue for readers on any thread, set once it is made.
  mutable std::atomic<TMessageQueue*> fQueue{nullptr};
  mutable TOnceFlag fQueueMade;
  std::atomic<bool> fDeleting{false};
  bool fRefCounted = true;
  // Handling in progress on a queue thread; the last reference dropped there frees the object
  // only once the message is done.
  std::atomic<std::thread::id> fHandlingThread{};
  mutable std::atomic<bool> fFreeAfterMessage{false};
};

// Creates an instance object and hands out its first reference, ending construction in between.
template <class T, class... Args>
  requires std::derived_from<T, TInstanceObject>
Ref<T> MakeRef(Args&&... iArgs) {
  T* object = new T(std::forward<Args>(iArgs)...);
  object->AfterConstruction();
  return Ref<T>(object);
}
