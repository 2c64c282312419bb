#pragma once

#include "Classes/Base/IInterface.h"
#include "Classes/Base/Ref.h"
#include "Classes/Base/TGUID.h"

// A thread-safe list of interface references, which the program hands to scripts (the players of
// an instance, configuration values). Empty places hold nil. Every operation takes the list's own
// lock; Lock and Unlock hold it across several operations of one thread. Index errors raise
// EListError "List index out of bounds (%d)".
class IInterfaceList : public virtual IInterface {
public:
  static constexpr TGUID IID = "{1290BE8D-9F41-4EEB-BE8F-77FB83290456}"_guid;

  virtual Ref<IInterface> Get(int iIndex) = 0;
  virtual int GetCapacity() = 0;
  virtual int GetCount() = 0;
  virtual void Put(int iIndex, const Ref<IInterface>& iItem) = 0;
  virtual void SetCapacity(int iNewCapacity) = 0;
  // Growing fills the new places with nil.
  virtual void SetCount(int iNewCount) = 0;
  virtual void Clear() = 0;
  virtual void Delete(int iIndex) = 0;
  virtual void Exchange(int iIndex1, int iIndex2) = 0;
  virtual Ref<IInterface> First() = 0;
  // Items compare by object identity, whatever interface the caller holds; -1 when absent.
  virtual int IndexOf(const Ref<IInterface>& iItem) = 0;
  virtual int Add(const Ref<IInterface>& iItem) = 0;
  virtual void Insert(int iIndex, const Ref<IInterface>& iItem) = 0;
  virtual Ref<IInterface> Last() = 0;
  // Removes the first occurrence; its former index, or -1 when absent.
  virtual int Remove(const Ref<IInterface>& iItem) = 0;
  virtual void Lock() = 0;
  virtual void Unlock() = 0;
};

// A new, empty list.
Ref<IInterfaceList> CreateInterfaceList();
