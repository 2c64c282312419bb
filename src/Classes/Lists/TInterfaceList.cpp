/*
 * Keeps an ordered list of interface references that several threads may share, with one recursive
 * mutex held around every access to the entries. Indexes given by callers go through CheckIndex,
 * which throws EListError before anything is changed, so a refused call leaves the list as it was.
 * A caller that needs several calls to act as one, such as GetCount followed by Get, puts them
 * between Lock and Unlock, which hold the same mutex.
 */
#include "Classes/Lists/TInterfaceList.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/EFormatError.h"

#include <algorithm>

namespace {

// Capacity beyond what a list of references could sensibly hold is a script's mistake, not a
// request to reserve gigabytes.
constexpr int kMaxInterfaceListCapacity = 1 << 24;

}  // namespace

Ref<IInterfaceList> CreateInterfaceList() {
  return MakeRef<TInterfaceList>();
}

// iEnd is exclusive, and callers choose it to suit: the count for an existing entry, the count
// plus one for an insertion, the capacity limit plus one for a size.
void TInterfaceList::CheckIndex(int iIndex, int iEnd) const {
  if (iIndex < 0 || iIndex >= iEnd) throw EListError(FormatText(Translate("List index out of bounds (%d)"), {iIndex}));
}

Ref<IInterface> TInterfaceList::Get(int iIndex) {
  std::lock_guard guard(fLock);
  CheckIndex(iIndex, static_cast<int>(fItems.size()));
  return fItems[iIndex];
}

int TInterfaceList::GetCapacity() {
  std::lock_guard guard(fLock);
  return static_cast<int>(fItems.capacity());
}

int TInterfaceList::GetCount() {
  std::lock_guard guard(fLock);
  return static_cast<int>(fItems.size());
}

void TInterfaceList::Put(int iIndex, const Ref<IInterface>& iItem) {
  std::lock_guard guard(fLock);
  CheckIndex(iIndex, static_cast<int>(fItems.size()));
  fItems[iIndex] = iItem;
}

void TInterfaceList::SetCapacity(int iNewCapacity) {
  std::lock_guard guard(fLock);
  // A capacity below the count would drop items: refused like an index outside the list.
  if (iNewCapacity < fItems.size()) CheckIndex(iNewCapacity, -1);
  // The limit itself is allowed: 16777216 passes, 16777217 throws.
  CheckIndex(iNewCapacity, kMaxInterfaceListCapacity + 1);
  fItems.reserve(iNewCapacity);
}

void TInterfaceList::SetCount(int iNewCount) {
  std::lock_guard guard(fLock);
  CheckIndex(iNewCount, kMaxInterfaceListCapacity + 1);
  // Shrinking drops entries from the end; growing appends default-constructed references.
  fItems.resize(iNewCount);
}

void TInterfaceList::Clear() {
  std::lock_guard guard(fLock);
  fItems.clear();
}

void TInterfaceList::Delete(int iIndex) {
  std::lock_guard guard(fLock);
  CheckIndex(iIndex, static_cast<int>(fItems.size()));
  fItems.removeAt(iIndex);
}

void TInterfaceList::Exchange(int iIndex1, int iIndex2) {
  std::lock_guard guard(fLock);
  CheckIndex(iIndex1, static_cast<int>(fItems.size()));
  CheckIndex(iIndex2, static_cast<int>(fItems.size()));
  fItems.swapItemsAt(iIndex1, iIndex2);
}

Ref<IInterface> TInterfaceList::First() {
  return Get(0);
}

int TInterfaceList::IndexOf(const Ref<IInterface>& iItem) {
  std::lock_guard guard(fLock);
  const auto found = std::find_if(fItems.cbegin(), fItems.cend(), [&iItem](const Ref<IInterface>& iEntry) {
    return iEntry == iItem;
  });
  return found == fItems.cend() ? -1 : static_cast<int>(found - fItems.cbegin());
}

int TInterfaceList::Add(const Ref<IInterface>& iItem) {
  std::lock_guard guard(fLock);
  // The count is tested as if it were an index, so a list that already holds 16777216 entries
  // refuses another.
  CheckIndex(static_cast<int>(fItems.size()), kMaxInterfaceListCapacity);
  fItems.append(iItem);
  return static_cast<int>(fItems.size()) - 1;
}

void TInterfaceList::Insert(int iIndex, const Ref<IInterface>& iItem) {
  std::lock_guard guard(fLock);
  // The count itself is a valid position here and appends.
  CheckIndex(iIndex, static_cast<int>(fItems.size()) + 1);
  CheckIndex(static_cast<int>(fItems.size()), kMaxInterfaceListCapacity);
  fItems.insert(iIndex, iItem);
}

Ref<IInterface> TInterfaceList::Last() {
  std::lock_guard guard(fLock);
  // Get locks again, which the recursive mutex allows; for an empty list it receives -1 and
  // throws.
  return Get(static_cast<int>(fItems.size()) - 1);
}

// Takes out the first match only and returns the index it had, or -1 when there is none.
int TInterfaceList::Remove(const Ref<IInterface>& iItem) {
  std::lock_guard guard(fLock);
  const int index = IndexOf(iItem);
  if (index >= 0) fItems.removeAt(index);
  return index;
}

void TInterfaceList::Lock() {
  fLock.lock();
  fOwner = std::this_thread::get_id();
  ++fLockDepth;
}

void TInterfaceList::Unlock() {
  // Releasing a lock the thread does not hold would break the lock for everyone.
  {
    // While another thread holds the list, this waits for it to let go before refusing.
    std::lock_guard guard(fLock);
    if (fLockDepth == 0 || fOwner != std::this_thread::get_id())
      throw EListError(Translate("The list is not locked by this thread"));
  }
  // The hold taken by Lock outlasts the inner guard, so depth and owner still change under the
  // mutex. After two Locks the first Unlock leaves depth 1 and the owner in place; the second
  // clears both.
  if (--fLockDepth == 0) fOwner = {};
  fLock.unlock();
}
