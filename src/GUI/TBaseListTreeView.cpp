/*
 * Shows one list as rows and keeps them in step with it through a message queue. Changes go to the
 * list, its change messages arrive at DoProcessMessageEx, and SyncWithList then brings the model's
 * nodes in line with a snapshot of the list. The model asks the view back for cell text, flags and
 * comparisons. Selection, deletion and insertion points are worked out from nodes but expressed as
 * items and indexes of the list, since sorted rows need not stand in list order.
 */
#include "GUI/TBaseListTreeView.h"

#include "GUI/MessageDialogs.h"

#include "Classes/Base/NaturalCompare.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Lists/IBaseList.h"
#include "Classes/Objects/IObservable.h"
#include "Classes/Objects/TMainThreadMessageQueue.h"
#include "Classes/Objects/TReadGuard.h"
#include "Classes/Objects/TUpdateGuard.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>

// The model gets the view as its client and the queue gets handlers that capture the view, so
// neither may be used after the view is gone. The selection model exists only once setModel has
// run, which is why its signal is connected late. The closing PopupMenuPopup call needs fMIDelete
// and gives Delete its state for the still empty view.
TBaseListTreeView::TBaseListTreeView(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : QTreeView(iOwner),
      fInstance(iInstance),
      fModel(std::make_unique<TListTreeModel>(static_cast<TListTreeModelClient&>(*this))),
      fMessageQueue(
          std::make_unique<TMainThreadMessageQueue>(iInstance, false, QStringLiteral("TBaseListTreeView"))),
      fListChangeMessage(QStringLiteral("LIST_CHANGE")) {
  fMessageQueue->SetHandlers([this](const Ref<IBaseMessage>& iMessage) { DoProcessMessage(iMessage); },
                             [this](const Ref<IBaseMessage>& iMessage, int iRemaining, bool iIsLast) {
                               DoProcessMessageEx(iMessage, iRemaining, iIsLast);
                             });
  setModel(fModel.get());
  // The node index holds plain node pointers, so inserted or removed rows and a model reset must
  // make it invalid before the next lookup.
  for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
    connect(fModel.get(), signal, this, [this] { fNodeIndexValid = false; });
  connect(fModel.get(), &QAbstractItemModel::modelReset, this, [this] { fNodeIndexValid = false; });
  // A flat list of whole rows.
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setAutoScroll(true);
  setDropIndicatorShown(true);
  header()->setVisible(true);
  header()->setSectionsClickable(true);
  header()->setSortIndicatorShown(false);
  // Section -1 means that no column is chosen; IsSorted then answers false even with automatic
  // sorting on.
  header()->setSortIndicator(-1, Qt::AscendingOrder);
  connect(header(), &QHeaderView::sectionClicked, this, [this](int iColumn) { HeaderClicked(iColumn); });

  fPopupMenu = new QMenu(this);
  connect(fPopupMenu, &QMenu::aboutToShow, this, [this] { PopupMenuPopup(); });
  fMIDelete = AddMenuAction(Translate("Delete"), QKeySequence::Delete, nullptr,
                            [this] { DeleteSelectedWithConfirmation(); });
  // The Delete shortcut works without opening the menu, so its enabled state has to follow each
  // selection change, not just aboutToShow.
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { PopupMenuPopup(); });
  PopupMenuPopup();
}

// The order matters: SetList still needs the queue to stop observing, and the view must let go of
// the model before the member that owns it is destroyed. Virtual calls made from here reach this
// class's versions, not those of a derived view.
TBaseListTreeView::~TBaseListTreeView() {
  SetList(nullptr);
  fMessageQueue.reset();
  setModel(nullptr);
}

// The action is added both to the menu and to the view itself: the menu shows it, while the view's
// own copy of the entry makes the shortcut work with the menu closed. The view is the action's
// parent and so deletes it.
QAction* TBaseListTreeView::AddMenuAction(const QString& iCaption, const QKeySequence& iShortcut,
                                          QAction* iBefore, std::function<void()> iOnTrigger) {
  auto* action = new QAction(iCaption, this);
  action->setShortcut(iShortcut);
  action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(action, &QAction::triggered, this, [iOnTrigger] { iOnTrigger(); });
  fPopupMenu->insertAction(iBefore, action);
  addAction(action);
  return action;
}

void TBaseListTreeView::contextMenuEvent(QContextMenuEvent* iEvent) {
  fPopupMenu->popup(iEvent->globalPos());
}

void TBaseListTreeView::PopupMenuPopup() {
  fMIDelete->setVisible(!fReadOnly);
  fMIDelete->setEnabled(!fReadOnly && !SelectedNodes().empty());
}

void TBaseListTreeView::SetReadOnly(bool iValue) {
  fReadOnly = iValue;
  PopupMenuPopup();
}

// Observation of the old list must end before DoSetList replaces fList. Observing the new list
// starts before its first synchronisation, so a change made in between still leads to a message
// and a later synchronisation. Painting is off meanwhile, which keeps the emptied view from
// showing.
void TBaseListTreeView::SetList(const Ref<IBaseList>& iList) {
  setUpdatesEnabled(false);
  if (fList) fMessageQueue->EndObserve(fList.Get());
  fModel->Clear();
  // A change noted for the old list must not trigger a synchronisation of the new one.
  fSyncPending = false;
  DoSetList(iList);
  // The test is on fList, not iList, because an overridden DoSetList decides what is stored.
  if (fList) {
    fMessageQueue->BeginObserve(fList.Get());
    SyncWithList();
  }
  setUpdatesEnabled(true);
  PopupMenuPopup();
}

void TBaseListTreeView::DoProcessMessage(const Ref<IBaseMessage>&) {}

// The flag outlives the single message, so the last message of a batch need not be a list change
// itself. With three queued messages of which only the first is a change, the first sets the flag
// and the third synchronises once.
void TBaseListTreeView::DoProcessMessageEx(const Ref<IBaseMessage>& iMessage, int, bool iIsLast) {
  if (iMessage->GetMessageType() == fListChangeMessage) fSyncPending = true;
  if (iIsLast && fSyncPending) {
    fSyncPending = false;
    SyncWithList();
  }
}

void TBaseListTreeView::SyncWithList() {
  if (!fList) return;
  SyncListTreeNodes(*this, *this, *fModel, fModel->Root(), TakeListSnapshot(*fList));
}

// Synchronised rows are sorted again here by the column and direction that HeaderClicked left in
// the header. The menu is refreshed because the selected rows may have gone.
void TBaseListTreeView::EndSync() {
  if (IsSorted()) fModel->sort(header()->sortIndicatorSection(), header()->sortIndicatorOrder());
  PopupMenuPopup();
}

// The kind must be set along with the item: SelectedNodes and GetNodeOfListItem pass over nodes of
// another kind.
void TBaseListTreeView::InitNodeWithListItem(TListTreeNode& ioNode, const Ref<IInterface>& iItem,
                                             const Ref<IInterface>& iMetadata) {
  ioNode.Kind = TListTreeNode::kItemKind;
  ioNode.Item = iItem;
  ioNode.Metadata = iMetadata;
}

bool TBaseListTreeView::IsSorted() {
  return fAutoSort && header()->sortIndicatorSection() >= 0;
}

// A new column starts ascending and a repeated click turns the order round: clicking column 2
// three times gives ascending, descending, ascending. The choice is kept in the header, where
// EndSync finds it; the sort here happens even when automatic sorting is off.
void TBaseListTreeView::HeaderClicked(int iColumn) {
  QHeaderView& columns = *header();
  const bool sameColumn = columns.sortIndicatorSection() == iColumn;
  const Qt::SortOrder order = sameColumn && columns.sortIndicatorOrder() == Qt::AscendingOrder
                                  ? Qt::DescendingOrder
                                  : Qt::AscendingOrder;
  columns.setSortIndicator(iColumn, order);
  fModel->sort(iColumn, order);
}

QString TBaseListTreeView::GetCellText(const TListTreeNode& iNode, int iColumn) {
  return OnGetText && iNode.Item ? OnGetText(iNode.Item, iColumn) : QString();
}

QVariant TBaseListTreeView::NodeData(const TListTreeNode& iNode, int iColumn, int iRole) {
  if (iRole == Qt::DisplayRole) return GetCellText(iNode, iColumn);
  return {};
}

Qt::ItemFlags TBaseListTreeView::NodeFlags(const TListTreeNode&, int) {
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

// Compares the text the cells show, so overriding GetCellText changes the sort order as well.
// Natural order puts "Item 2" before "Item 10".
int TBaseListTreeView::CompareNodes(const TListTreeNode& iFirst, const TListTreeNode& iSecond, int iColumn) {
  return CompareTextNatural(GetCellText(iFirst, iColumn), GetCellText(iSecond, iColumn), false);
}

TListTreeNode* TBaseListTreeView::FocusedNode() const {
  return fModel->NodeOf(currentIndex());
}

// Walks the rows instead of asking for the selected indexes, which yields row order whatever order
// the user selected in; the cost grows with the number of rows.
std::vector<TListTreeNode*> TBaseListTreeView::SelectedNodes() const {
  std::vector<TListTreeNode*> nodes;
  const QModelIndex root;
  for (const auto& child : fModel->Root().Children)
    if (child->Kind == TListTreeNode::kItemKind && selectionModel()->isRowSelected(child->Row(), root))
      nodes.push_back(child.get());
  return nodes;
}

Ref<IBaseList> TBaseListTreeView::GetSelection() {
  if (!fList) throw Exception(Translate("GetSelection: List is nil"));
  const Ref<IBaseList> result = fList->CreateEmpty();
  for (const TListTreeNode* node : SelectedNodes()) result->AddWithMetadata(node->Item, node->Metadata);
  return result;
}

// The selection is copied before anything is removed, since the rows may change afterwards.
// GetSelection raises when there is no list, so fList is set from there on.
Ref<IBaseList> TBaseListTreeView::DeleteSelected() {
  const Ref<IBaseList> selection = GetSelection();
  const Ref<IBaseList> result = fList->CreateEmpty();
  if (selection->GetCount() == 0) return result;
  Ref<IBaseList> list;
  // Takes the first list that any selected node names; the base class answers with the shown list.
  for (const TListTreeNode* node : SelectedNodes())
    if ((list = GetListOfNode(*node))) break;
  if (!list) return result;
  TUpdateGuard guard(*list);
  for (int i = 0; i < selection->GetCount(); ++i) {
    const Ref<IInterface> item = selection->GetListItem(i);
    // The index is looked up anew for each item because deletions shift the rest: with A, B and C
    // at 0, 1 and 2, removing A moves C to 1. Items no longer in the list, or refused by Delete,
    // stay out of the result.
    const int index = list->IndexOf(item);
    if (index >= 0 && list->Delete(index)) result->AddWithMetadata(item, selection->GetListItemMetadata(i));
  }
  return result;
}

void TBaseListTreeView::DeleteSelectedWithConfirmation() {
  // Without a list GetSelection would raise, so the action ends quietly here, before any question
  // is asked.
  if (fReadOnly || !fList) return;
  if (fDeleteConfirmation && !ConfirmYesNo(Translate("Remove selected items?"))) return;
  DeleteSelected();
}

// Starting from the count makes it the answer when nothing is found: in a list of 6, items at 4
// and 2 give 2, and unknown items give 6.
int TBaseListTreeView::GetMinIndex(const Ref<IBaseList>& iItems) {
  if (!fList) return -1;
  int result = fList->GetCount();
  for (int i = 0; i < iItems->GetCount(); ++i)
    if (const int index = fList->IndexOf(iItems->GetListItem(i)); index >= 0 && index < result)
      result = index;
  return result;
}

TListTreeNode* TBaseListTreeView::GetNodeOfListItem(const Ref<IInterface>& iItem) {
  if (!fNodeIndexValid) {
    fNodeIndex.clear();
    fNodeIndex.reserve(qsizetype(fModel->Root().Children.size()));
    for (const auto& child : fModel->Root().Children)
      // An item listed twice answers with its first row.
      if (child->Kind == TListTreeNode::kItemKind) {
        const void* identity = ObjectIdentity(child->Item.Get());
        if (!fNodeIndex.contains(identity)) fNodeIndex.insert(identity, child.get());
      }
    fNodeIndexValid = true;
  }
  // A missing item yields the hash's default value, a null pointer. Lookup and filling must both
  // go through ObjectIdentity for the keys to match.
  return fNodeIndex.value(ObjectIdentity(iItem.Get()));
}

Ref<IInterface> TBaseListTreeView::FocusedListItem() {
  const TListTreeNode* node = FocusedNode();
  return node ? node->Item : nullptr;
}

bool TBaseListTreeView::GetInsertionPoint(TListTreeNode* iNode, TDropMode iMode, TListTreeNode*& oListNode,
                                          int& oIndex, Ref<IBaseList>& oList) {
  oList = fList;
  oListNode = nullptr;
  if (!fList) return false;
  const int found = iNode && iNode->Item ? fList->IndexOf(iNode->Item) : -1;
  // Below a row means after its item; without one the items go to the end, never past it.
  oIndex = found >= 0 ? found + (iMode == dmBelow ? 1 : 0) : fList->GetCount();
  return true;
}

// Inserts in front of the focused row: with its item at index 2 the answer is 2, and without a
// focused row it is the end of the list.
bool TBaseListTreeView::GetCurrentInsertionPoint(Ref<IBaseList>& oList, int& oIndex,
                                                 TListTreeNode*& oListNode) {
  return GetInsertionPoint(FocusedNode(), dmAbove, oListNode, oIndex, oList);
}
