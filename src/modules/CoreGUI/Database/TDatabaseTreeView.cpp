/*
 * Shows the instance's databases as a tree. What lies below a database is asked from it when a row
 * is expanded and freed when the row is collapsed. Rows carry a TNodeExtra whose ID is known to
 * fNodes; a database gets the ID of the row to fill in FillNode, and AddNode takes a parent's ID,
 * so neither side passes row pointers. Messages through fMessageQueue bring changes of the
 * database list, which sync the top rows, and of single databases, which update their row.
 * GetSelection turns selected rows into a playlist for copying, dragging and the properties
 * dialog, cached until the selection changes or a row is freed.
 */
#include "modules/CoreGUI/Database/TDatabaseTreeView.h"

#include "DB/GUI/TreeViews/DBIcons.h"

#include "GUI/Editors/TEditPlaylistItemForm.h"
#include "GUI/HeaderSections.h"
#include "GUI/MessageDialogs.h"
#include "GUI/PlaylistDrag.h"
#include "GUI/PlaylistRoutines.h"
#include "GUI/TPngImageList.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Instance/IDatabase.h"
#include "Classes/Instance/IDatabaseList.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/IObservable.h"
#include "Classes/Objects/TMainThreadMessageQueue.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>

#include <algorithm>

// What this view keeps for a row. ID 0 is not given to a row: it means the root as a parent and
// "no row" as a result. HasChildren is what the model reports, which can differ from
// Data.ExpectChildren: a type in fDontExpandTypes may expect children and still show no button.
struct TDatabaseTreeView::TNodeExtra : TListTreeNodeExtra {
  std::uint32_t ID = 0;
  TDatabaseNodeData Data;
  bool HasChildren = false;
};

// Rows that may expand show their button before their children are loaded.
class TDatabaseTreeView::TModel : public TListTreeModel {
public:
  TModel(TDatabaseTreeView& iView) : TListTreeModel(static_cast<TListTreeModelClient&>(iView)), fView(iView) {}

  // Loaded rows count first; without them the flag decides, so a connected database shows its
  // button before anything was asked from it. An index without a row of this view has no children.
  bool hasChildren(const QModelIndex& iParent) const override {
    if (rowCount(iParent) > 0) return true;
    const TListTreeNode* node = NodeOf(iParent);
    const TNodeExtra* extra = node ? fView.ExtraOf(*node) : nullptr;
    return extra && extra->HasChildren;
  }

private:
  TDatabaseTreeView& fView;
};

namespace {

// A database's icon follows its state at the time of painting, so a repaint is enough to show a
// new state. Types without an icon of their own appear as folders.
TDatabaseIcon DatabaseTreeIconOf(const TDatabaseNodeData& iData) {
  switch (iData.NodeType) {
    case kNodeDatabase:
      if (!iData.Database) return diDisabled;
      switch (iData.Database->GetState()) {
        case dsConnected:
          return diDatabase;
        case dsConnecting:
          return diConnecting;
        default:
          return diDisabled;
      }
    case kNodeItem:
      return diItem;
    case kNodeFolders:
      return diFolderRoot;
    case kNodeArtists:
      return diArtists;
    case kNodeAttributes:
      return diAttributes;
    case kNodeTypes:
      return diTypes;
    case kNodeAdvertising:
      return diAdvertising;
    default:
      return diFolder;
  }
}

// Restores the cursor however the expansion ends.
class TDatabaseTreeWaitCursor {
public:
  // Qt keeps override cursors on a stack, so each set needs exactly one restore. Copying is
  // deleted because a copy would restore a second time.
  TDatabaseTreeWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TDatabaseTreeWaitCursor() { QApplication::restoreOverrideCursor(); }
  TDatabaseTreeWaitCursor(const TDatabaseTreeWaitCursor&) = delete;
  TDatabaseTreeWaitCursor& operator=(const TDatabaseTreeWaitCursor&) = delete;
};

}  // namespace

TDatabaseTreeView::TDatabaseTreeView(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : QTreeView(iOwner),
      fInstance(iInstance),
      fModel(std::make_unique<TModel>(*this)),
      fMessageQueue(std::make_unique<TMainThreadMessageQueue>(iInstance, false, QStringLiteral("TDatabaseTreeView"))) {
  fMessageQueue->SetHandlers([this](const Ref<IBaseMessage>& iMessage) { DoProcessMessage(iMessage); });
  fModel->SetColumns({Translate("Item"), Translate("Duration")});
  // Setting the model gives the view a new selection model, so the connection to selectionModel()
  // below has to come later.
  setModel(fModel.get());
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setDragEnabled(true);
  setDragDropMode(QAbstractItemView::DragOnly);
  setAcceptDrops(false);
  // Lets Qt take one row's height for all instead of measuring each, which matters for folders
  // with many items.
  setUniformRowHeights(true);
  setIconSize(QSize(16, 16));
  header()->setStretchLastSection(false);
  header()->setSectionResizeMode(tcItem, QHeaderView::Stretch);
  header()->resizeSection(tcItem, 190);
  header()->resizeSection(tcDuration, 54);
  FitSectionsToTitles(*header());

  fPopupMenu = new QMenu(this);
  // Each action is added to the menu and to the view itself: the latter makes its shortcut work
  // while the menu is closed. The shortcut context limits it to when the view or a child has the
  // focus.
  const auto add = [this](const QString& iCaption, const QKeySequence& iShortcut, std::function<void()> iOnTrigger) {
    auto* action = new QAction(iCaption, this);
    action->setShortcut(iShortcut);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(action, &QAction::triggered, this, [iOnTrigger] { iOnTrigger(); });
    fPopupMenu->addAction(action);
    addAction(action);
    return action;
  };
  // Connect and Disconnect act on the row with the focus, not on the selection.
  fMIConnect = add(Translate("Connect"), {}, [this] {
    if (const Ref<IDatabase> database = FocusedDatabase()) database->SetActive(true);
  });
  fMIDisconnect = add(Translate("Disconnect"), {}, [this] {
    if (const Ref<IDatabase> database = FocusedDatabase()) database->SetActive(false);
  });
  fPopupMenu->addSeparator();
  fMICopy = add(Translate("Copy"), QKeySequence(Qt::CTRL | Qt::Key_Insert), [this] {
    if (fMICopy->isEnabled()) CopyListToClipboard(fInstance, GetSelection());
  });
  fPopupMenu->addSeparator();
  fMIPFL = add(Translate("PFL"), {}, [this] { ShowProperties(omPlayback); });
  fMIProperties = add(Translate("Properties"), {}, [this] { ShowProperties(omDefault); });

  connect(this, &QTreeView::expanded, this, [this](const QModelIndex& iIndex) { NodeExpanded(iIndex); });
  connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& iIndex) { NodeCollapsed(iIndex); });
  // Besides emptying the cached playlist this updates the menu's actions at once, since the
  // shortcut of Copy depends on their state even if the menu is not opened.
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    fSelection = {};
    PopupMenuPopup();
  });

  // Observing starts before the first sync, so that a database added in between still causes a
  // message.
  const Ref<IDatabaseList> databases = fInstance->GetDatabases();
  if (const Ref<IObservable> list = Supports<IObservable>(databases)) fMessageQueue->BeginObserve(list.Get());
  SyncWithDatabaseList();
  PopupMenuPopup();
}

// Observations end while the queue still exists. The model is detached from the view here because
// fModel, a member, is destroyed before the QTreeView base class, which would otherwise be left
// with a dead model.
TDatabaseTreeView::~TDatabaseTreeView() {
  if (const Ref<IObservable> list = Supports<IObservable>(fInstance->GetDatabases()))
    fMessageQueue->EndObserve(list.Get());
  for (const Ref<IDatabase>& database : fObservedDatabases)
    if (const Ref<IObservable> observable = Supports<IObservable>(database)) fMessageQueue->EndObserve(observable.Get());
  fMessageQueue.reset();
  setModel(nullptr);
}

// Nodes --------------------------------------------------------------------------------------------

TDatabaseTreeView::TNodeExtra* TDatabaseTreeView::ExtraOf(const TListTreeNode& iNode) const {
  // The cast is unchecked: it relies on AttachExtra being what sets Extra in this model. Rows
  // without one, such as the root, give null, so callers test the result.
  return static_cast<TNodeExtra*>(iNode.Extra.get());
}

// Gives null for a row that has been freed, so an ID may be kept longer than its row.
TListTreeNode* TDatabaseTreeView::NodeOfID(std::uint32_t iNode) const {
  const auto found = fNodes.find(iNode);
  return found == fNodes.end() ? nullptr : found->second;
}

std::uint32_t TDatabaseTreeView::NodeIDOf(const QModelIndex& iIndex) const {
  const TListTreeNode* node = fModel->NodeOf(iIndex);
  const TNodeExtra* extra = node ? ExtraOf(*node) : nullptr;
  return extra ? extra->ID : 0;
}

QModelIndex TDatabaseTreeView::IndexOfNode(std::uint32_t iNode) const {
  return fModel->IndexOf(NodeOfID(iNode));
}

std::uint32_t TDatabaseTreeView::GetFocusedNodeID() const {
  return NodeIDOf(currentIndex());
}

// ID 0 lists the top rows, that is the databases. An unknown ID and a row whose children are not
// loaded both give an empty list.
std::vector<std::uint32_t> TDatabaseTreeView::ChildNodes(std::uint32_t iNode) const {
  const TListTreeNode* parent = iNode == 0 ? &fModel->Root() : NodeOfID(iNode);
  std::vector<std::uint32_t> children;
  if (!parent) return children;
  for (const auto& child : parent->Children)
    if (const TNodeExtra* extra = ExtraOf(*child)) children.push_back(extra->ID);
  return children;
}

// Asks the model, so a row that may expand counts as having children even while ChildNodes is
// still empty for it.
bool TDatabaseTreeView::NodeHasChildren(std::uint32_t iNode) const {
  const TListTreeNode* node = NodeOfID(iNode);
  return node && fModel->hasChildren(fModel->IndexOf(node));
}

// IDs count upwards and those of freed rows are not handed out again, so an old ID does not lead
// to a newer row. The returned reference survives the move below, because only the pointer moves
// and not the object.
TDatabaseTreeView::TNodeExtra& TDatabaseTreeView::AttachExtra(TListTreeNode& ioNode, TDatabaseNodeData iData) {
  auto extra = std::make_unique<TNodeExtra>();
  extra->ID = ++fLastNodeID;
  extra->Data = std::move(iData);
  TNodeExtra& result = *extra;
  ioNode.Kind = TListTreeNode::kItemKind;
  ioNode.Extra = std::move(extra);
  fNodes[result.ID] = &ioNode;
  return result;
}

// Keeps fNodes free of pointers to freed rows; NodeOfID hands out what it finds there without a
// further check.
void TDatabaseTreeView::NodeFreed(TListTreeNode& ioNode) {
  if (const TNodeExtra* extra = ExtraOf(ioNode)) fNodes.erase(extra->ID);
  // A freed row may have been selected or below a selected one.
  fSelection = {};
}

std::uint32_t TDatabaseTreeView::AddNode(std::uint32_t iParent, const Ref<IDatabase>& iDatabase,
                                         TDatabaseTreeNodeType iNodeType, const QString& iCaption,
                                         bool iExpectChildren, TTimeValue iDuration, const QString& iData,
                                         const QString& iData2, std::int32_t iSubType,
                                         const Ref<IPlaylistItem>& iItem) {
  TListTreeNode* parent = iParent == 0 ? &fModel->Root() : NodeOfID(iParent);
  // A database may pass the ID of a row that was freed meanwhile; this ends its filling with an
  // exception instead of adding rows at the wrong place.
  if (!parent) throw Exception(FormatText(Translate("List index out of bounds (%d)"), {qint64(iParent)}));
  TListTreeNode* node = fModel->InsertNode(*parent, -1);
  TNodeExtra& extra = AttachExtra(*node, {iDatabase, iNodeType, iCaption, iDuration, iExpectChildren, iData, iData2,
                                          iSubType, iItem});
  // For a type that is preloaded, InitOtherNode fills the new row at once, so AddNode can be
  // entered again for its children before this call returns. Only rows below the new one are
  // deleted there, so extra stays valid for the return.
  if (iNodeType == kNodeDatabase)
    UpdateDatabaseNode(*node);
  else
    InitOtherNode(*node);
  fModel->NodeChanged(node);
  return extra.ID;
}

// Returns a copy, which stays usable after the row is gone. An unknown ID gives default data.
TDatabaseNodeData TDatabaseTreeView::GetDataOfNode(std::uint32_t iNode) {
  const TListTreeNode* node = NodeOfID(iNode);
  const TNodeExtra* extra = node ? ExtraOf(*node) : nullptr;
  return extra ? extra->Data : TDatabaseNodeData();
}

QString TDatabaseTreeView::GetCaptionOfNode(std::uint32_t iNode) {
  return GetDataOfNode(iNode).Caption;
}

void TDatabaseTreeView::SetNodeHasChildren(TListTreeNode& ioNode, bool iValue) {
  TNodeExtra* extra = ExtraOf(ioNode);
  if (!extra || extra->HasChildren == iValue) return;
  // Within a sync no layout is asked for here; EndSync schedules one for all rows together.
  extra->HasChildren = iValue;
  // The view keeps whether a row has children from its last layout.
  if (!fSyncing) scheduleDelayedItemsLayout();
}

// The view keeps hidden rows itself, so the node's flag has to be passed on once the row has a
// valid place in the model.
void TDatabaseTreeView::ApplyRowVisibility(const TListTreeNode& iNode) {
  if (iNode.Parent) setRowHidden(iNode.Row(), fModel->IndexOf(iNode.Parent), iNode.Hidden);
}

// Brings a database's row in line with its state: hidden if disabled, expandable only while
// connected. On a lost connection the rows below go too, as they could no longer be asked from the
// database.
void TDatabaseTreeView::UpdateDatabaseNode(TListTreeNode& ioNode) {
  TNodeExtra* extra = ExtraOf(ioNode);
  if (!extra) return;
  const Ref<IDatabase>& database = extra->Data.Database;
  setUpdatesEnabled(false);
  ioNode.Hidden = !database || !database->GetEnabled();
  const bool connected = database && database->GetState() == dsConnected;
  extra->Data.ExpectChildren = connected;
  SetNodeHasChildren(ioNode, connected);
  // Collapsing an expanded row already frees its children through NodeCollapsed; the explicit call
  // covers a row that has children without being expanded. Within a sync the view is left alone.
  if (!connected && !fSyncing) {
    collapse(fModel->IndexOf(&ioNode));
    fModel->DeleteChildren(ioNode);
  }
  if (!fSyncing) {
    ApplyRowVisibility(ioNode);
    fModel->NodeChanged(&ioNode);
  }
  setUpdatesEnabled(true);
}

// Three outcomes: a row that expects nothing, or whose type must not expand, stays without a
// button; most others get the button and are filled when expanded; types in fAlwaysPreloadTypes
// are filled right away.
void TDatabaseTreeView::InitOtherNode(TListTreeNode& ioNode) {
  TNodeExtra* extra = ExtraOf(ioNode);
  if (!extra->Data.ExpectChildren || fDontExpandTypes.test(extra->Data.NodeType)) return;
  SetNodeHasChildren(ioNode, true);
  fModel->DeleteChildren(ioNode);
  if (fAlwaysPreloadTypes.test(extra->Data.NodeType)) FillNode(ioNode);
}

// Lets the database add the children of a row. If it is not connected, the row simply stays empty.
// Callers clear old children first, since this only adds.
void TDatabaseTreeView::FillNode(TListTreeNode& ioNode) {
  const TNodeExtra* extra = ExtraOf(ioNode);
  const Ref<IDatabase> database = extra->Data.Database;
  if (!database || database->GetState() != dsConnected) return;
  // The database works on a copy, so rows it adds or frees meanwhile cannot change the data it
  // reads.
  const TDatabaseNodeData data = extra->Data;
  setUpdatesEnabled(false);
  try {
    database->FillDatabaseTree(Ref<IDatabaseTree>(this), extra->ID, data);
  } catch (...) {
    setUpdatesEnabled(true);
    throw;
  }
  setUpdatesEnabled(true);
}

void TDatabaseTreeView::NodeExpanded(const QModelIndex& iIndex) {
  TListTreeNode* node = fModel->NodeOf(iIndex);
  TNodeExtra* extra = node ? ExtraOf(*node) : nullptr;
  if (!extra) return;
  // Undoes an expansion that was requested for such a type by other means than the button, which
  // it does not have.
  if (fDontExpandTypes.test(extra->Data.NodeType)) {
    collapse(iIndex);
    return;
  }
  {
    const TDatabaseTreeWaitCursor cursor;
    // Each expansion starts from nothing and asks the database again, so preloaded rows are
    // replaced and not doubled.
    fModel->DeleteChildren(*node);
    try {
      FillNode(*node);
    } catch (const std::exception& error) {
      // The expansion comes from the event loop, which must not see the exception: the user sees
      // the database's error as any other failed action of the window.
      collapse(iIndex);
      ShowException(error);
      return;
    }
  }
  // Nothing was found. HasChildren is left set, so the button stays and the user can ask again
  // later.
  if (node->Children.empty()) collapse(iIndex);
}

// Frees the whole branch. Its IDs become unknown, and the next expansion loads it anew.
void TDatabaseTreeView::NodeCollapsed(const QModelIndex& iIndex) {
  if (TListTreeNode* node = fModel->NodeOf(iIndex)) fModel->DeleteChildren(*node);
}

QVariant TDatabaseTreeView::NodeData(const TListTreeNode& iNode, int iColumn, int iRole) {
  const TNodeExtra* extra = ExtraOf(iNode);
  if (!extra) return {};
  const TDatabaseNodeData& data = extra->Data;
  switch (iRole) {
    case Qt::DisplayRole:
      if (iColumn == tcItem) return data.Caption;
      // Rows without a duration, such as folders, show an empty cell rather than a zero time.
      if (iColumn == tcDuration && data.Duration > 0) return FormatDuration(QStringLiteral("hh:n!n:ss"), true, data.Duration);
      return {};
    case Qt::ToolTipRole:
      if (iColumn == tcItem) return data.Caption;
      return {};
    case Qt::DecorationRole:
      if (iColumn == tcItem) return DBIconImages().Icon(DatabaseTreeIconOf(data));
      return {};
    case Qt::TextAlignmentRole:
      if (iColumn == tcDuration) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
      return {};
    default:
      return {};
  }
}

// All rows may be dragged, folders included; which items go along is up to GetSelection.
Qt::ItemFlags TDatabaseTreeView::NodeFlags(const TListTreeNode&, int) {
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

// Database rows ------------------------------------------------------------------------------------

void TDatabaseTreeView::BeginSync() {
  // While set, row updates make no calls to the view, whose indexes do not fit a model that is
  // being changed.
  fSyncing = true;
  setUpdatesEnabled(false);
}

// Makes up for what was held back: the top rows' visibility and the layout. It must run after a
// failed sync too, or the view would stay frozen.
void TDatabaseTreeView::EndSync() {
  fSyncing = false;
  for (const auto& node : fModel->Root().Children) ApplyRowVisibility(*node);
  scheduleDelayedItemsLayout();
  setUpdatesEnabled(true);
}

// Called for a new row during a sync. The extra has to be attached before UpdateDatabaseNode,
// which reads the database from it. An item that is no database gives a hidden row without
// caption.
void TDatabaseTreeView::InitNodeWithListItem(TListTreeNode& ioNode, const Ref<IInterface>& iItem,
                                             const Ref<IInterface>&) {
  TDatabaseNodeData data;
  data.Database = Supports<IDatabase>(iItem);
  data.NodeType = kNodeDatabase;
  if (data.Database) data.Caption = data.Database->GetCaption();
  AttachExtra(ioNode, std::move(data));
  ioNode.Item = iItem;
  UpdateDatabaseNode(ioNode);
}

void TDatabaseTreeView::SyncWithDatabaseList() {
  const Ref<IDatabaseList> databases = fInstance->GetDatabases();
  // Rows and observations work from the same snapshot, so they cannot differ if the list changes
  // meanwhile; such a change brings its own message.
  const TListSnapshot snapshot = TakeListSnapshot(*databases);
  BeginSync();
  try {
    SyncListTreeNodes(*this, *this, *fModel, fModel->Root(), snapshot);
  } catch (...) {
    EndSync();
    throw;
  }
  EndSync();
  ObserveDatabases(snapshot);
}

// Changes only the differences: with A and B observed and B and C listed, A is ended, C is begun
// and B goes on without a gap in which a message could be lost.
void TDatabaseTreeView::ObserveDatabases(const TListSnapshot& iList) {
  std::vector<Ref<IDatabase>> listed;
  for (const Ref<IInterface>& item : iList.Items)
    if (const Ref<IDatabase> database = Supports<IDatabase>(item)) listed.push_back(database);
  const auto contains = [](const std::vector<Ref<IDatabase>>& iIn, const Ref<IDatabase>& iDatabase) {
    return std::find(iIn.begin(), iIn.end(), iDatabase) != iIn.end();
  };
  for (const Ref<IDatabase>& database : fObservedDatabases)
    if (!contains(listed, database))
      if (const Ref<IObservable> observable = Supports<IObservable>(database)) fMessageQueue->EndObserve(observable.Get());
  for (const Ref<IDatabase>& database : listed)
    if (!contains(fObservedDatabases, database))
      if (const Ref<IObservable> observable = Supports<IObservable>(database))
        fMessageQueue->BeginObserve(observable.Get());
  // Replaced last, because the loop above still compares with the former set.
  fObservedDatabases = std::move(listed);
}

void TDatabaseTreeView::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  const QString type = iMessage->GetMessageType();
  if (type == QLatin1String("LIST_CHANGE")) {
    SyncWithDatabaseList();
  } else if (type == QLatin1String("DATABASE_CHANGE")) {
    // UpdateDatabaseNode may delete rows below a database but not the database's own row, so going
    // through the top rows stays valid.
    for (const auto& node : fModel->Root().Children) {
      const Ref<IObservable> database = Supports<IObservable>(node->Item);
      if (database && database->GetObjectID() == iMessage->GetSender()) UpdateDatabaseNode(*node);
    }
    viewport()->update();
  }
}

// Selection, dragging, menu ------------------------------------------------------------------------

void TDatabaseTreeView::CollectItems(const TListTreeNode& iNode, std::vector<const TListTreeNode*>& ioVisited,
                                     const Ref<IPlaylist>& ioResult) {
  // If a folder and an item inside it are both selected, the item is reached twice; the visited
  // list lets it into the playlist once.
  if (std::find(ioVisited.begin(), ioVisited.end(), &iNode) != ioVisited.end()) return;
  ioVisited.push_back(&iNode);
  const TNodeExtra* extra = ExtraOf(iNode);
  if (extra && extra->Data.NodeType == kNodeItem) {
    Ref<IPlaylistItem> item;
    // A row that holds an item gives a clone, so the playlist does not share it with the tree.
    // Otherwise the database makes the item from the row's data; a null result is left out.
    if (extra->Data.Item)
      item = Supports<IPlaylistItem>(extra->Data.Item->Clone());
    else if (extra->Data.Database)
      item = extra->Data.Database->CreatePlaylistItem(extra->Data.Data);
    if (item) ioResult->Add(item);
  }
  // Goes through loaded children only: a folder that was not filled adds nothing, and the database
  // is not asked for its content.
  for (const auto& child : iNode.Children) CollectItems(*child, ioVisited, ioResult);
}

Ref<IPlaylist> TDatabaseTreeView::GetSelection() {
  if (!fSelection) {
    fSelection = CreatePlaylist(fInstance);
    QModelIndexList rows = selectionModel()->selectedRows();
    // In the order of the rows on screen, whatever order they were selected in.
    std::sort(rows.begin(), rows.end(), [this](const QModelIndex& iFirst, const QModelIndex& iSecond) {
      return visualRect(iFirst).top() < visualRect(iSecond).top();
    });
    std::vector<const TListTreeNode*> visited;
    for (const QModelIndex& row : rows)
      if (const TListTreeNode* node = fModel->NodeOf(row)) CollectItems(*node, visited, fSelection);
  }
  // Callers get a clone of the list, so what they do to it leaves the cached one unchanged.
  return Supports<IPlaylist>(fSelection->CloneList());
}

bool TDatabaseTreeView::HasDragData(const TGUID& iGUID) {
  return iGUID == IPlaylist::IID && GetSelection()->GetCount() > 0;
}

Ref<ISerializableList> TDatabaseTreeView::GetDragData(const TGUID& iGUID) {
  if (iGUID != IPlaylist::IID) throw Exception(Translate("Invalid data type"));
  return Supports<ISerializableList>(GetSelection());
}

// Only copying is offered, whatever actions Qt passes in, so a drag takes nothing out of the tree.
void TDatabaseTreeView::startDrag(Qt::DropActions) {
  StartPlaylistDrag(this, GetSelection(), Qt::CopyAction);
}

// Gives null for rows below a database as well, although their data names one: connecting applies
// to the database's own row.
Ref<IDatabase> TDatabaseTreeView::FocusedDatabase() const {
  const TListTreeNode* node = fModel->NodeOf(currentIndex());
  const TNodeExtra* extra = node ? ExtraOf(*node) : nullptr;
  if (!extra || extra->Data.NodeType != kNodeDatabase) return {};
  return extra->Data.Database;
}

void TDatabaseTreeView::PopupMenuPopup() {
  const Ref<IDatabase> database = FocusedDatabase();
  // Read once, so that both entries are decided by the same state. Without a database the fallback
  // does not matter, as both tests also require one.
  const TDatabaseState state = database ? database->GetState() : dsDisconnected;
  fMIConnect->setVisible(database && state == dsDisconnected);
  fMIDisconnect->setVisible(database && (state == dsConnecting || state == dsConnected));
  bool hasItem = false;
  for (const QModelIndex& row : selectionModel()->selectedRows()) {
    const TListTreeNode* node = fModel->NodeOf(row);
    const TNodeExtra* extra = node ? ExtraOf(*node) : nullptr;
    // Only selected item rows count. A selected folder leaves these actions disabled, even if
    // items below it are loaded.
    if (extra && extra->Data.NodeType == kNodeItem) hasItem = true;
  }
  fMICopy->setEnabled(hasItem);
  fMIPFL->setEnabled(hasItem);
  fMIProperties->setEnabled(hasItem);
}

void TDatabaseTreeView::contextMenuEvent(QContextMenuEvent* iEvent) {
  // The database's state may have changed since the last change of selection, so the entries are
  // worked out again.
  PopupMenuPopup();
  fPopupMenu->popup(iEvent->globalPos());
}

// Opens the dialog for the first item of the selection, the topmost on screen. The item comes from
// GetSelection, so the dialog does not get the object held by the row.
void TDatabaseTreeView::ShowProperties(int iOpenMode) {
  const Ref<IPlaylist> selection = GetSelection();
  if (selection->GetCount() == 0) return;
  const Ref<IPlaylistItem> item = Supports<IPlaylistItem>(selection->GetListItem(0));
  auto* dialog = new TEditPlaylistItemForm(window(), false, false, false, TEditPlaylistItemOpenMode(iOpenMode), {},
                                           item, fInstance);
  // Once shown, the dialog is not waited for and deletes itself when closed. If showing fails it
  // will not be closed by the user, so it is deleted below.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  try {
    dialog->show();
  } catch (const std::exception& error) {
    delete dialog;
    ShowException(error);
  }
}
