#pragma once

// The order in which the object model's locks may be taken by one thread. A thread that holds a
// lock may take further locks of the same or a later level, never one of an earlier level: the
// dispatcher posts while the sender holds its object lock, so the reverse order would deadlock.
enum TLockLevel : int {
  llObject,        // update objects (several of one tree may be held together)
  llObserverList,  // an update object's observer list
  llDelayLine,     // the dispatcher's delayed messages
  llDispatcher,    // the dispatcher's queue table and subscriptions
  llQueue,         // a message queue's waiting messages
  llPendingList,   // the DispatchThread's list of queues to serve
  llLockLevelCount
};

// Per-thread bookkeeping of the locks held, checked in debug builds only (release builds compile
// the calls away). A violation stops the program with a message naming both levels.
class TLockOrder {
public:
#ifdef NDEBUG
  static constexpr bool kChecked = false;
#else
  static constexpr bool kChecked = true;
#endif

  static void Enter(TLockLevel iLevel) {
    if constexpr (kChecked) Acquired(iLevel);
  }
  static void Leave(TLockLevel iLevel) {
    if constexpr (kChecked) Released(iLevel);
  }

  // The checks themselves, reachable in every build so that tests can exercise them. Acquired
  // returns false (and reports through the handler) when the level comes too late.
  static bool Acquired(TLockLevel iLevel);
  static void Released(TLockLevel iLevel);
  // Replaces the reaction to a violation (default: abort with a message); returns the previous one.
  using TViolationHandler = void (*)(TLockLevel iHeld, TLockLevel iWanted);
  static TViolationHandler SetViolationHandler(TViolationHandler iHandler);
};

// Scoped bookkeeping for a lock taken with a standard guard.
class TLockOrderScope {
public:
  explicit TLockOrderScope(TLockLevel iLevel) : fLevel(iLevel) { TLockOrder::Enter(fLevel); }
  ~TLockOrderScope() { TLockOrder::Leave(fLevel); }
  TLockOrderScope(const TLockOrderScope&) = delete;
  TLockOrderScope& operator=(const TLockOrderScope&) = delete;

private:
  TLockLevel fLevel;
};
