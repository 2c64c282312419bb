#include "GUI/ListTreeSync.h"

#include "GUI/TListTreeModel.h"

#include "Classes/Formats/ListDiff.h"
#include "Classes/Lists/IBaseList.h"
#include "Classes/Lists/IDeferringList.h"
#include "Classes/Objects/TReadGuard.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QSet>

#include <algorithm>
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
  ioModel.DeleteNodes(stale);
  std::vector<std::size_t> added;
  for (std::size_t i = 0; i < iList.Items.size(); ++i)
    if (!taken[i]) added.push_back(i);
  ioModel.InsertNodes(ioParent, -1, static_cast<int>(added.size()), [&](TListTreeNode& ioNode, int iIndex) {
    ioView.InitNodeWithListItem(ioNode, iList.Items[added[iIndex]], iList.Metadata[added[iIndex]]);
  });
}

// The row that takes over the focus from a removed row: the first row after it that stays, else
// the last one before it that stays (as if the rows went one by one, each passing the focus on).
int FocusHeir(const std::vector<bool>& iRemoved, int iFocused) {
  for (int row = iFocused + 1; row < static_cast<int>(iRemoved.size()); ++row)
    if (!iRemoved[row]) return row;
  for (int row = iFocused - 1; row >= 0; --row)
    if (!iRemoved[row]) return row;
  return -1;
}

// The rows under the parent that some selected range covers: only these can be selected rows, and
// asking every row of a long list whether it is selected goes through every range each time.
std::vector<bool> RowsTheSelectionReaches(const QItemSelectionModel& iSelection, const QModelIndex& iParent,
                                          std::size_t iRows) {
  std::vector<bool> reached(iRows, false);
  if (!iSelection.hasSelection()) return reached;
  for (const QItemSelectionRange& range : iSelection.selection()) {
    if (range.parent() != iParent) continue;
    for (int row = std::max(range.top(), 0); row <= range.bottom() && row < static_cast<int>(iRows); ++row)
      reached[row] = true;
  }
  return reached;
}

void SyncUnsorted(QAbstractItemView& ioTree, IListTreeView& ioView, TListTreeModel& ioModel,
                  TListTreeNode& ioParent, const TListSnapshot& iList, TIdentity iFocusedItem) {
  QItemSelectionModel& selection = *ioTree.selectionModel();
  const QModelIndex parentIndex = ioModel.IndexOf(&ioParent);
  const auto select = [&](const TListTreeNode* iNode) {
    selection.select(ioModel.IndexOf(iNode), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  };

  // 1. What is shown and selected, and what the list holds.
  std::vector<TIdentity> shown;
  QSet<TIdentity> selected;
  const std::vector<bool> selectionReaches = RowsTheSelectionReaches(selection, parentIndex, ioParent.Children.size());
  for (std::size_t row = 0; row < ioParent.Children.size(); ++row) {
    const TListTreeNode& child = *ioParent.Children[row];
    if (!ioView.IsItemNode(child)) continue;
    shown.push_back(IdentityOf(ioView.GetListItemOfNode(child)));
    if (selectionReaches[row] && selection.isRowSelected(static_cast<int>(row), parentIndex))
      selected.insert(shown.back());
  }
  std::vector<TIdentity> listed;
  listed.reserve(iList.Items.size());
  for (const Ref<IInterface>& item : iList.Items) listed.push_back(IdentityOf(item));

  // 2. The rows that stay.
  std::vector<TIdentity> common;
  ComputeListDiff(shown, listed, common);

  // 3. Every other row goes, in runs of neighbours; a focused one hands the focus on first.
  std::vector<bool> removed(ioParent.Children.size(), false);
  std::vector<TListTreeNode*> stale;
  std::size_t next = 0;
  for (std::size_t row = 0; row < ioParent.Children.size(); ++row) {
    TListTreeNode* child = ioParent.Children[row].get();
    if (!ioView.IsItemNode(*child)) continue;
    if (next < common.size() && IdentityOf(ioView.GetListItemOfNode(*child)) == common[next]) {
      ++next;
      continue;
    }
    removed[row] = true;
    stale.push_back(child);
  }
  bool focusLost = false;
  const QModelIndex current = selection.currentIndex();
  if (current.isValid() && current.parent() == parentIndex && current.row() < static_cast<int>(removed.size()) &&
      removed[current.row()]) {
    const int heir = FocusHeir(removed, current.row());
    selection.setCurrentIndex(heir >= 0 ? ioModel.index(heir, 0, parentIndex) : QModelIndex(),
                              QItemSelectionModel::NoUpdate);
    focusLost = true;
  }
  ioModel.DeleteNodes(stale);

  // 4. The list's items in order: rows that show them stay, each run of others is inserted at
  // once before the next row that stays. Rows are counted along, not asked for their place.
  std::vector<std::size_t> keptRows;
  for (std::size_t row = 0; row < ioParent.Children.size(); ++row)
    if (ioView.IsItemNode(*ioParent.Children[row])) keptRows.push_back(row);
  std::size_t cursor = 0;
  std::size_t inserted = 0;
  std::size_t i = 0;
  while (i < iList.Items.size()) {
    if (cursor < keptRows.size() &&
        IdentityOf(ioView.GetListItemOfNode(*ioParent.Children[keptRows[cursor] + inserted])) == listed[i]) {
      ++cursor;
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    if (cursor < keptRows.size()) {
      const TIdentity nextKept = IdentityOf(ioView.GetListItemOfNode(*ioParent.Children[keptRows[cursor] + inserted]));
      while (end < iList.Items.size() && listed[end] != nextKept) ++end;
    } else {
      end = iList.Items.size();
    }
    const int at = cursor < keptRows.size() ? static_cast<int>(keptRows[cursor] + inserted) : -1;
    const int first = ioModel.InsertNodes(ioParent, at, static_cast<int>(end - i), [&](TListTreeNode& ioNode, int iIndex) {
      ioView.InitNodeWithListItem(ioNode, iList.Items[i + iIndex], iList.Metadata[i + iIndex]);
    });
    for (std::size_t k = i; k < end; ++k) {
      const TListTreeNode* node = ioParent.Children[first + (k - i)].get();
      if (selected.contains(listed[k])) select(node);
      if (iFocusedItem && listed[k] == iFocusedItem) {
        selection.setCurrentIndex(ioModel.IndexOf(node), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        focusLost = false;
      }
    }
    inserted += end - i;
    i = end;
  }

  // 5. Every row gets its item's metadata.
  std::size_t item = 0;
  for (const auto& row : ioParent.Children)
    if (ioView.IsItemNode(*row) && item < iList.Metadata.size()) ioView.SetMetadata(*row, iList.Metadata[item++]);

  // 6. A row that took over the focus is selected.
  if (focusLost && selection.currentIndex().isValid())
    selection.select(selection.currentIndex(), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

}  // namespace

TListSnapshot TakeListSnapshot(IBaseList& iList) {
  TListSnapshot snapshot;
  if (auto* deferring = dynamic_cast<IDeferringList*>(&iList)) {
    deferring->PeekItems(snapshot.Items, snapshot.Metadata);
    return snapshot;
  }
  TReadGuard guard(iList);
  const int count = iList.GetCount();
  snapshot.Items.reserve(count);
  snapshot.Metadata.reserve(count);
  for (int i = 0; i < count; ++i) {
    snapshot.Items.push_back(iList.GetListItem(i));
    snapshot.Metadata.push_back(iList.PeekListItemMetadata(i));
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
