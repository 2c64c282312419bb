#pragma once

#include "Classes/Base/IMutex.h"
#include "Classes/Objects/IObservable.h"
#include "Classes/Objects/TAttribute.h"

class IStrings;

// An observable object with one re-entrant lock for reading and updating. An update bracket
// collects change bits and sends one change message when the outermost bracket closes. Pair every
// Begin with its End on the same thread through TReadGuard / TUpdateGuard.
class IUpdateObject : public virtual IObservable {
public:
  static constexpr TGUID IID = "{4C481E54-568A-46B4-BAAA-C0071932FDCF}"_guid;

  // Takes the object lock (blocking, re-entrant); not a shared read lock.
  virtual void BeginRead() = 0;
  virtual void EndRead() = 0;
  virtual void BeginUpdate() = 0;
  // Takes the lock within the time; a caller that gets false must not call EndUpdate.
  virtual bool BeginUpdateWithTimeout(std::uint32_t iMilliseconds) = 0;
  // Closing the outermost bracket sends the change message while the lock is still held.
  virtual void EndUpdate() = 0;
  // Marks the object invalidated (bit 27), which forces its update state to advance.
  virtual void Invalidate() = 0;
  // Guards the object with the given lock (a tree's shared lock); none gives it a lock of its own.
  virtual void SetSharedLock(const Ref<IMutex>& iLock) = 0;
  // Advances with every outermost bracket that changed something; views compare it.
  virtual int GetUpdateState() = 0;
  virtual TMessageHandle GetMessageHandle() = 0;
  // Temporary name=value data, never saved; created on first use.
  virtual Ref<IStrings> GetTempData() = 0;
  virtual Ref<IInterface> GetOwner() = 0;
  virtual void SetOwner(const Ref<IInterface>& iOwner) = 0;
  virtual QString GetObjectClassID() const = 0;
  virtual QString GetObjectClassDescription() const = 0;
  virtual TColor GetObjectClassColor() const = 0;
};
