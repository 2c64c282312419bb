#pragma once

#include "Classes/Base/THugePageAllocator.h"
#include "Classes/Lists/IBaseList.h"
#include "Classes/Serialization/TSerializableObject.h"

#include <QHash>

#include <vector>

// The list every list of the system builds on. Structural changes run through a fixed set of
// hooks, in a fixed order, which subclasses override to own, observe, veto and index items.
// Change bit 1 marks every change of the sequence; the change message is "LIST_CHANGE".
class TBaseList : public TSerializableObject, public virtual IBaseList {
public:
  static constexpr std::uint32_t kSequenceChanged = 1;

  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TBaseList(const Ref<IInstanceData>& iInstance);
  ~TBaseList() override;

  Ref<IBaseList> CreateEmpty() override;
  int GetCount() override;
  int Add(const Ref<IInterface>& iItem) override;
  int AddWithMetadata(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata) override;
  void Insert(int iIndex, const Ref<IInterface>& iItem) override;
  void InsertWithMetadata(int iIndex, const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata) override;
  void Move(int iOldIndex, int iNewIndex) override;
  bool Delete(int iIndex) override;
  void Remove(const Ref<IInterface>& iItem) override;
  void Append(const Ref<IBaseList>& iValue, bool iWithMetadata) override;
  void InsertList(int iIndex, const Ref<IBaseList>& iValue, bool iWithMetadata) override;
  void Sync(const Ref<IBaseList>& iValue, bool iWithMetadata) override;
  int IndexOf(const Ref<IInterface>& iItem) override;
  bool Contains(const Ref<IInterface>& iItem) override;
  Ref<IInterface> GetListItem(int iIndex) override;
  Ref<IInterface> GetListItemMetadata(int iIndex) override;
  Ref<IInterface> PeekListItemMetadata(int iIndex) override;
  void Shuffle() override;
  void ShuffleFrom(int iStart) override;
  Ref<IBaseListEnumerator> GetEnumerator() override;

  bool IsEmpty() override;
  void DoClear() override;
  void AssignFields(const Ref<ISerializable>& iSource, bool iCopy) override;

protected:
  std::unique_ptr<TMessageQueue> CreateMessageQueue() override;
  // The queue hears the items' changes, so a list makes it when its first item comes: the many
  // empty lists of a playlist's entries (cue points, envelopes, actions) cost none.
  bool CreatesQueueOnDemand() const override { return true; }

  // The hooks, called inside the list's update bracket.
  virtual void ValidateItem(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iIndex);
  virtual void ItemAdded(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iIndex);
  virtual void CanDelete(const Ref<IInterface>&, const Ref<IInterface>&, int, bool /*iClearing*/, bool& /*ioAllowed*/) {}
  virtual void ItemDeleting(const Ref<IInterface>&, const Ref<IInterface>&, int, bool /*iClearing*/) {}
  virtual void ItemRemoved(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iIndex, bool iClearing);
  virtual void ItemMoved(const Ref<IInterface>&, const Ref<IInterface>&, int /*iOldIndex*/, int /*iNewIndex*/) {}
  virtual void ItemMoveDone(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iOldIndex, int iNewIndex);
  // Adds every item of the source with its metadata; the items are shared.
  virtual void AssignItems(const Ref<ISerializable>& iSource, bool iCopy);
  // The metadata object of a new item; none in a base list.
  virtual Ref<IInterface> CreateMetadata(const Ref<IInterface>&) { return nullptr; }
  // Copies the given metadata's content into the list's own new metadata object.
  virtual void AssignMetadata(const Ref<IInterface>& /*iGiven*/, const Ref<IInterface>& /*iNew*/) {}
  // Whether an item added without metadata gets none until its metadata is first asked for
  // (MetadataAt): the hooks then see it without metadata, and MakeDeferredMetadata makes it.
  virtual bool DefersMetadata() const { return false; }
  virtual void MakeDeferredMetadata(int /*iIndex*/) {}
  // Item iIndex's metadata, made now when it was deferred; under the lock, the index valid.
  const Ref<IInterface>& MetadataAt(int iIndex);

  // Checks an index for reading or deleting (iAllowEnd: also the count, for inserting).
  void CheckIndex(int iIndex, bool iAllowEnd) const;

  // In huge pages once large (THugePageAllocator.h): a list of search hits grows by tens of
  // thousands of entries in one update.
  std::vector<Ref<IInterface>, THugePageAllocator<Ref<IInterface>>> fItems;
  std::vector<Ref<IInterface>, THugePageAllocator<Ref<IInterface>>> fMetadata;
  bool fObserveMetadata = false;
  bool fUnique = false;
  bool fUseItemsIndex = false;

private:
  bool DeleteAt(int iIndex, bool iClearing);
  int FindFrom(const IInterface* iIdentity, int iStart) const;

  bool fIndexValid = false;
  QHash<const IInterface*, int> fItemsIndex;
};
