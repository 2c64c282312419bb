#pragma once

#include "Classes/Base/Ref.h"

#include <QAbstractItemModel>
#include <QStringList>

#include <memory>
#include <vector>

// What a view keeps with its rows beside item and metadata (its own record, freed with the row).
struct TListTreeNodeExtra {
  virtual ~TListTreeNodeExtra() = default;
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

  int Row() const;

private:
  friend class TListTreeModel;
  mutable int fRow = 0;
  mutable bool fRowsValid = true;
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

// The rows of a list view. Rows are inserted and removed one by one, so the view's selection and
// persistent indexes follow them; sorting moves rows without recreating them. Main thread only.
class TListTreeModel : public QAbstractItemModel {
public:
  explicit TListTreeModel(TListTreeModelClient& iClient, QObject* iParent = nullptr);
  ~TListTreeModel() override;

  TListTreeNode& Root() { return fRoot; }
  TListTreeNode* NodeOf(const QModelIndex& iIndex) const;
  QModelIndex IndexOf(const TListTreeNode* iNode, int iColumn = 0) const;

  // A new empty row at that place (the end for iRow -1).
  TListTreeNode* InsertNode(TListTreeNode& ioParent, int iRow);
  void DeleteNode(TListTreeNode* iNode);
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
  void SortChildren(TListTreeNode& ioParent, int iColumn, Qt::SortOrder iOrder);

  TListTreeModelClient& fClient;
  TListTreeNode fRoot;
  QStringList fColumns;
};
