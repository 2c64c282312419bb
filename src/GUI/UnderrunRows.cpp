/*
 * Works by mark and sweep: all underrun rows are marked stale, those still needed are unmarked or
 * newly inserted, and the rest are deleted together. Rows A and B below an old underrun row, with
 * an underrun only in B, end as A, new row, B.
 */
#include "GUI/UnderrunRows.h"

#include "GUI/TListTreeModel.h"

#include <vector>

void RebuildUnderrunRows(TListTreeModel& ioModel, int iUnderrunKind,
                         const std::function<bool(const TListTreeNode&)>& iHasUnderrun,
                         const std::function<bool&(TListTreeNode&)>& iStaleMark) {
  TListTreeNode& root = ioModel.Root();
  for (const auto& child : root.Children)
    if (child->Kind == iUnderrunKind) iStaleMark(*child) = true;
  for (std::size_t row = 0; row < root.Children.size(); ++row) {
    TListTreeNode& node = *root.Children[row];
    if (node.Kind != TListTreeNode::kItemKind || !iHasUnderrun(node)) continue;
    TListTreeNode* underrun =
        row > 0 && root.Children[row - 1]->Kind == iUnderrunKind ? root.Children[row - 1].get() : nullptr;
    if (!underrun) {
      underrun = ioModel.InsertNode(root, int(row));
      underrun->Kind = iUnderrunKind;
      // The insertion moved the item down by one; without this step the loop would visit it again.
      ++row;
    }
    underrun->Item = node.Item;
    underrun->Metadata = node.Metadata;
    iStaleMark(*underrun) = false;
    ioModel.NodeChanged(underrun);
  }
  // Collected first, because deleting while walking would change the list being walked.
  std::vector<TListTreeNode*> stale;
  for (const auto& child : root.Children)
    if (child->Kind == iUnderrunKind && iStaleMark(*child)) stale.push_back(child.get());
  ioModel.DeleteNodes(stale);
}
