#include "GUI/ListTreeSync.h"

#include "GUI/TListTreeModel.h"

#include "Classes/Formats/ListDiff.h"
#include "Classes/Lists/IBaseList.h"
#include "Classes/Objects/TReadGuard.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QSet>

#include <unordered_map>

namespace {

using TIdentity = const void*;

TIdentity IdentityOf(const Ref<IInterface>& iItem) {
  return ObjectIdentity(iItem.Get());
}

void SyncSorted(IListTreeView& ioView, TListTreeModel& ioModel, TListTreeNode& ioParent,
                const TListSnapshot& iList) {
  // Item identity to its place in the snapshot; taken entries are cleared.
  std::unordered_multimap<TIdentity, std::size_t> remaining;
  for (std::size_t i = 0; i < iList.Items.size(); ++i) remaining.emplace(IdentityOf(iList.Items[i]), i);
  std::vector<bool> taken(iList.Items.size(), false);
  std::vector<TListTreeNode*> stale;
  for (const auto& child : ioParent.Children) {
    if (!ioView.IsItemNode(*child)) continue;
    const auto found = remaining.find(IdentityOf(ioView.GetListItemOfNode(*child)));
    if (found == remaining.end()) {
      stale.push_back(child.get());
      continue;
    }
    ioView.SetMetadata(*child, iList.Metadata[found->second]);
    taken[found->second] = true;
    remaining.erase(found);
  }
  for (TListTreeNode* node : stale) ioModel.DeleteNode(node);
  for (std::size_t i = 0; i < iList.Items.size(); ++i)
    if (!taken[i])
      ioView.InitNodeWithListItem(*ioModel.InsertNode(ioParent, -1), iList.Items[i], iList.Metadata[i]);
}

void SyncUnsorted(QAbstractItemView& ioTree, IListTreeView& ioView, TListTreeModel& ioModel,
                  TListTreeNode& ioParent, const TListSnapshot& iList, TIdentity iFocusedItem) {
  QItemSelectionModel& selection = *ioTree.selectionModel();
  const auto select = [&](const TListTreeNode* iNode) {
    selection.select(ioModel.IndexOf(iNode), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  };
  const auto itemRows = [&] {
    std::vector<TListTreeNode*> rows;
    for (const auto& child : ioParent.Children)
      if (ioView.IsItemNode(*child)) rows.push_back(child.get());
    return rows;
  };

  // 1. What is shown and selected, and what the list holds.
  std::vector<TIdentity> shown;
  QSet<TIdentity> selected;
  for (TListTreeNode* row : itemRows()) {
    shown.push_back(IdentityOf(ioView.GetListItemOfNode(*row)));
    if (selection.isRowSelected(row->Row(), ioModel.IndexOf(&ioParent))) selected.insert(shown.back());
  }
  std::vector<TIdentity> listed;
  listed.reserve(iList.Items.size());
  for (const Ref<IInterface>& item : iList.Items) listed.push_back(IdentityOf(item));

  // 2. The rows that stay.
  std::vector<TIdentity> common;
  ComputeListDiff(shown, listed, common);

  // 3. Every other row goes; a focused one hands the focus to its neighbour first.
  bool focusLost = false;
  std::size_t next = 0;
  for (TListTreeNode* row : itemRows()) {
    if (next < common.size() && IdentityOf(ioView.GetListItemOfNode(*row)) == common[next]) {
      ++next;
      continue;
    }
    const QModelIndex index = ioModel.IndexOf(row);
    if (selection.currentIndex().isValid() && selection.currentIndex().row() == index.row() &&
        selection.currentIndex().parent() == index.parent()) {
      const int siblings = static_cast<int>(ioParent.Children.size());
      const int neighbour = index.row() + 1 < siblings ? index.row() + 1 : index.row() - 1;
      selection.setCurrentIndex(neighbour >= 0 ? ioModel.index(neighbour, 0, index.parent()) : QModelIndex(),
                                QItemSelectionModel::NoUpdate);
      focusLost = true;
    }
    ioModel.DeleteNode(row);
  }

  // 4. The list's items in order: rows that show them stay, the others are inserted.
  const std::vector<TListTreeNode*> kept = itemRows();
  std::size_t cursor = 0;
  for (std::size_t i = 0; i < iList.Items.size(); ++i) {
    if (cursor < kept.size() && IdentityOf(ioView.GetListItemOfNode(*kept[cursor])) == listed[i]) {
      ++cursor;
      continue;
    }
    const int row = cursor < kept.size() ? kept[cursor]->Row() : -1;
    TListTreeNode* node = ioModel.InsertNode(ioParent, row);
    ioView.InitNodeWithListItem(*node, iList.Items[i], iList.Metadata[i]);
    if (selected.contains(listed[i])) select(node);
    if (iFocusedItem && listed[i] == iFocusedItem) {
      selection.setCurrentIndex(ioModel.IndexOf(node),
                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
      focusLost = false;
    }
  }

  // 5. Every row gets its item's metadata.
  std::size_t item = 0;
  for (TListTreeNode* row : itemRows())
    if (item < iList.Metadata.size()) ioView.SetMetadata(*row, iList.Metadata[item++]);

  // 6. A row that took over the focus is selected.
  if (focusLost && selection.currentIndex().isValid())
    selection.select(selection.currentIndex(), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

}  // namespace

TListSnapshot TakeListSnapshot(IBaseList& iList) {
  TListSnapshot snapshot;
  TReadGuard guard(iList);
  const int count = iList.GetCount();
  snapshot.Items.reserve(count);
  snapshot.Metadata.reserve(count);
  for (int i = 0; i < count; ++i) {
    snapshot.Items.push_back(iList.GetListItem(i));
    snapshot.Metadata.push_back(iList.GetListItemMetadata(i));
  }
  return snapshot;
}

void SyncListTreeNodes(QAbstractItemView& ioTree, IListTreeView& ioView, TListTreeModel& ioModel,
                       TListTreeNode& ioParent, const TListSnapshot& iList) {
  TIdentity focusedItem = nullptr;
  if (const TListTreeNode* focused = ioModel.NodeOf(ioTree.selectionModel()->currentIndex());
      focused && ioView.IsItemNode(*focused))
    focusedItem = IdentityOf(ioView.GetListItemOfNode(*focused));
  ioView.BeginSync();
  if (ioView.IsSorted())
    SyncSorted(ioView, ioModel, ioParent, iList);
  else
    SyncUnsorted(ioTree, ioView, ioModel, ioParent, iList, focusedItem);
  ioView.EndSync();
}
