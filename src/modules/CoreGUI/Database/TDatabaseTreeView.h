#pragma once

#include "GUI/ISerializableListDragSource.h"
#include "GUI/ListTreeSync.h"
#include "GUI/TListTreeModel.h"

#include "Classes/Instance/IDatabaseTree.h"

#include <QTreeView>

#include <bitset>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class IBaseMessage;
class IDatabase;
class IInstanceData;
class IPlaylist;
class QAction;
class QMenu;
class TMessageQueue;

// Node types of a database tree: 0..255.
using TDatabaseNodeTypes = std::bitset<256>;

// The tree of the instance's library databases: one row per database (hidden while it is disabled,
// expandable while it is connected), below it the folders and items that the database itself adds
// when a row is expanded (FillDatabaseTree). Collapsing frees the children, so every expansion asks
// the database again. Item rows (type 1) become playlist items for insertion, dragging, copying and
// the properties dialog. Follows the database list and every database in it, also those added
// later, through its main-thread queue. Not reference counted: its owner frees it. Main thread.
class TDatabaseTreeView : public QTreeView,
                          public virtual IDatabaseTree,
                          public ISerializableListDragSource,
                          public IListTreeView,
                          protected TListTreeModelClient {
public:
  enum TColumn : int { tcItem, tcDuration };

  TDatabaseTreeView(QWidget* iOwner, const Ref<IInstanceData>& iInstance);
  ~TDatabaseTreeView() override;

  void AddRef() const noexcept override {}
  void Release() const noexcept override {}

  // Node types that never expand, and those whose children are loaded as soon as the node is made.
  const TDatabaseNodeTypes& DontExpandTypes() const { return fDontExpandTypes; }
  void SetDontExpandTypes(const TDatabaseNodeTypes& iValue) { fDontExpandTypes = iValue; }
  const TDatabaseNodeTypes& AlwaysPreloadTypes() const { return fAlwaysPreloadTypes; }
  void SetAlwaysPreloadTypes(const TDatabaseNodeTypes& iValue) { fAlwaysPreloadTypes = iValue; }

  // IDatabaseTree; node handles are the view's own (0: the root).
  std::uint32_t AddNode(std::uint32_t iParent, const Ref<IDatabase>& iDatabase, TDatabaseTreeNodeType iNodeType,
                        const QString& iCaption, bool iExpectChildren, TTimeValue iDuration, const QString& iData,
                        const QString& iData2, std::int32_t iSubType, const Ref<IPlaylistItem>& iItem) override;
  TDatabaseNodeData GetDataOfNode(std::uint32_t iNode) override;
  QString GetCaptionOfNode(std::uint32_t iNode) override;

  // The focused node (0 for none) and the node of a model index (0 for none).
  std::uint32_t GetFocusedNodeID() const;
  std::uint32_t NodeIDOf(const QModelIndex& iIndex) const;
  QModelIndex IndexOfNode(std::uint32_t iNode) const;
  // The rows under a node (0: the database rows), in order.
  std::vector<std::uint32_t> ChildNodes(std::uint32_t iNode) const;
  // Whether the node shows an expand button.
  bool NodeHasChildren(std::uint32_t iNode) const;

  // A new playlist of the item rows among the selected rows and, depth first, their loaded
  // descendants: each a copy of the stored item, or the item its database makes from the ID.
  Ref<IPlaylist> GetSelection();

  // ISerializableListDragSource: the selection as a playlist.
  bool HasDragData(const TGUID& iGUID) override;
  Ref<ISerializableList> GetDragData(const TGUID& iGUID) override;
  int GetDragDataLevel(const Ref<ISerializableList>&) override { return -1; }

  // IListTreeView: the database rows follow the database list.
  void BeginSync() override;
  void EndSync() override;
  Ref<IInterface> GetListItemOfNode(const TListTreeNode& iNode) override { return iNode.Item; }
  void InitNodeWithListItem(TListTreeNode& ioNode, const Ref<IInterface>& iItem,
                            const Ref<IInterface>& iMetadata) override;
  void SetMetadata(TListTreeNode&, const Ref<IInterface>&) override {}
  bool IsSorted() override { return false; }
  bool IsItemNode(const TListTreeNode&) override { return true; }

  QMenu& PopupMenu() const { return *fPopupMenu; }
  QAction* ConnectAction() const { return fMIConnect; }
  QAction* DisconnectAction() const { return fMIDisconnect; }
  QAction* CopyAction() const { return fMICopy; }
  QAction* PFLAction() const { return fMIPFL; }
  QAction* PropertiesAction() const { return fMIProperties; }
  // Shows and enables the menu's entries for the focused and selected rows.
  void PopupMenuPopup();

protected:
  // TListTreeModelClient
  QVariant NodeData(const TListTreeNode& iNode, int iColumn, int iRole) override;
  bool SetNodeData(TListTreeNode&, int, const QVariant&, int) override { return false; }
  Qt::ItemFlags NodeFlags(const TListTreeNode& iNode, int iColumn) override;
  int CompareNodes(const TListTreeNode&, const TListTreeNode&, int) override { return 0; }
  void NodeFreed(TListTreeNode& ioNode) override;

  void contextMenuEvent(QContextMenuEvent* iEvent) override;
  void startDrag(Qt::DropActions iActions) override;

private:
  struct TNodeExtra;
  class TModel;

  TNodeExtra* ExtraOf(const TListTreeNode& iNode) const;
  TListTreeNode* NodeOfID(std::uint32_t iNode) const;
  TNodeExtra& AttachExtra(TListTreeNode& ioNode, TDatabaseNodeData iData);
  // Visibility, expand button and children of a database row from its database's state.
  void UpdateDatabaseNode(TListTreeNode& ioNode);
  // A node other than a database row: expand button, children loaded at once for preload types.
  void InitOtherNode(TListTreeNode& ioNode);
  void FillNode(TListTreeNode& ioNode);
  void NodeExpanded(const QModelIndex& iIndex);
  void NodeCollapsed(const QModelIndex& iIndex);
  void SetNodeHasChildren(TListTreeNode& ioNode, bool iValue);
  void ApplyRowVisibility(const TListTreeNode& iNode);
  void SyncWithDatabaseList();
  // The queue observes exactly the listed databases.
  void ObserveDatabases(const TListSnapshot& iList);
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage);
  void CollectItems(const TListTreeNode& iNode, std::vector<const TListTreeNode*>& ioVisited,
                    const Ref<IPlaylist>& ioResult);
  Ref<IDatabase> FocusedDatabase() const;
  void ShowProperties(int iOpenMode);

  const Ref<IInstanceData> fInstance;
  std::unique_ptr<TModel> fModel;
  std::unique_ptr<TMessageQueue> fMessageQueue;
  std::vector<Ref<IDatabase>> fObservedDatabases;
  TDatabaseNodeTypes fDontExpandTypes;
  TDatabaseNodeTypes fAlwaysPreloadTypes;
  std::unordered_map<std::uint32_t, TListTreeNode*> fNodes;
  std::uint32_t fLastNodeID = 0;
  // Inside a synchronisation the new rows are not shown yet: their visibility waits for EndSync.
  bool fSyncing = false;
  QMenu* fPopupMenu = nullptr;
  QAction* fMIConnect = nullptr;
  QAction* fMIDisconnect = nullptr;
  QAction* fMICopy = nullptr;
  QAction* fMIPFL = nullptr;
  QAction* fMIProperties = nullptr;
  Ref<IPlaylist> fSelection;
};
