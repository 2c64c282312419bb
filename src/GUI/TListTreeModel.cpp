#include "GUI/TListTreeModel.h"

#include <algorithm>

int TListTreeNode::Row() const {
  if (!Parent) return 0;
  if (!Parent->fRowsValid) {
    for (std::size_t i = 0; i < Parent->Children.size(); ++i) Parent->Children[i]->fRow = static_cast<int>(i);
    Parent->fRowsValid = true;
  }
  return fRow;
}

TListTreeModel::TListTreeModel(TListTreeModelClient& iClient, QObject* iParent)
    : QAbstractItemModel(iParent), fClient(iClient) {}

TListTreeModel::~TListTreeModel() = default;

TListTreeNode* TListTreeModel::NodeOf(const QModelIndex& iIndex) const {
  return iIndex.isValid() ? static_cast<TListTreeNode*>(iIndex.internalPointer()) : nullptr;
}

QModelIndex TListTreeModel::IndexOf(const TListTreeNode* iNode, int iColumn) const {
  if (!iNode || iNode == &fRoot) return {};
  return createIndex(iNode->Row(), iColumn, const_cast<TListTreeNode*>(iNode));
}

TListTreeNode* TListTreeModel::InsertNode(TListTreeNode& ioParent, int iRow) {
  const int row = iRow < 0 || iRow > static_cast<int>(ioParent.Children.size())
                      ? static_cast<int>(ioParent.Children.size())
                      : iRow;
  beginInsertRows(IndexOf(&ioParent), row, row);
  auto node = std::make_unique<TListTreeNode>();
  node->Parent = &ioParent;
  TListTreeNode* result = node.get();
  ioParent.Children.insert(ioParent.Children.begin() + row, std::move(node));
  ioParent.fRowsValid = false;
  endInsertRows();
  return result;
}

void TListTreeModel::DeleteNode(TListTreeNode* iNode) {
  TListTreeNode& parent = *iNode->Parent;
  const int row = iNode->Row();
  beginRemoveRows(IndexOf(&parent), row, row);
  NotifyFreed(*iNode);
  // The row's item and metadata go with it.
  parent.Children.erase(parent.Children.begin() + row);
  parent.fRowsValid = false;
  endRemoveRows();
}

void TListTreeModel::Clear() {
  beginResetModel();
  for (auto& child : fRoot.Children) NotifyFreed(*child);
  fRoot.Children.clear();
  fRoot.fRowsValid = true;
  endResetModel();
}

void TListTreeModel::NotifyFreed(TListTreeNode& ioNode) {
  for (auto& child : ioNode.Children) NotifyFreed(*child);
  fClient.NodeFreed(ioNode);
}

void TListTreeModel::NodeChanged(const TListTreeNode* iNode) {
  if (!iNode || iNode == &fRoot) return;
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
  return node ? IndexOf(node->Parent) : QModelIndex();
}

int TListTreeModel::rowCount(const QModelIndex& iParent) const {
  if (iParent.isValid() && iParent.column() != 0) return 0;
  const TListTreeNode* parent = iParent.isValid() ? NodeOf(iParent) : &fRoot;
  return static_cast<int>(parent->Children.size());
}

int TListTreeModel::columnCount(const QModelIndex&) const {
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
                     return iOrder == Qt::AscendingOrder ? compared < 0 : compared > 0;
                   });
  ioParent.fRowsValid = false;
  for (auto& child : ioParent.Children) SortChildren(*child, iColumn, iOrder);
}
