#pragma once

#include "Classes/Base/Ref.h"

#include <QAbstractItemModel>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// What a view keeps with its rows beside item and metadata (its own record, freed with the row).
struct TListTreeNodeExtra {
  virtual ~TListTreeNodeExtra() = default;
  // Makes the record as new, for a later row that takes its freed row's place; false where the
  // record is freed with its row instead.
  virtual bool Renew() { return false; }
};

// One row of a list view: a list item with its metadata (kind 1), or a row of another kind that a
// view adds itself. A row keeps its identity while it shows the same item, so selection, focus and
// scroll position stay with it.
struct TListTreeNode {
  static constexpr int kItemKind = 1;

  int Kind = 0;
  Ref<IInterface> Item;
  Ref<IInterface> Metadata;
  Qt::CheckState Check = Qt::Unchecked;
  bool Hidden = false;
  std::unique_ptr<TListTreeNodeExtra> Extra;

  TListTreeNode* Parent = nullptr;
  std::vector<std::unique_ptr<TListTreeNode>> Children;

  // The place among its siblings. Kept from the last count, which is checked against the parent's
  // rows and made again, for all siblings at once, only after rows before it came or went.
  int Row() const;

private:
  friend class TListTreeModel;
  mutable std::size_t fRow = 0;
};

// What a view tells the model about its rows.
class TListTreeModelClient {
public:
  virtual QVariant NodeData(const TListTreeNode& iNode, int iColumn, int iRole) = 0;
  virtual bool SetNodeData(TListTreeNode& iNode, int iColumn, const QVariant& iValue, int iRole) = 0;
  virtual Qt::ItemFlags NodeFlags(const TListTreeNode& iNode, int iColumn) = 0;
  // Negative, 0 or positive as the first row sorts before, with or after the second.
  virtual int CompareNodes(const TListTreeNode& iFirst, const TListTreeNode& iSecond, int iColumn) = 0;
  // A row is about to be freed (each row of a removed subtree, children first); not called when
  // the model itself is destroyed.
  virtual void NodeFreed(TListTreeNode&) {}

protected:
  ~TListTreeModelClient() = default;
};

// The rows of a list view. Rows are inserted and removed in runs of neighbours, each run announced
// to the views once, so the view's selection and persistent indexes follow them and a list of
// thousands of new items costs one insertion; sorting moves rows without recreating them. A few
// freed rows' records (with their view's record where it renews itself) are kept for new rows: a
// moved item's row is freed and made again in one synchronisation, and a record of its own would
// be the one allocation there, from memory the process has not touched for long. Main thread only.
class TListTreeModel : public QAbstractItemModel {
public:
  explicit TListTreeModel(TListTreeModelClient& iClient, QObject* iParent = nullptr);
  ~TListTreeModel() override;

  TListTreeNode& Root() { return fRoot; }
  TListTreeNode* NodeOf(const QModelIndex& iIndex) const;
  QModelIndex IndexOf(const TListTreeNode* iNode, int iColumn = 0) const;

  // Fills a new row before the views learn of it (its index, counted from 0 within the run).
  using TBindNode = std::function<void(TListTreeNode& ioNode, int iIndex)>;

  // A new empty row at that place (the end for iRow -1).
  TListTreeNode* InsertNode(TListTreeNode& ioParent, int iRow);
  // iCount new rows at that place (the end for iRow -1), announced as one insertion once iBind
  // has filled each of them; the rows it fills are not reported as changed. Returns the row of
  // the first.
  int InsertNodes(TListTreeNode& ioParent, int iRow, int iCount, const TBindNode& iBind);
  // Removes these rows, children of one parent, a run of neighbouring rows at a time.
  void DeleteNodes(const std::vector<TListTreeNode*>& iNodes);
  // Removes all rows under the row.
  void DeleteChildren(TListTreeNode& ioParent);
  void Clear();
  // The row's cells are shown anew.
  void NodeChanged(const TListTreeNode* iNode);

  void SetColumns(const QStringList& iHeaders);
  const QStringList& Columns() const { return fColumns; }

  QModelIndex index(int iRow, int iColumn, const QModelIndex& iParent = {}) const override;
  QModelIndex parent(const QModelIndex& iIndex) const override;
  int rowCount(const QModelIndex& iParent = {}) const override;
  int columnCount(const QModelIndex& iParent = {}) const override;
  QVariant data(const QModelIndex& iIndex, int iRole) const override;
  bool setData(const QModelIndex& iIndex, const QVariant& iValue, int iRole) override;
  Qt::ItemFlags flags(const QModelIndex& iIndex) const override;
  QVariant headerData(int iSection, Qt::Orientation iOrientation, int iRole) const override;
  // Orders the rows of every level by the client's comparison; equal rows keep their order.
  void sort(int iColumn, Qt::SortOrder iOrder) override;

private:
  void NotifyFreed(TListTreeNode& ioNode);
  // Keeps the freed row's record, and those of its children, for new rows while there is room.
  void Recycle(std::unique_ptr<TListTreeNode> iNode);
  std::unique_ptr<TListTreeNode> NewNode();
  void DeleteRun(TListTreeNode& ioParent, int iRow, int iCount);
  void SortChildren(TListTreeNode& ioParent, int iColumn, Qt::SortOrder iOrder);

  TListTreeModelClient& fClient;
  TListTreeNode fRoot;
  QStringList fColumns;
  std::vector<std::unique_ptr<TListTreeNode>> fSpareNodes;
  // Rows are being filled inside an open insertion: the views hear of them when it closes.
  bool fBinding = false;
};
