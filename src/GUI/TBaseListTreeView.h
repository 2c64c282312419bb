#pragma once

#include "GUI/DropMode.h"
#include "GUI/ListTreeSync.h"
#include "GUI/TListTreeModel.h"

#include "Classes/Base/Ref.h"
#include "Classes/Lists/IBaseList.h"

#include <QHash>
#include <QTreeView>

#include <functional>
#include <memory>

class IBaseMessage;
class IInstanceData;
class QAction;
class QMenu;
class TMessageQueue;

// A list of the object model shown as a flat list of rows, one per item. The view never changes
// its rows itself: every change is made on the list, and the rows follow the list's change
// messages ("LIST_CHANGE") on the main thread, one synchronisation per batch of queued messages.
// Rows of unchanged items keep their identity, selection and scroll position. Offers Delete (with
// an optional confirmation), natural-order sorting by a clicked column and incremental search.
class TBaseListTreeView : public QTreeView, public IListTreeView, protected TListTreeModelClient {
public:
  TBaseListTreeView(QWidget* iOwner, const Ref<IInstanceData>& iInstance);
  ~TBaseListTreeView() override;

  const Ref<IInstanceData>& Instance() const { return fInstance; }
  const Ref<IBaseList>& List() const { return fList; }
  TListTreeModel& Model() const { return *fModel; }
  TMessageQueue& MessageQueue() const { return *fMessageQueue; }

  // Shows the list (none: nothing) and follows its changes.
  void SetList(const Ref<IBaseList>& iList);
  bool ReadOnly() const { return fReadOnly; }
  void SetReadOnly(bool iValue);
  bool DeleteConfirmation() const { return fDeleteConfirmation; }
  void SetDeleteConfirmation(bool iValue) { fDeleteConfirmation = iValue; }
  // Sorts itself by the header's sort column after every change.
  void SetAutoSort(bool iValue) { fAutoSort = iValue; }
  // The text of a cell when the view does not give one itself.
  std::function<QString(const Ref<IInterface>& iItem, int iColumn)> OnGetText;

  // The selected items with their metadata, in row order, as a new list of the shown list's kind;
  // raises "GetSelection: List is nil" without a list.
  Ref<IBaseList> GetSelection();
  // Removes the selected items the list lets go; returns them as a new list.
  Ref<IBaseList> DeleteSelected();
  // The Delete action: after "Remove selected items?" when DeleteConfirmation is set.
  void DeleteSelectedWithConfirmation();
  // The smallest list index among the items (the list's count when none is in it), -1 without list.
  int GetMinIndex(const Ref<IBaseList>& iItems);
  // The item's row (none when it has none), through an index the view rebuilds once after its rows
  // changed, so that a batch of item changes costs one pass, not one per item.
  TListTreeNode* GetNodeOfListItem(const Ref<IInterface>& iItem);
  Ref<IInterface> FocusedListItem();
  TListTreeNode* FocusedNode() const;
  int GetNodeKind(const TListTreeNode& iNode) const { return iNode.Kind; }
  // Where items dropped on a row (or none) go: the list, the index (after the row for dmBelow, the
  // end without a row or for an item not in the list) and the row's own list row.
  virtual bool GetInsertionPoint(TListTreeNode* iNode, TDropMode iMode, TListTreeNode*& oListNode,
                                 int& oIndex, Ref<IBaseList>& oList);
  bool GetCurrentInsertionPoint(Ref<IBaseList>& oList, int& oIndex, TListTreeNode*& oListNode);

  // IListTreeView
  void BeginSync() override {}
  void EndSync() override;
  Ref<IInterface> GetListItemOfNode(const TListTreeNode& iNode) override { return iNode.Item; }
  void InitNodeWithListItem(TListTreeNode& ioNode, const Ref<IInterface>& iItem,
                            const Ref<IInterface>& iMetadata) override;
  void SetMetadata(TListTreeNode& ioNode, const Ref<IInterface>& iMetadata) override {
    ioNode.Metadata = iMetadata;
  }
  bool IsSorted() override;
  bool IsItemNode(const TListTreeNode& iNode) override { return iNode.Kind == TListTreeNode::kItemKind; }

  QMenu& PopupMenu() const { return *fPopupMenu; }
  // Updates the menu's entries for the selection (also before the menu opens).
  virtual void PopupMenuPopup();

protected:
  // The message type of the list's changes, when the list names them otherwise (a playlist).
  void SetListChangeMessage(const QString& iValue) { fListChangeMessage = iValue; }
  // Every message of the view's queue, on the main thread.
  virtual void DoProcessMessage(const Ref<IBaseMessage>& iMessage);
  // Batches list changes: one synchronisation after the last queued message.
  virtual void DoProcessMessageEx(const Ref<IBaseMessage>& iMessage, int iRemaining, bool iIsLast);
  virtual void DoSetList(const Ref<IBaseList>& iList) { fList = iList; }
  virtual void SyncWithList();
  // The list that holds the node's item; the base shows one list.
  virtual Ref<IBaseList> GetListOfNode(const TListTreeNode&) { return fList; }
  // After the view itself changed a list (paste, drop).
  virtual void ItemEdited(const Ref<IBaseList>&, TListTreeNode*) {}
  virtual QString GetCellText(const TListTreeNode& iNode, int iColumn);

  // TListTreeModelClient
  QVariant NodeData(const TListTreeNode& iNode, int iColumn, int iRole) override;
  bool SetNodeData(TListTreeNode&, int, const QVariant&, int) override { return false; }
  Qt::ItemFlags NodeFlags(const TListTreeNode& iNode, int iColumn) override;
  int CompareNodes(const TListTreeNode& iFirst, const TListTreeNode& iSecond, int iColumn) override;

  // Adds an entry to the popup menu before iBefore (none: at the end), its shortcut active while
  // the view has the focus.
  QAction* AddMenuAction(const QString& iCaption, const QKeySequence& iShortcut, QAction* iBefore,
                         std::function<void()> iOnTrigger);
  QAction* DeleteAction() const { return fMIDelete; }
  TListTreeNode* NodeAt(const QModelIndex& iIndex) const { return fModel->NodeOf(iIndex); }
  // The selected item rows in row order.
  std::vector<TListTreeNode*> SelectedNodes() const;
  void contextMenuEvent(QContextMenuEvent* iEvent) override;

private:
  void HeaderClicked(int iColumn);

  const Ref<IInstanceData> fInstance;
  std::unique_ptr<TListTreeModel> fModel;
  std::unique_ptr<TMessageQueue> fMessageQueue;
  QString fListChangeMessage;
  Ref<IBaseList> fList;
  QMenu* fPopupMenu;
  QAction* fMIDelete;
  bool fReadOnly = false;
  bool fDeleteConfirmation = false;
  bool fSyncPending = false;
  bool fAutoSort = false;
  // Items by their object identity (ObjectIdentity).
  QHash<const void*, TListTreeNode*> fNodeIndex;
  bool fNodeIndexValid = false;
};
