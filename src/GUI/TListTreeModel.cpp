/*
 * Serves a tree of row records to Qt's views: an index carries a pointer to its record, the root
 * stands for Qt's invalid index, and values, flags and sort order come from the client. Rows come
 * in through InsertNodes and go out through DeleteRun, or through Clear, which resets the whole
 * model. Removed records are first reported to the client, then emptied into a pool that NewNode
 * draws from. Row numbers are cached in the records and checked on use, so a change of Children
 * need not renumber the rows behind it.
 */
#include "GUI/TListTreeModel.h"

#include <algorithm>

namespace {

// Freed rows' records kept for new rows: a few moved items' worth.
constexpr std::size_t kSpareNodes = 64;

}  // namespace

// The cached number holds as long as the parent's slot of that number contains this very record.
// With A, B, C at 0, 1, 2 and A removed, C finds 2 beyond the size of 2, and the recount gives B 0
// and C 1.
int TListTreeNode::Row() const {
  if (!Parent) return 0;
  const auto& siblings = Parent->Children;
  if (fRow >= siblings.size() || siblings[fRow].get() != this)
    for (std::size_t i = 0; i < siblings.size(); ++i) siblings[i]->fRow = i;
  return static_cast<int>(fRow);
}

TListTreeModel::TListTreeModel(TListTreeModelClient& iClient, QObject* iParent)
    : QAbstractItemModel(iParent), fClient(iClient) {}

TListTreeModel::~TListTreeModel() = default;

TListTreeNode* TListTreeModel::NodeOf(const QModelIndex& iIndex) const {
  return iIndex.isValid() ? static_cast<TListTreeNode*>(iIndex.internalPointer()) : nullptr;
}

QModelIndex TListTreeModel::IndexOf(const TListTreeNode* iNode, int iColumn) const {
  // The root becomes the invalid index, Qt's name for the top level, so callers can pass any
  // parent without a special case.
  if (!iNode || iNode == &fRoot) return {};
  return createIndex(iNode->Row(), iColumn, const_cast<TListTreeNode*>(iNode));
}

TListTreeNode* TListTreeModel::InsertNode(TListTreeNode& ioParent, int iRow) {
  // InsertNodes returns the real row, so iRow -1 works here too. The pointer outlives later
  // insertions, as a growing Children moves the owning pointers and not the records.
  return ioParent.Children[InsertNodes(ioParent, iRow, 1, {})].get();
}

int TListTreeModel::InsertNodes(TListTreeNode& ioParent, int iRow, int iCount, const TBindNode& iBind) {
  const int size = static_cast<int>(ioParent.Children.size());
  // With 3 rows, both -1 and 7 give row 3, the end.
  const int row = iRow < 0 || iRow > size ? size : iRow;
  if (iCount <= 0) return row;
  // Qt must hear of the rows before Children changes, and its last row is inclusive: 2 rows at 3
  // are announced as 3 to 4.
  beginInsertRows(IndexOf(&ioParent), row, row + iCount - 1);
  std::vector<std::unique_ptr<TListTreeNode>> nodes(iCount);
  for (int i = 0; i < iCount; ++i) {
    nodes[i] = NewNode();
    nodes[i]->Parent = &ioParent;
    nodes[i]->fRow = static_cast<std::size_t>(row + i);
  }
  ioParent.Children.insert(ioParent.Children.begin() + row, std::make_move_iterator(nodes.begin()),
                           std::make_move_iterator(nodes.end()));
  // Filled after being linked in, so iBind can already use its record's Parent and Row().
  if (iBind) {
    fBinding = true;
    for (int i = 0; i < iCount; ++i) iBind(*ioParent.Children[row + i], i);
    fBinding = false;
  }
  endInsertRows();
  return row;
}

void TListTreeModel::DeleteNodes(const std::vector<TListTreeNode*>& iNodes) {
  if (iNodes.empty()) return;
  // The first node decides the parent for all, so nodes of different parents must not be mixed,
  // and the root, which has no parent, must not be passed.
  TListTreeNode& parent = *iNodes.front()->Parent;
  std::vector<int> rows;
  rows.reserve(iNodes.size());
  for (const TListTreeNode* node : iNodes) rows.push_back(node->Row());
  std::sort(rows.begin(), rows.end());
  // A node listed twice would otherwise have its row number removed twice, and the second removal
  // would hit the row that moved up.
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  // From the last run to the first, so the rows of the runs still to go keep their numbers.
  std::size_t end = rows.size();
  while (end > 0) {
    // Rows 1, 2, 3 and 6 go as two runs: first row 6 with count 1, then row 1 with count 3.
    std::size_t start = end - 1;
    while (start > 0 && rows[start - 1] == rows[start] - 1) --start;
    DeleteRun(parent, rows[start], static_cast<int>(end - start));
    end = start;
  }
}

void TListTreeModel::DeleteChildren(TListTreeNode& ioParent) {
  DeleteRun(ioParent, 0, static_cast<int>(ioParent.Children.size()));
}

void TListTreeModel::DeleteRun(TListTreeNode& ioParent, int iRow, int iCount) {
  if (iCount <= 0) return;
  beginRemoveRows(IndexOf(&ioParent), iRow, iRow + iCount - 1);
  const auto first = ioParent.Children.begin() + iRow;
  // The client hears of the whole run before the first record is emptied, so it still sees items,
  // metadata and siblings.
  for (auto node = first; node != first + iCount; ++node) NotifyFreed(**node);
  // The rows' items and metadata go with them.
  for (auto node = first; node != first + iCount; ++node) Recycle(std::move(*node));
  // Recycle took the records and left null pointers in these slots, so nothing may walk Children
  // until they are erased.
  ioParent.Children.erase(first, first + iCount);
  endRemoveRows();
}

void TListTreeModel::Clear() {
  // A reset makes the views drop their selection and persistent indexes at once; DeleteChildren on
  // the root empties the tree as an announced removal instead.
  beginResetModel();
  for (auto& child : fRoot.Children) NotifyFreed(*child);
  for (auto& child : fRoot.Children) Recycle(std::move(child));
  fRoot.Children.clear();
  endResetModel();
}

void TListTreeModel::NotifyFreed(TListTreeNode& ioNode) {
  for (auto& child : ioNode.Children) NotifyFreed(*child);
  fClient.NodeFreed(ioNode);
}

// Children go into the pool before their parent. With the pool full, the record is destroyed when
// iNode goes out of scope.
void TListTreeModel::Recycle(std::unique_ptr<TListTreeNode> iNode) {
  for (auto& child : iNode->Children) Recycle(std::move(child));
  if (fSpareNodes.size() >= kSpareNodes) return;
  // Taken out first, because the assignment below resets all fields, releases item and metadata,
  // and would free this record too.
  std::unique_ptr<TListTreeNodeExtra> extra = std::move(iNode->Extra);
  if (extra && !extra->Renew()) extra.reset();
  *iNode = TListTreeNode();
  iNode->Extra = std::move(extra);
  fSpareNodes.push_back(std::move(iNode));
}

// A pooled record is like a new one except that Extra may already be set, to a renewed record of
// the view.
std::unique_ptr<TListTreeNode> TListTreeModel::NewNode() {
  if (fSpareNodes.empty()) return std::make_unique<TListTreeNode>();
  std::unique_ptr<TListTreeNode> node = std::move(fSpareNodes.back());
  fSpareNodes.pop_back();
  return node;
}

void TListTreeModel::NodeChanged(const TListTreeNode* iNode) {
  // Changes made while rows are bound need no signal: the views read these rows once the insertion
  // ends.
  if (!iNode || iNode == &fRoot || fBinding) return;
  emit dataChanged(IndexOf(iNode, 0), IndexOf(iNode, std::max(0, columnCount() - 1)));
}

void TListTreeModel::SetColumns(const QStringList& iHeaders) {
  beginResetModel();
  fColumns = iHeaders;
  endResetModel();
}

QModelIndex TListTreeModel::index(int iRow, int iColumn, const QModelIndex& iParent) const {
  const TListTreeNode* parent = iParent.isValid() ? NodeOf(iParent) : &fRoot;
  if (iRow < 0 || iRow >= static_cast<int>(parent->Children.size()) || iColumn < 0 ||
      iColumn >= columnCount())
    return {};
  return createIndex(iRow, iColumn, parent->Children[iRow].get());
}

QModelIndex TListTreeModel::parent(const QModelIndex& iIndex) const {
  const TListTreeNode* node = NodeOf(iIndex);
  // A top-level row's parent is fRoot, for which IndexOf gives the invalid index.
  return node ? IndexOf(node->Parent) : QModelIndex();
}

int TListTreeModel::rowCount(const QModelIndex& iParent) const {
  // By Qt's convention children hang on column 0; otherwise each cell of a row would seem to have
  // them.
  if (iParent.isValid() && iParent.column() != 0) return 0;
  const TListTreeNode* parent = iParent.isValid() ? NodeOf(iParent) : &fRoot;
  return static_cast<int>(parent->Children.size());
}

int TListTreeModel::columnCount(const QModelIndex&) const {
  // One column even before SetColumns, since views show no rows in a model without columns.
  return std::max<int>(1, fColumns.size());
}

QVariant TListTreeModel::data(const QModelIndex& iIndex, int iRole) const {
  const TListTreeNode* node = NodeOf(iIndex);
  return node ? fClient.NodeData(*node, iIndex.column(), iRole) : QVariant();
}

bool TListTreeModel::setData(const QModelIndex& iIndex, const QVariant& iValue, int iRole) {
  TListTreeNode* node = NodeOf(iIndex);
  if (!node || !fClient.SetNodeData(*node, iIndex.column(), iValue, iRole)) return false;
  emit dataChanged(iIndex, iIndex, {iRole});
  return true;
}

Qt::ItemFlags TListTreeModel::flags(const QModelIndex& iIndex) const {
  const TListTreeNode* node = NodeOf(iIndex);
  // The invalid index is the empty area of the view, which thus takes drops as well.
  return node ? fClient.NodeFlags(*node, iIndex.column()) : Qt::ItemIsDropEnabled;
}

QVariant TListTreeModel::headerData(int iSection, Qt::Orientation iOrientation, int iRole) const {
  if (iOrientation != Qt::Horizontal || iRole != Qt::DisplayRole || iSection < 0 ||
      iSection >= fColumns.size())
    return {};
  return fColumns[iSection];
}

void TListTreeModel::sort(int iColumn, Qt::SortOrder iOrder) {
  if (iColumn < 0) return;
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  // Read after layoutAboutToBeChanged, as views may create persistent indexes in answer to it.
  // They hold row numbers, so their records are noted here and the indexes are built anew from
  // them after sorting.
  const QModelIndexList before = persistentIndexList();
  std::vector<TListTreeNode*> nodes;
  nodes.reserve(before.size());
  for (const QModelIndex& index : before) nodes.push_back(NodeOf(index));
  SortChildren(fRoot, iColumn, iOrder);
  QModelIndexList after;
  after.reserve(before.size());
  for (int i = 0; i < before.size(); ++i) after.append(IndexOf(nodes[i], before[i].column()));
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TListTreeModel::SortChildren(TListTreeNode& ioParent, int iColumn, Qt::SortOrder iOrder) {
  std::stable_sort(ioParent.Children.begin(), ioParent.Children.end(),
                   [&](const std::unique_ptr<TListTreeNode>& a, const std::unique_ptr<TListTreeNode>& b) {
                     const int compared = fClient.CompareNodes(*a, *b, iColumn);
                     // Descending order turns the test round, not the result: equal rows compare
                     // as 0, which is false both ways, so the stable sort keeps their order.
                     return iOrder == Qt::AscendingOrder ? compared < 0 : compared > 0;
                   });
  for (auto& child : ioParent.Children) SortChildren(*child, iColumn, iOrder);
}
