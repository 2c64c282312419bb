/*
 * Implements the update bracket, the observer list and the locked fields of the object model's
 * base. Setters open a bracket, change a field and collect bits in fChanged; the outermost
 * EndUpdate turns these into one new update state and one change message, still under the object's
 * lock. The message goes to the observers through the dispatcher and is then broadcast. The
 * observer list has a mutex of its own, so adding or removing an observer does not need the
 * object's lock.
 */
#include "Classes/Objects/TUpdateObject.h"

#include "Classes/Objects/TBaseMessage.h"
#include "Classes/Objects/TLockOrder.h"
#include "Classes/Objects/TMessageQueue.h"
#include "Classes/Objects/TObjectIDGenerator.h"
#include "Classes/Objects/TStandaloneDispatcherScope.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Formats/TStringsAdapter.h"

#include <cmath>
#include <limits>

const TInstanceObjectClass& TUpdateObject::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TUpdateObject, TMutexInstanceObject>(QStringLiteral("TUpdateObject"), {});
  return info;
}

TUpdateObject::TUpdateObject(const Ref<IInstanceData>& iInstance)
    : TMutexInstanceObject(iInstance), fObjectID(TObjectIDGenerator::Next()) {}

TUpdateObject::~TUpdateObject() = default;

void TUpdateObject::AddObserver(TMessageHandle iHandle) {
  TLockOrderScope order(llObserverList);
  std::lock_guard lock(fObserverMutex);
  // A handle added twice is kept once, so it gets each message once and one RemoveObserver is
  // enough.
  if (std::find(fObservers.begin(), fObservers.end(), iHandle) == fObservers.end()) fObservers.push_back(iHandle);
}

void TUpdateObject::RemoveObserver(TMessageHandle iHandle) {
  TLockOrderScope order(llObserverList);
  std::lock_guard lock(fObserverMutex);
  auto found = std::find(fObservers.begin(), fObservers.end(), iHandle);
  if (found != fObservers.end()) fObservers.erase(found);
}

void TUpdateObject::BeginRead() {
  TLockOrder::Enter(llObject);
  LockObject();
}

void TUpdateObject::EndRead() {
  UnlockObject();
  TLockOrder::Leave(llObject);
}

void TUpdateObject::BeginUpdate() {
  TLockOrder::Enter(llObject);
  LockObject();
  OpenBracket();
}

bool TUpdateObject::BeginUpdateWithTimeout(std::uint32_t iMilliseconds) {
  // The lock order is entered only after the lock was obtained: a time-out then leaves nothing to
  // undo, and the caller must not call EndUpdate.
  if (!LockObjectWithTimeout(iMilliseconds)) return false;
  TLockOrder::Enter(llObject);
  OpenBracket();
  return true;
}

void TUpdateObject::OpenBracket() {
  if (fUpdateCount++ == 0) {
    try {
      DoBeginUpdate();
    } catch (...) {
      // The caller gets no bracket when DoBeginUpdate raises, so the count, the lock and the lock
      // order are all taken back here.
      --fUpdateCount;
      EndRead();
      throw;
    }
  }
}

void TUpdateObject::EndUpdate() {
  // With two nested brackets the inner EndUpdate sees a count of 2 and only closes; the outer one
  // sees 1 and reports. The count stays at 1 during the change sequence, so brackets opened by
  // DoEndUpdate are inner ones and their bits join the same message.
  const bool outermost = !fInUpdateLoop && !IsDeleting() && fUpdateCount == 1;
  // Whatever the change sequence raises, the bracket is closed and the lock released.
  struct TCloseBracket {
    TUpdateObject& Object;
    bool Outermost;
    ~TCloseBracket() {
      if (Outermost) Object.fInUpdateLoop = false;
      --Object.fUpdateCount;
      Object.EndRead();
    }
  } close{*this, outermost};
  if (!outermost) return;
  fInUpdateLoop = true;
  DoEndUpdate();
  // Invalidate counts as a change whatever an overridden CheckChanged decides; the base version
  // accepts any bit.
  bool changed = (fChanged & kInvalidated) != 0;
  CheckChanged(changed);
  if (changed) {
    try {
      IncUpdateState();
    } catch (...) {
      // The change happened all the same: observers hear of it and the next bracket starts clean.
      SendChangeMessage();
      fChanged = 0;
      throw;
    }
  }
  SendChangeMessage();
  fChanged = 0;
}

void TUpdateObject::CheckChanged(bool& ioChanged) {
  if (fChanged != 0) ioChanged = true;
}

void TUpdateObject::SendChangeMessage() {
  if (fChanged != 0 && !fChangeMessage.isEmpty())
    SendMessageWithData(fChangeMessage, ChangeMessageData(fChanged));
}

void TUpdateObject::IncUpdateState() {
  // Wraps to 0 after the largest int, so compare states for equality, not for order.
  fUpdateState = fUpdateState == std::numeric_limits<int>::max() ? 0 : fUpdateState + 1;
}

void TUpdateObject::Invalidate() {
  TUpdateGuard guard(*this);
  fChanged |= kInvalidated;
}

void TUpdateObject::SetSharedLock(const Ref<IMutex>& iLock) {
  // Without a lock to share, the object gets a new one of its own.
  ReplaceLock(iLock ? iLock : CreateMutex());
}

int TUpdateObject::GetUpdateState() { return ReadLocked(fUpdateState); }

Ref<IStrings> TUpdateObject::GetTempData() {
  TUpdateGuard guard(*this);
  if (!fTempData) fTempData = MakeRef<TStringsAdapter>();
  return fTempData;
}

Ref<IInterface> TUpdateObject::GetOwner() {
  TReadGuard guard(*this);
  return Ref<IInterface>(fOwner);
}

void TUpdateObject::SetOwner(const Ref<IInterface>& iOwner) {
  TUpdateGuard guard(*this);
  // Setting the same owner again neither renews the observation nor reports a change.
  if (ObjectIdentity(fOwner) == ObjectIdentity(iOwner.Get())) return;
  if (fAutoObserveOwner && MessageQueue()) {
    MessageQueue()->EndObserve(dynamic_cast<IObservable*>(fOwner));
    MessageQueue()->BeginObserve(dynamic_cast<IObservable*>(iOwner.Get()));
  }
  fOwner = iOwner.Get();
  fChanged |= kOwnerChanged;
}

void TUpdateObject::SendMessage(const QString& iMessageType) {
  NotifyObservers(MakeRef<TBaseMessage>(iMessageType, fObjectID));
}

void TUpdateObject::SendMessageWithData(const QString& iMessageType, const QVariantList& iValues) {
  NotifyObservers(MakeRef<TBaseMessage>(iMessageType, iValues, fObjectID));
}

void TUpdateObject::NotifyObservers(const Ref<IBaseMessage>& iMessage) {
  const Ref<IMessageDispatcher> dispatcher = DispatcherOf(Instance());
  {
    TLockOrderScope order(llObserverList);
    std::lock_guard lock(fObserverMutex);
    // Posting happens under the list's mutex, so adding or removing an observer waits until the
    // round is over. The broadcast below runs after it was released.
    std::erase_if(fObservers, [&](TMessageHandle iHandle) { return !dispatcher->PostMessage(iHandle, iMessage); });
  }
  dispatcher->BroadcastMessage(iMessage);
}

void TUpdateObject::MarkDeleting() {
  // Taking the lock waits for a bracket open on another thread; brackets that close later see
  // IsDeleting and send nothing.
  TReadGuard guard(*this);
  SetDeleting();
}

void TUpdateObject::SetFloatField(double& ioField, std::uint32_t iChangedBits, double iValue, double iTolerance) {
  TUpdateGuard guard(*this);
  // The default tolerance follows the smaller magnitude, with a floor of 1e-12 for values near
  // zero. Between 1000 and 1000.0000000005 it is 1e-9, so the field stays as it is; 1.23456 set
  // over 1 is stored as 1.235.
  const double tolerance =
      iTolerance != 0 ? iTolerance : std::max(std::min(std::fabs(ioField), std::fabs(iValue)) * 1e-12, 1e-12);
  if (std::fabs(ioField - iValue) <= tolerance) return;
  ioField = std::round(iValue * 1000) / 1000;
  AddChanged(iChangedBits);
}
