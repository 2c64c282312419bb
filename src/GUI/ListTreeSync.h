#pragma once

#include "Classes/Base/Ref.h"

#include <vector>

class IBaseList;
class QAbstractItemView;
class TListTreeModel;
struct TListTreeNode;

// What a tree that shows lists under its rows offers to SyncListTreeNodes.
class IListTreeView {
public:
  virtual void BeginSync() = 0;
  virtual void EndSync() = 0;
  virtual Ref<IInterface> GetListItemOfNode(const TListTreeNode& iNode) = 0;
  virtual void InitNodeWithListItem(TListTreeNode& ioNode, const Ref<IInterface>& iItem,
                                    const Ref<IInterface>& iMetadata) = 0;
  virtual void SetMetadata(TListTreeNode& ioNode, const Ref<IInterface>& iMetadata) = 0;
  virtual bool IsSorted() = 0;
  virtual bool IsItemNode(const TListTreeNode& iNode) = 0;

protected:
  ~IListTreeView() = default;
};

// The items and metadata of a list at one moment.
struct TListSnapshot {
  std::vector<Ref<IInterface>> Items;
  std::vector<Ref<IInterface>> Metadata;
};

// The list's items and metadata, taken under its read lock; metadata the list has not made yet
// (IBaseList::PeekListItemMetadata) stay none: the rows of a search's hits need none to be shown,
// and the lists made of the rows (a selection, a drag) make their own. A list that keeps items
// aside until it is used (IDeferringList) is read as it is.
TListSnapshot TakeListSnapshot(IBaseList& iList);

// Brings the rows under iParent into line with the snapshot. Items are compared by identity. A
// sorted view keeps the rows of items still there and appends the new ones (the view sorts them);
// an unsorted view keeps the rows of the longest common subsequence of shown and listed items, so
// only moved, removed and new items cost row operations, and selection and focus follow the items
// (a removed focused row passes the focus to its next row, else its previous one, and selects it).
void SyncListTreeNodes(QAbstractItemView& ioTree, IListTreeView& ioView, TListTreeModel& ioModel,
                       TListTreeNode& ioParent, const TListSnapshot& iList);
