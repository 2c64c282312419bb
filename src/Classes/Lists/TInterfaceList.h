/*
 * Declares a mutex-guarded list of interface references whose single operations are atomic, and
 * which one thread can hold across several calls with Lock and Unlock.
 */
#pragma once

#include "Classes/Base/TInterfacedObject.h"
#include "Classes/Lists/IInterfaceList.h"

#include <QList>

#include <mutex>
#include <thread>

class TInterfaceList : public TInterfacedObject, public IInterfaceList {
public:
  Ref<IInterface> Get(int iIndex) override;
  int GetCapacity() override;
  int GetCount() override;
  void Put(int iIndex, const Ref<IInterface>& iItem) override;
  void SetCapacity(int iNewCapacity) override;
  void SetCount(int iNewCount) override;
  void Clear() override;
  void Delete(int iIndex) override;
  void Exchange(int iIndex1, int iIndex2) override;
  Ref<IInterface> First() override;
  int IndexOf(const Ref<IInterface>& iItem) override;
  int Add(const Ref<IInterface>& iItem) override;
  void Insert(int iIndex, const Ref<IInterface>& iItem) override;
  Ref<IInterface> Last() override;
  int Remove(const Ref<IInterface>& iItem) override;
  void Lock() override;
  void Unlock() override;

private:
  void CheckIndex(int iIndex, int iEnd) const;

  // Recursive because Last and Remove call other locking methods while holding it, and a thread
  // between Lock and Unlock goes on using the list.
  std::recursive_mutex fLock;
  QList<Ref<IInterface>> fItems;
  // The thread that holds the lock through Lock, and how often; both change only under fLock.
  std::thread::id fOwner;
  int fLockDepth = 0;
};
