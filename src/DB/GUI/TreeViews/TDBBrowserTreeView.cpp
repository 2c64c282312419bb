/*
 * Lets the user browse the database as a tree, filters the item list by the focused node, and
 * edits folders by menu, in-place renaming and drag and drop. Children are fetched when a node is
 * expanded and thrown away when it is collapsed. Database work goes through Request, which runs it
 * on the request thread and continues on the main thread. Since nodes can disappear in between,
 * continuations hold persistent indexes and look the node up again, and a generation number per
 * node rejects answers to outdated fetches.
 */
#include "DB/GUI/TreeViews/TDBBrowserTreeView.h"

#include "DB/GUI/TreeViews/DBRequestThread.h"
#include "DB/GUI/TreeViews/TDBItemTreeView.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Instance/IStandardAttribute.h"
#include "Classes/Logging/ILogger.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QPersistentModelIndex>
#include <QStandardItemModel>

namespace {

Ref<IStrings> BrowserRequestLines(std::initializer_list<QString> iLines) {
  const Ref<IStrings> lines = MakeRef<TStringsAdapter>();
  for (const QString& line : iLines) lines->Add(line);
  return lines;
}

// The IDs as texts, the plain array the library's item operations take.
Ref<IPersistentStorage> ItemsDocument(const QStringList& iIDs) {
  const Ref<IPersistentArray> items = CreatePersistentArray();
  for (const QString& id : iIDs) items->AddString(id);
  return items;
}

const QString kFolderDragMime = QStringLiteral("application/x-trevalon-dbfolder");

}  // namespace

TDBBrowserTreeView::TDBBrowserTreeView(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                       const Ref<IDBConnection>& iDatabase, TDBItemTreeView* iItemTreeView)
    : TDBBaseBrowserTreeView(iOwner, iInstance, iDatabase), fItemTreeView(iItemTreeView) {
  // The kinds of all standard attributes are stored, not just of dates; FetchBrowserChildren picks
  // out the date kinds. Without a list the map stays empty and no values are grouped.
  if (const Ref<IStandardAttributeList> attributes = iInstance->GetStandardAttributes())
    for (int i = 0; i < attributes->GetCount(); ++i) {
      const Ref<IStandardAttribute> attribute = attributes->GetItem(i);
      fDateAttributes.insert(attribute->GetName(), attribute->GetKind());
    }
  TDBBrowserNodeData root;
  root.NodeType = bnDatabase;
  root.Caption = iDatabase->GetCaption();
  // Gives the root its expand button; nothing is requested for it until it is opened.
  root.ExpectChildren = true;
  fDBRoot = AddNode(nullptr, root);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDropIndicatorShown(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  connect(this, &QTreeView::expanded, this, &TDBBrowserTreeView::Expanded);
  connect(this, &QTreeView::collapsed, this, &TDBBrowserTreeView::Collapsed);
  // This signal also reports changes of flags, such as setEditable on a new node, so ItemChanged
  // has to compare the text before it takes a change for a renaming.
  connect(fModel, &QStandardItemModel::itemChanged, this, &TDBBrowserTreeView::ItemChanged);
}

// Levels are ordered, so a higher one includes the rights of those below it. Missing permissions
// deny everything.
bool TDBBrowserTreeView::HasLevel(TDBUserLevel iLevel) const {
  const Ref<IDBPermissions> permissions = fDatabase->GetPermissions();
  return permissions && permissions->GetUserLevel() >= iLevel;
}

void TDBBrowserTreeView::contextMenuEvent(QContextMenuEvent* iEvent) {
  TDBBrowserNode* node = FocusedNode();
  if (!node || node->Data.NodeType != bnFolder || !HasLevel(ulManager) || !OnFolderProperties) return;
  QMenu menu(this);
  // Copied because the menu runs its own event loop, in which the focus and with it fFocusedFolder
  // may change.
  const QString folder = fFocusedFolder;
  menu.addAction(Translate("Folder Properties"), this, [this, folder] { OnFolderProperties(folder); });
  menu.exec(iEvent->globalPos());
}

void TDBBrowserTreeView::LogFailure(const QString& iMessage) const {
  if (const Ref<ILogger> logger = fInstance->GetLogger()) logger->SystemLog(lcError, iMessage, false);
}

// The shared path for database work. iRequest runs on the request thread and must not touch nodes
// or widgets; iDone and iFailed run on the main thread and may be empty. RunDBRequest needs a
// result type, hence the dummy bool. fPending is changed on the main thread alone and so needs no
// lock. A failure is logged here before iFailed runs, so callers have just their own state to
// restore.
void TDBBrowserTreeView::Request(std::function<void()> iRequest, std::function<void()> iDone,
                                 std::function<void()> iFailed) {
  ++fPending;
  RunDBRequest<bool>(
      this,
      [request = std::move(iRequest)] {
        request();
        return true;
      },
      [this, done = std::move(iDone)](bool) {
        --fPending;
        if (done) done();
      },
      [this, failed = std::move(iFailed)](const QString& iMessage) {
        --fPending;
        LogFailure(iMessage);
        if (failed) failed();
      });
}

// Focus.

void TDBBrowserTreeView::FilterItems(std::initializer_list<QString> iLines) {
  fItemTreeView->SetItemFilter(BrowserRequestLines(iLines));
}

// Translates the focused node into filter lines for the item list. The remembered folder and
// attribute are cleared first, so that they never outlast the node they came from. No node is
// treated like one of kind bnNone and reaches the default branch, as do the category nodes. A date
// group filters by its prefix: the group "2024-05" sends "prefix=2024-05-" and covers the whole
// month.
void TDBBrowserTreeView::FocusChanged(TDBBrowserNode* iNode) {
  fFocusedFolder.clear();
  fFocusedAttribute.clear();
  fFocusedAttributeValue.clear();
  if (!fItemTreeView) return;
  const TDBBrowserNodeData data = iNode ? iNode->Data : TDBBrowserNodeData();
  switch (data.NodeType) {
    case bnUnsorted:
      FilterItems({QStringLiteral("folder=unsorted")});
      break;
    case bnFolder:
      fFocusedFolder = data.id;
      if (fRecursiveFolders)
        FilterItems({QStringLiteral("folder=") + data.id, QStringLiteral("recursive=true")});
      else
        FilterItems({QStringLiteral("folder=") + data.id});
      break;
    case bnAttribute:
      fFocusedAttribute = data.Caption;
      FilterItems({QStringLiteral("attribute=") + data.Caption});
      break;
    case bnAttributeValue:
      fFocusedAttribute = data.AttributeName;
      fFocusedAttributeValue = data.AttributeValue;
      FilterItems({QStringLiteral("attribute=") + data.AttributeName, QStringLiteral("value=") + data.AttributeValue});
      break;
    case bnStorage:
      FilterItems({QStringLiteral("storage=") + data.id});
      break;
    case bnArtist:
      FilterItems({QStringLiteral("artist=") + data.Caption});
      break;
    case bnArtistNotSet:
      // An empty value after "artist=" stands for the items without an artist.
      FilterItems({QStringLiteral("artist=")});
      break;
    case bnItemType:
      // The node's ID holds the ordinal as text, while the filter expects the key of the type.
      FilterItems({QStringLiteral("type=") +
                   TEnum<TPlaylistItemType>::ToKey(TEnum<TPlaylistItemType>::FromOrd(data.id.toInt()))});
      break;
    case bnDateGroup:
      fFocusedAttribute = data.AttributeName;
      FilterItems({QStringLiteral("attribute=") + data.AttributeName, QStringLiteral("prefix=") + data.Prefix});
      break;
    case bnCurrentCampaigns:
      FilterItems({QStringLiteral("withcampaign=current")});
      break;
    case bnAllCampaigns:
      FilterItems({QStringLiteral("withcampaign=all")});
      break;
    case bnEverything:
      fItemTreeView->SetItemFilter({});
      break;
    default:
      fItemTreeView->ClearItemFilter();
      break;
  }
}

void TDBBrowserTreeView::SetRecursiveFolders(bool iValue) {
  if (iValue == fRecursiveFolders) return;
  fRecursiveFolders = iValue;
  // The flag affects the filter of folders alone, so the list is filtered again just when a folder
  // has the focus.
  if (TDBBrowserNode* node = FocusedNode(); node && node->Data.NodeType == bnFolder) FocusChanged(node);
}

// Children.

void TDBBrowserTreeView::Expanded(const QModelIndex& iIndex) {
  TDBBrowserNode* node = NodeOf(iIndex);
  // Fetching prevents a second request while one is running. Fetched stays false after a failure,
  // so collapsing and expanding the node tries again.
  if (node && !node->Fetched && !node->Fetching && node->Data.ExpectChildren) Fetch(node);
}

// Dropping the children makes the next expansion read them afresh. Date groups are exempt and keep
// theirs until a node above them is collapsed.
void TDBBrowserTreeView::Collapsed(const QModelIndex& iIndex) {
  TDBBrowserNode* node = NodeOf(iIndex);
  if (!node || node->Data.NodeType == bnDateGroup) return;
  // The folder root is a child of the database node and is deleted with the rows below, so the
  // pointer must go first.
  if (node == fDBRoot) fFolderRoot = nullptr;
  if (fDraggedFolder && fDraggedFolder->parent() == node) fDraggedFolder = nullptr;
  // Makes a running fetch outdated. For example, a fetch started at generation 0 is ignored after
  // a collapse raises it to 1, while the fetch of the next expansion carries 1 and is accepted.
  ++node->FetchGeneration;
  node->Fetching = false;
  node->Fetched = false;
  node->removeRows(0, node->rowCount());
}

// Starts a fetch and marks the node as busy; iThen runs after the children are in place, and not
// at all if the fetch fails or is outdated. The request gets copies of the node's data and the
// attribute kinds, so the request thread never reads the live node. The shared vector is written
// there and read on the main thread after the request has ended.
void TDBBrowserTreeView::Fetch(TDBBrowserNode* iNode, std::function<void(TDBBrowserNode*)> iThen) {
  iNode->Fetching = true;
  const unsigned generation = iNode->FetchGeneration;
  const QPersistentModelIndex index(iNode->index());
  auto children = std::make_shared<std::vector<TDBBrowserNodeData>>();
  Request(
      [database = fDatabase, data = iNode->Data, dates = fDateAttributes, children] {
        *children = FetchBrowserChildren(database, data, dates, database->AdvertisingModuleAvailable());
      },
      [this, index, generation, children, then = std::move(iThen)] {
        TDBBrowserNode* node = NodeOf(index);
        // The node may have been removed, which makes the index invalid, or collapsed meanwhile,
        // which raises its generation.
        if (!node || node->FetchGeneration != generation) return;
        SetChildren(node, *children);
        if (then) then(node);
      },
      [this, index, generation] {
        // The generation is checked here too, so that an outdated failure does not clear the mark
        // of a newer fetch.
        if (TDBBrowserNode* node = NodeOf(index); node && node->FetchGeneration == generation) node->Fetching = false;
      });
}

void TDBBrowserTreeView::SetChildren(TDBBrowserNode* iNode, const std::vector<TDBBrowserNodeData>& iChildren) {
  // Removes existing rows first, so that a repeated fetch does not show children twice.
  iNode->removeRows(0, iNode->rowCount());
  const bool canRename = HasLevel(ulFolderManager);
  for (const TDBBrowserNodeData& data : iChildren) {
    TDBBrowserNode* child = AddNode(iNode, data);
    // Nodes are created read-only; folders alone become editable, and just for users who may
    // manage them.
    if (data.NodeType == bnFolder) child->setEditable(canRename);
    if (data.NodeType == bnFolderRoot) fFolderRoot = child;
  }
  iNode->Fetching = false;
  iNode->Fetched = true;
  // A node without children loses its expand button.
  if (iChildren.empty()) iNode->Data.ExpectChildren = false;
  // The expand button depends on Fetched and ExpectChildren, which changed without a model signal,
  // so the view is told to repaint.
  viewport()->update();
}

TDBBrowserNode* TDBBrowserTreeView::ChildOfID(TDBBrowserNode* iParent, const QString& iID) const {
  for (int row = 0; row < iParent->rowCount(); ++row)
    if (auto* child = dynamic_cast<TDBBrowserNode*>(iParent->child(row)); child && child->Data.id == iID) return child;
  return nullptr;
}

// Folders.

void TDBBrowserTreeView::NewFolder() {
  TDBBrowserNode* focused = FocusedNode();
  // Without a focused folder the folder root is the parent. That pointer is null until the
  // database node's children have been fetched; the index below is then invalid and FolderCreated
  // receives null.
  TDBBrowserNode* parent = focused && focused->Data.NodeType == bnFolder ? focused : fFolderRoot;
  const QString parentID = parent == focused && parent ? parent->Data.id : QStringLiteral("root");
  const QPersistentModelIndex parentIndex(parent ? parent->index() : QModelIndex());
  // Carries the new ID from the request thread to the continuation, which runs after the request
  // has finished.
  auto id = std::make_shared<QString>();
  Request([database = fDatabase, parentID, id] { *id = database->CreateFolder(Translate("New Folder"), parentID); },
          [this, parentIndex, id] { FolderCreated(NodeOf(parentIndex), *id); });
}

void TDBBrowserTreeView::FolderCreated(TDBBrowserNode* iParent, const QString& iID) {
  // Captures by value, because it may run long after FolderCreated has returned, once a fetch has
  // finished.
  const auto focusAndEdit = [this, iID](TDBBrowserNode* iParentNode) {
    TDBBrowserNode* node = ChildOfID(iParentNode, iID);
    if (!node) {
      // Another user moved or deleted it meanwhile.
      LogFailure(FormatText(Translate("The new folder %s is no longer there"), {iID}));
      return;
    }
    const QModelIndex index = node->index();
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
    QTreeView::edit(index);
  };
  if (!iParent) {
    // The tree was not open down to the folders: the folder is there when they are opened.
    return;
  }
  // The parent may have been marked as childless by an earlier empty fetch.
  iParent->Data.ExpectChildren = true;
  // With the parent's children on screen, the node is added directly and no request is needed.
  // Otherwise the children are fetched again and will include the new folder.
  if (isExpanded(iParent->index()) && iParent->Fetched) {
    TDBBrowserNodeData data;
    data.NodeType = bnFolder;
    data.id = iID;
    data.Caption = Translate("New Folder");
    AddNode(iParent, data)->setEditable(HasLevel(ulFolderManager));
    focusAndEdit(iParent);
    return;
  }
  // A fetch already running may have been answered before the folder was created, so it is made
  // outdated and a new one is started.
  ++iParent->FetchGeneration;
  iParent->Fetched = false;
  iParent->Fetching = false;
  Fetch(iParent, [this, focusAndEdit](TDBBrowserNode* iNode) {
    // Fetched is already set at this point, so the expansion does not trigger another request.
    expand(iNode->index());
    focusAndEdit(iNode);
  });
}

// The node stays in the tree until the database has confirmed the deletion; on failure the message
// is logged and nothing changes.
void TDBBrowserTreeView::DeleteFolder() {
  TDBBrowserNode* node = FocusedNode();
  if (!node || node->Data.NodeType != bnFolder || node->Data.id.isEmpty()) return;
  const QPersistentModelIndex index(node->index());
  Request(
      [database = fDatabase, id = node->Data.id] {
        database->ProcessRequest(QStringLiteral("DELETE"), QStringLiteral("/folders/") + id, {}, {}, {});
      },
      [this, index] {
        TDBBrowserNode* deleted = NodeOf(index);
        if (!deleted) return;
        QStandardItem* parent = deleted->parent() ? deleted->parent() : fModel->invisibleRootItem();
        const int row = deleted->row();
        // The focus goes to the following sibling, else to the preceding one, else to the parent.
        QModelIndex next = parent->child(row + 1) ? parent->child(row + 1)->index()
                           : row > 0              ? parent->child(row - 1)->index()
                                                  : parent->index();
        // Removing the row shifts those after it: when row 2 goes, the next node moves from 3 to
        // 2. A persistent index follows that move, a plain one would point at the wrong node.
        const QPersistentModelIndex kept(next);
        parent->removeRow(row);
        if (kept.isValid()) selectionModel()->setCurrentIndex(kept, QItemSelectionModel::ClearAndSelect);
      });
}

// Data.Caption still holds the old name while the text is already the edited one, and the
// difference between them marks a renaming by the user.
void TDBBrowserTreeView::ItemChanged(QStandardItem* iItem) {
  auto* node = dynamic_cast<TDBBrowserNode*>(iItem);
  if (fSettingText || !node || node->Data.NodeType != bnFolder || node->text() == node->Data.Caption) return;
  const QString oldCaption = node->Data.Caption;
  const QString name = node->text().trimmed();
  if (name.isEmpty() || !HasLevel(ulFolderManager)) {
    // A folder keeps its name rather than losing it to a blank.
    fSettingText = true;
    node->setText(oldCaption);
    fSettingText = false;
    return;
  }
  Renamed(node, oldCaption);
}

// Shows the trimmed name at once and sends it afterwards; if the request fails, the old caption is
// put back. Caption and text are set together each time, since a difference between them would
// count as another renaming.
void TDBBrowserTreeView::Renamed(TDBBrowserNode* iNode, const QString& iOldCaption) {
  const QString name = iNode->text().trimmed();
  iNode->Data.Caption = name;
  // setText raises itemChanged again; the flag makes the nested call of ItemChanged return at
  // once.
  fSettingText = true;
  iNode->setText(name);
  fSettingText = false;
  const QPersistentModelIndex index(iNode->index());
  const Ref<IPersistentObject> document = CreatePersistentObject();
  document->SetString(QStringLiteral("Name"), name);
  Request(
      [database = fDatabase, id = iNode->Data.id, document] {
        database->ProcessRequest(QStringLiteral("PUT"), QStringLiteral("/folders/") + id, {}, document, {});
      },
      {},
      [this, index, iOldCaption] {
        if (TDBBrowserNode* node = NodeOf(index)) {
          node->Data.Caption = iOldCaption;
          fSettingText = true;
          node->setText(iOldCaption);
          fSettingText = false;
        }
      });
}

// Dragging and dropping.

bool TDBBrowserTreeView::CanDropFolder(TDBBrowserNode* iDragged, TDBBrowserNode* iTarget) const {
  if (!iDragged || !iTarget || iDragged->Data.NodeType != bnFolder) return false;
  if (iTarget->Data.NodeType != bnFolderRoot && iTarget->Data.NodeType != bnFolder) return false;
  // Dropping a folder on itself or on its present parent would change nothing.
  if (iTarget == iDragged || iTarget == iDragged->parent()) return false;
  // Refuses a target inside the dragged folder, which would create a loop. With A containing B and
  // B containing C, dragging A onto C climbs from B to A and stops there.
  for (QStandardItem* above = iTarget->parent(); above; above = above->parent())
    if (above == iDragged) return false;
  return true;
}

bool TDBBrowserTreeView::CanDropItems(TDBBrowserNode* iTarget) const {
  // The item list shows what the focused node contains, so dropping its items back on that node is
  // refused.
  if (!iTarget || iTarget == FocusedNode()) return false;
  switch (iTarget->Data.NodeType) {
    case bnUnsorted:
    case bnFolder:
      return HasLevel(ulFolderManager);
    case bnItemType:
      return HasLevel(ulManager);
    default:
      return false;
  }
}

void TDBBrowserTreeView::DropFolder(TDBBrowserNode* iDragged, TDBBrowserNode* iTarget) {
  if (!CanDropFolder(iDragged, iTarget)) return;
  const Ref<IPersistentObject> document = CreatePersistentObject();
  document->SetString(QStringLiteral("Parent"), iTarget->Data.NodeType == bnFolderRoot ? QStringLiteral("root")
                                                                                      : iTarget->Data.id);
  // Both nodes may be moved or removed before the answer arrives, so they are looked up again from
  // these indexes.
  const QPersistentModelIndex dragged(iDragged->index());
  const QPersistentModelIndex target(iTarget->index());
  Request(
      [database = fDatabase, id = iDragged->Data.id, document] {
        database->ProcessRequest(QStringLiteral("PUT"), QStringLiteral("/folders/") + id, {}, document, {});
      },
      [this, dragged, target] {
        TDBBrowserNode* node = NodeOf(dragged);
        TDBBrowserNode* into = NodeOf(target);
        if (!node || !into) return;
        QStandardItem* from = node->parent() ? node->parent() : fModel->invisibleRootItem();
        into->Data.ExpectChildren = true;
        if (!isExpanded(into->index()) || !into->Fetched) {
          from->removeRow(node->row());
          return;
        }
        // Sorted by caption without regard to case, "Unsorted" staying last.
        int row = into->rowCount();
        // Finds the first child that belongs after the moved folder. Among "Ambient", "Jazz" and
        // "Unsorted", the folder "blues" lands at row 1 and "News" at row 2, before "Unsorted".
        // Without such a child the row count remains, which means the end.
        for (int i = 0; i < into->rowCount(); ++i) {
          const auto* child = dynamic_cast<TDBBrowserNode*>(into->child(i));
          if (child && child != node &&
              (child->Data.NodeType == bnUnsorted ||
               child->Data.Caption.compare(node->Data.Caption, Qt::CaseInsensitive) > 0)) {
            row = i;
            break;
          }
        }
        // The view forgets the expanded state of a row that is taken out, so it is noted here and
        // restored after the insertion. takeRow does not delete the items, so the folder keeps its
        // loaded subfolders.
        const bool wasExpanded = isExpanded(node->index());
        QList<QStandardItem*> taken = from->takeRow(node->row());
        if (from == into && row > node->row()) --row;
        into->insertRow(std::min(row, into->rowCount()), taken);
        if (wasExpanded) expand(taken.first()->index());
      });
}

// Chooses the request from the target and from what the item list currently shows. removeRows
// tells whether the items stop belonging to that list: moving from one folder to another removes
// them, while moving them from an artist's list into a folder does not, since the artist stays the
// same. iAdd matters for folder targets alone. An unsuitable target, none at all or a missing
// right raises an exception before anything is sent.
void TDBBrowserTreeView::DropItems(TDBBrowserNode* iTarget, const QStringList& iIDs, bool iAdd) {
  const int focusedType = FocusedNodeType();
  const TDBBrowserNodeType target = iTarget ? iTarget->Data.NodeType : bnNone;
  QString url;
  QString line;
  bool removeRows = false;
  if (target == bnFolder && HasLevel(ulFolderManager)) {
    url = QStringLiteral("/folders/") + iTarget->Data.id + QStringLiteral("/items");
    if (iAdd) {
      line = QStringLiteral("add");
    } else if (focusedType == bnFolder) {
      // Names the source, so that the request tells which folder the items are to leave.
      line = QStringLiteral("movefrom=") + FocusedFolder();
      removeRows = true;
    } else {
      line = QStringLiteral("move");
      removeRows = focusedType == bnUnsorted;
    }
  } else if (target == bnUnsorted && HasLevel(ulFolderManager)) {
    url = QStringLiteral("/items");
    line = QStringLiteral("deletefromallfolders");
    removeRows = focusedType == bnUnsorted || focusedType == bnFolder;
  } else if (target == bnItemType && HasLevel(ulManager)) {
    url = QStringLiteral("/items");
    line = QStringLiteral("settype=") +
           TEnum<TPlaylistItemType>::ToKey(TEnum<TPlaylistItemType>::FromOrd(iTarget->Data.id.toInt()));
    // Items given another type no longer fit a list filtered by type, unless that list shows the
    // very type they were dropped on.
    removeRows = focusedType == bnItemType && FocusedID() != iTarget->Data.id;
  } else {
    throw Exception(Translate("Invalid node type"));
  }
  Request(
      [database = fDatabase, url, line, document = ItemsDocument(iIDs)] {
        database->ProcessRequest(QStringLiteral("POST"), url, BrowserRequestLines({line}), document, {});
      },
      [this, removeRows, iIDs] {
        // Rows leave the list after the database has accepted the change, so a failed request
        // leaves them visible.
        if (removeRows && fItemTreeView) fItemTreeView->DeleteRowsOfIDs(iIDs);
      });
}

void TDBBrowserTreeView::startDrag(Qt::DropActions iActions) {
  TDBBrowserNode* node = FocusedNode();
  if (!node || node->Data.NodeType != bnFolder) return;
  // exec below does not return until the drag has ended, and the move and drop events of this view
  // arrive during that time. They read the dragged node from this field, not from the MIME data.
  fDraggedFolder = node;
  auto* drag = new QDrag(this);
  auto* data = new QMimeData;
  data->setData(kFolderDragMime, node->Data.id.toUtf8());
  drag->setMimeData(data);
  // Copy is preferred when offered, which agrees with the action that dragMoveEvent sets for
  // allowed targets.
  drag->exec(iActions & Qt::CopyAction ? Qt::CopyAction : iActions);
  fDraggedFolder = nullptr;
}

// Accepts drags from this tree and from its item list as a whole; whether a position is suitable
// is decided in dragMoveEvent.
void TDBBrowserTreeView::dragEnterEvent(QDragEnterEvent* iEvent) {
  if (iEvent->source() == this || (fItemTreeView && iEvent->source() == fItemTreeView))
    iEvent->acceptProposedAction();
  else
    TDBBaseBrowserTreeView::dragEnterEvent(iEvent);
}

void TDBBrowserTreeView::dragMoveEvent(QDragMoveEvent* iEvent) {
  // Outside the nodes this is null, which both checks below refuse.
  TDBBrowserNode* target = NodeOf(indexAt(iEvent->position().toPoint()));
  bool allowed;
  if (iEvent->source() == this)
    allowed = CanDropFolder(fDraggedFolder, target);
  else if (fItemTreeView && iEvent->source() == fItemTreeView)
    allowed = CanDropItems(target);
  else
    return TDBBaseBrowserTreeView::dragMoveEvent(iEvent);
  if (allowed) {
    iEvent->setDropAction(Qt::CopyAction);
    iEvent->accept();
  } else {
    iEvent->ignore();
  }
}

void TDBBrowserTreeView::dropEvent(QDropEvent* iEvent) {
  TDBBrowserNode* target = NodeOf(indexAt(iEvent->position().toPoint()));
  if (iEvent->source() == this) {
    DropFolder(fDraggedFolder, target);
  } else if (fItemTreeView && iEvent->source() == fItemTreeView) {
    try {
      // Holding Ctrl adds the items to the target folder instead of moving them there.
      DropItems(target, fItemTreeView->GetSelectedIDs(), iEvent->modifiers().testFlag(Qt::ControlModifier));
    } catch (const Exception& error) {
      LogFailure(error.Message());
    }
  } else {
    return TDBBaseBrowserTreeView::dropEvent(iEvent);
  }
  // The drop is done here; the views must not move rows themselves.
  iEvent->setDropAction(Qt::IgnoreAction);
  iEvent->accept();
}
