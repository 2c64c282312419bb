#pragma once

#include "DB/GUI/TreeViews/DBBrowserNodes.h"
#include "DB/GUI/TreeViews/TDBTreeView.h"

#include <QStandardItem>

class QStandardItemModel;

// A node of the browser tree: what it stands for, and whether its children are being fetched or
// known. Its expand button shows while children are expected and not yet known.
class TDBBrowserNode : public QStandardItem {
public:
  explicit TDBBrowserNode(const TDBBrowserNodeData& iData);

  TDBBrowserNodeData Data;
  // Raised by every collapse, so that a fetch for an earlier expansion is dropped.
  unsigned FetchGeneration = 0;
  bool Fetching = false;
  bool Fetched = false;
};

// The browser tree's node bookkeeping: one column "Item" of nodes with their database icons,
// editable in place where the descendant allows it, and the kind and ID of the focused node.
// Main thread.
class TDBBaseBrowserTreeView : public TDBTreeView {
public:
  TDBBaseBrowserTreeView(QWidget* iOwner, const Ref<IInstanceData>& iInstance, const Ref<IDBConnection>& iDatabase);

  int FocusedNodeType() const { return fFocusedNodeType; }
  const QString& FocusedID() const { return fFocusedID; }

  // The node of an index, and the focused node (none: null).
  TDBBrowserNode* NodeOf(const QModelIndex& iIndex) const;
  TDBBrowserNode* FocusedNode() const { return NodeOf(currentIndex()); }
  // A new node appended under iParent (null: the top level).
  TDBBrowserNode* AddNode(TDBBrowserNode* iParent, const TDBBrowserNodeData& iData);

protected:
  // The focused node changed (null: none); the base records its kind and ID afterwards.
  virtual void FocusChanged(TDBBrowserNode* iNode) = 0;

  QStandardItemModel* fModel;

private:
  int fFocusedNodeType = 0;
  QString fFocusedID;
};
