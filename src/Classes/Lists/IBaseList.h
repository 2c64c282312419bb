#pragma once

#include "Classes/Serialization/ISerializable.h"

// Walks a list; holds the list's read lock from its creation until it is released.
class IBaseListEnumerator : public virtual IInterface {
public:
  static constexpr TGUID IID = "{7C7507D7-F322-4433-B1D6-155F71E55A28}"_guid;

  virtual Ref<IInterface> GetCurrent() = 0;
  virtual bool MoveNext() = 0;
};

// An ordered list of counted items, each with a metadata object (or none) that belongs to the
// item's place in this list. Items are compared by object identity, whatever interface the caller
// holds. Every change runs in one update bracket of the list, every read under its read lock.
// Index errors raise EListError "List index out of bounds (%d)".
class IBaseList : public virtual ISerializable {
public:
  static constexpr TGUID IID = "{B8EEB016-F9C8-4F8A-8175-A55202865C00}"_guid;

  // A new, empty list of the same class for the same instance.
  virtual Ref<IBaseList> CreateEmpty() = 0;
  virtual int GetCount() = 0;
  virtual int Add(const Ref<IInterface>& iItem) = 0;
  // The list keeps a metadata object of its own, into which it copies iMetadata's content.
  virtual int AddWithMetadata(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata) = 0;
  virtual void Insert(int iIndex, const Ref<IInterface>& iItem) = 0;
  virtual void InsertWithMetadata(int iIndex, const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata) = 0;
  // A target past either end moves the item to that end.
  virtual void Move(int iOldIndex, int iNewIndex) = 0;
  // False when the list refused the deletion.
  virtual bool Delete(int iIndex) = 0;
  // Deletes every occurrence the list lets go.
  virtual void Remove(const Ref<IInterface>& iItem) = 0;
  virtual void Append(const Ref<IBaseList>& iValue, bool iWithMetadata) = 0;
  virtual void InsertList(int iIndex, const Ref<IBaseList>& iValue, bool iWithMetadata) = 0;
  // Makes the item sequence equal to iValue's with as few deletions and insertions as possible;
  // items that stay keep their metadata.
  virtual void Sync(const Ref<IBaseList>& iValue, bool iWithMetadata) = 0;
  virtual int IndexOf(const Ref<IInterface>& iItem) = 0;
  virtual bool Contains(const Ref<IInterface>& iItem) = 0;
  virtual Ref<IInterface> GetListItem(int iIndex) = 0;
  // May be empty.
  virtual Ref<IInterface> GetListItemMetadata(int iIndex) = 0;
  // The metadata as far as the list has made it: a list that makes an item's metadata only when
  // it is first asked for (the hits of a search) answers none before, where GetListItemMetadata
  // makes it. For readers that need no metadata of their own (a view showing the list).
  virtual Ref<IInterface> PeekListItemMetadata(int iIndex) = 0;
  virtual void Shuffle() = 0;
  // A uniformly random order of the items from iStart on; the ones before stay.
  virtual void ShuffleFrom(int iStart) = 0;
  virtual Ref<IBaseListEnumerator> GetEnumerator() = 0;
};

// Raises EListError "No such item".
[[noreturn]] void RaiseNoSuchListItem();

// The iIndex-th item (from 0) that implements I, under the list's read lock; raises EListError
// "No such item" when there is none.
template <class I>
Ref<I> FindItemByInterface(IBaseList& iList, int iIndex) {
  for (const Ref<IBaseListEnumerator> items = iList.GetEnumerator(); items->MoveNext();)
    if (Ref<I> item = Supports<I>(items->GetCurrent()))
      if (iIndex-- == 0) return item;
  RaiseNoSuchListItem();
}
