#include "Classes/Lists/TBaseList.h"

#include "Classes/Lists/TBaseListEnumerator.h"
#include "Classes/Base/CachedDynamicCast.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/EFormatError.h"
#include "Classes/Formats/ListDiff.h"
#include "Classes/Objects/TDefaultMessageQueue.h"

#include <algorithm>
#include <random>

namespace {

// The identity under which an item is stored, whatever interface the caller held.
Ref<IInterface> ListItemIdentity(const Ref<IInterface>& iItem) { return iItem; }

// Shuffling draws from a generator of its own on each thread, seeded once: one in every list made
// each list read the system's random source and carry 5 KB, and re-seeding one shared with the
// object IDs would repeat them.
std::mt19937& ListShuffleGenerator() {
  static thread_local std::mt19937 generator{std::random_device{}()};
  return generator;
}

}  // namespace

void RaiseNoSuchListItem() { throw EListError(Translate("No such item")); }

const TInstanceObjectClass& TBaseList::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TBaseList, TSerializableObject>(QStringLiteral("TBaseList"), {});
  return info;
}

TBaseList::TBaseList(const Ref<IInstanceData>& iInstance) : TSerializableObject(iInstance) {
  fChangeMessage = QStringLiteral("LIST_CHANGE");
}

TBaseList::~TBaseList() {
  // From here on nothing is removed through hooks and no change message leaves the list.
  MarkDeleting();
}

std::unique_ptr<TMessageQueue> TBaseList::CreateMessageQueue() {
  return std::make_unique<TDefaultMessageQueue>(Instance(), false, ClassType().Name());
}

Ref<IBaseList> TBaseList::CreateEmpty() { return Supports<IBaseList>(ClassType().CreateInstance(Instance())); }

void TBaseList::CheckIndex(int iIndex, bool iAllowEnd) const {
  const int count = static_cast<int>(fItems.size());
  if (iIndex < 0 || iIndex > count || (iIndex == count && !iAllowEnd))
    throw EListError(FormatText(Translate("List index out of bounds (%d)"), {iIndex}));
}

int TBaseList::GetCount() {
  TReadGuard guard(*this);
  return static_cast<int>(fItems.size());
}

int TBaseList::Add(const Ref<IInterface>& iItem) { return AddWithMetadata(iItem, nullptr); }

int TBaseList::AddWithMetadata(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata) {
  TUpdateGuard guard(*this);
  const int index = static_cast<int>(fItems.size());
  InsertWithMetadata(index, iItem, iMetadata);
  return index;
}

void TBaseList::Insert(int iIndex, const Ref<IInterface>& iItem) { InsertWithMetadata(iIndex, iItem, nullptr); }

void TBaseList::InsertWithMetadata(int iIndex, const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata) {
  TUpdateGuard guard(*this);
  const Ref<IInterface> item = ListItemIdentity(iItem);
  const Ref<IInterface> metadata = iMetadata || !DefersMetadata() ? CreateMetadata(item) : nullptr;
  AssignMetadata(iMetadata, metadata);
  ValidateItem(item, metadata, iIndex);
  CheckIndex(iIndex, true);
  fItems.insert(fItems.begin() + iIndex, item);
  fMetadata.insert(fMetadata.begin() + iIndex, metadata);
  ItemAdded(item, metadata, iIndex);
  AddChanged(kSequenceChanged);
}

void TBaseList::Move(int iOldIndex, int iNewIndex) {
  TUpdateGuard guard(*this);
  CheckIndex(iOldIndex, false);
  const Ref<IInterface> item = fItems[iOldIndex], metadata = fMetadata[iOldIndex];
  ItemMoved(item, metadata, iOldIndex, iNewIndex);
  fItems.erase(fItems.begin() + iOldIndex);
  fMetadata.erase(fMetadata.begin() + iOldIndex);
  const int target = std::clamp(iNewIndex, 0, static_cast<int>(fItems.size()));
  fItems.insert(fItems.begin() + target, item);
  fMetadata.insert(fMetadata.begin() + target, metadata);
  ItemMoveDone(item, metadata, iOldIndex, target);
  AddChanged(kSequenceChanged);
}

bool TBaseList::DeleteAt(int iIndex, bool iClearing) {
  if (IsDeleting()) return false;
  const Ref<IInterface> item = fItems[iIndex], metadata = fMetadata[iIndex];
  bool allowed = true;
  CanDelete(item, metadata, iIndex, iClearing, allowed);
  if (!allowed) return false;
  ItemDeleting(item, metadata, iIndex, iClearing);
  fItems.erase(fItems.begin() + iIndex);
  fMetadata.erase(fMetadata.begin() + iIndex);
  ItemRemoved(item, metadata, iIndex, iClearing);
  return true;
}

bool TBaseList::Delete(int iIndex) {
  TUpdateGuard guard(*this);
  CheckIndex(iIndex, false);
  const bool removed = DeleteAt(iIndex, false);
  // Also a refused deletion tells the views to look again.
  AddChanged(kSequenceChanged);
  return removed;
}

int TBaseList::FindFrom(const IInterface* iIdentity, int iStart) const {
  for (int i = iStart, count = static_cast<int>(fItems.size()); i < count; ++i)
    if (fItems[i].Get() == iIdentity) return i;
  return -1;
}

void TBaseList::Remove(const Ref<IInterface>& iItem) {
  TUpdateGuard guard(*this);
  const Ref<IInterface> item = ListItemIdentity(iItem);
  // A refused occurrence is stepped over, so the search always ends.
  for (int index = FindFrom(item.Get(), 0); index >= 0;)
    index = Delete(index) ? FindFrom(item.Get(), index) : FindFrom(item.Get(), index + 1);
}

void TBaseList::DoClear() {
  if (fItems.empty()) return;
  const std::size_t count = fItems.size();
  // From the end: each deletion then moves nothing (from the front, clearing n entries moved n²/2).
  // A refused entry stays where it is, and the ones before it keep their indexes.
  for (std::size_t position = count; position-- > 0;) DeleteAt(static_cast<int>(position), true);
  if (fItems.size() != count) AddChanged(kSequenceChanged);
}

void TBaseList::Append(const Ref<IBaseList>& iValue, bool iWithMetadata) {
  TUpdateGuard guard(*this);
  TReadGuard sourceGuard(*iValue);
  for (int i = 0, count = iValue->GetCount(); i < count; ++i)
    if (iWithMetadata)
      AddWithMetadata(iValue->GetListItem(i), iValue->GetListItemMetadata(i));
    else
      Add(iValue->GetListItem(i));
}

void TBaseList::InsertList(int iIndex, const Ref<IBaseList>& iValue, bool iWithMetadata) {
  TUpdateGuard guard(*this);
  if (iIndex >= static_cast<int>(fItems.size())) {
    Append(iValue, iWithMetadata);
    return;
  }
  TReadGuard sourceGuard(*iValue);
  for (int i = 0, count = iValue->GetCount(); i < count; ++i)
    if (iWithMetadata)
      InsertWithMetadata(iIndex + i, iValue->GetListItem(i), iValue->GetListItemMetadata(i));
    else
      Insert(iIndex + i, iValue->GetListItem(i));
}

void TBaseList::Sync(const Ref<IBaseList>& iValue, bool iWithMetadata) {
  TUpdateGuard guard(*this);
  TReadGuard sourceGuard(*iValue);
  std::vector<const IInterface*> current, source, common;
  for (const Ref<IInterface>& item : fItems) current.push_back(item.Get());
  const int sourceCount = iValue->GetCount();
  std::vector<Ref<IInterface>> sourceItems;
  for (int i = 0; i < sourceCount; ++i) {
    sourceItems.push_back(ListItemIdentity(iValue->GetListItem(i)));
    source.push_back(sourceItems.back().Get());
  }
  ComputeListDiff(current, source, common);
  // Deletion pass. An item whose deletion is refused stays where it is and is stepped over.
  int kept = 0;
  for (std::size_t position = 0; position < fItems.size();) {
    const std::size_t commonIndex = position - kept;
    if (commonIndex < common.size() && fItems[position].Get() == common[commonIndex])
      ++position;
    else if (!Delete(static_cast<int>(position))) {
      ++position;
      ++kept;
    }
  }
  // Insertion pass.
  std::size_t cursor = 0;
  for (int j = 0; j < sourceCount; ++j) {
    if (cursor < common.size() && source[j] == common[cursor]) {
      ++cursor;
      continue;
    }
    const int index = std::min(j, static_cast<int>(fItems.size()));
    if (iWithMetadata)
      InsertWithMetadata(index, sourceItems[j], iValue->GetListItemMetadata(j));
    else
      Insert(index, sourceItems[j]);
  }
}

int TBaseList::IndexOf(const Ref<IInterface>& iItem) {
  TReadGuard guard(*this);
  const Ref<IInterface> item = ListItemIdentity(iItem);
  if (!fUseItemsIndex) return FindFrom(item.Get(), 0);
  if (!fIndexValid) {
    fItemsIndex.clear();
    for (int i = static_cast<int>(fItems.size()) - 1; i >= 0; --i) fItemsIndex.insert(fItems[i].Get(), i);
    fIndexValid = true;
  }
  return fItemsIndex.value(item.Get(), -1);
}

bool TBaseList::Contains(const Ref<IInterface>& iItem) { return IndexOf(iItem) >= 0; }

Ref<IInterface> TBaseList::GetListItem(int iIndex) {
  TReadGuard guard(*this);
  CheckIndex(iIndex, false);
  return fItems[iIndex];
}

Ref<IInterface> TBaseList::GetListItemMetadata(int iIndex) {
  TReadGuard guard(*this);
  CheckIndex(iIndex, false);
  return MetadataAt(iIndex);
}

Ref<IInterface> TBaseList::PeekListItemMetadata(int iIndex) {
  TReadGuard guard(*this);
  CheckIndex(iIndex, false);
  return fMetadata[iIndex];
}

const Ref<IInterface>& TBaseList::MetadataAt(int iIndex) {
  if (!fMetadata[iIndex] && DefersMetadata()) MakeDeferredMetadata(iIndex);
  return fMetadata[iIndex];
}

void TBaseList::Shuffle() { ShuffleFrom(0); }

void TBaseList::ShuffleFrom(int iStart) {
  TUpdateGuard guard(*this);
  const int count = static_cast<int>(fItems.size());
  for (int i = 1; i < count - iStart; ++i) {
    std::uniform_int_distribution<int> draw(0, i);
    Move(iStart + i, iStart + draw(ListShuffleGenerator()));
  }
}

Ref<IBaseListEnumerator> TBaseList::GetEnumerator() {
  return MakeRef<TBaseListEnumerator>(Ref<IBaseList>(this));
}

bool TBaseList::IsEmpty() { return GetCount() == 0; }

void TBaseList::AssignFields(const Ref<ISerializable>& iSource, bool iCopy) {
  TSerializableObject::AssignFields(iSource, iCopy);
  Clear();
  AssignItems(iSource, iCopy);
}

void TBaseList::AssignItems(const Ref<ISerializable>& iSource, bool) {
  const Ref<IBaseList> source = Supports<IBaseList>(iSource);
  if (!source) return;
  TReadGuard sourceGuard(*source);
  for (int i = 0, count = source->GetCount(); i < count; ++i)
    AddWithMetadata(source->GetListItem(i), source->GetListItemMetadata(i));
}

void TBaseList::ValidateItem(const Ref<IInterface>& iItem, const Ref<IInterface>&, int) {
  if (!fUnique) return;
  // The index once it is there (an empty list has it at once) and kept by the additions at the
  // end: a list of 100,000 entries taken over one by one compared n²/2 pointers. Not rebuilt for
  // one check, which would cost a single insertion in the middle more than the search.
  if (fUseItemsIndex && !fIndexValid && fItems.empty()) {
    fItemsIndex.clear();
    fIndexValid = true;
  }
  const int found = fUseItemsIndex && fIndexValid ? fItemsIndex.value(iItem.Get(), -1) : FindFrom(iItem.Get(), 0);
  if (found >= 0) throw EListError(Translate("Item is not unique"));
}

void TBaseList::ItemAdded(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iIndex) {
  if (TMessageQueue* queue = EnsureMessageQueue()) {
    queue->BeginObserve(CachedDynamicCast<IObservable>(iItem.Get()));
    if (fObserveMetadata) queue->BeginObserve(CachedDynamicCast<IObservable>(iMetadata.Get()));
  }
  // An item added at the end moves no other item's place; the index holds each item's first one.
  if (fIndexValid && iIndex == static_cast<int>(fItems.size()) - 1) {
    if (!fItemsIndex.contains(iItem.Get())) fItemsIndex.insert(iItem.Get(), iIndex);
  } else {
    fIndexValid = false;
  }
}

void TBaseList::ItemRemoved(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int, bool) {
  if (TMessageQueue* queue = MessageQueue()) {
    queue->EndObserve(CachedDynamicCast<IObservable>(iItem.Get()));
    if (fObserveMetadata) queue->EndObserve(CachedDynamicCast<IObservable>(iMetadata.Get()));
  }
  fIndexValid = false;
}

void TBaseList::ItemMoveDone(const Ref<IInterface>&, const Ref<IInterface>&, int, int) { fIndexValid = false; }
