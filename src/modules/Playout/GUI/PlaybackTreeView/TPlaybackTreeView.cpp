/*
 * Shows a playlist as a tree of rows and keeps the rows in step with the playback control.
 * Messages from the playlist, its players, the GUI module and the remote controller arrive through
 * one queue; each marks rows or sets a pending flag, and the costly synchronisation runs once at
 * the end of a batch. A map from item IDs to rows lets a message find its row without a search.
 * What a row shows is derived from its item, metadata and player and cached in the row's record
 * until something invalidates it.
 */
#include "modules/Playout/GUI/PlaybackTreeView/TPlaybackTreeView.h"
#include "modules/Playout/GUI/PlaybackTreeView/PlaybackTreeMenu.h"

#include "modules/CoreGUI/ICoreGUIModule.h"

#include "modules/Playout/IPlaylistPlayerControl.h"
#include "modules/Playout/PlayoutCommands.h"

#include "Actions/IPlaybackControl.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Base/TClock.h"
#include "Classes/Base/TSimpleThread.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Objects/IObservable.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TMainThreadMessageQueue.h"
#include "Classes/Objects/TReadGuard.h"
#include "Classes/Objects/TUpdateGuard.h"
#include "Classes/Tools/TextTemplates.h"
#include "Playlist/IContainerLikePlaylistItem.h"
#include "Playlist/IRegionContainerPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/TPlaylistTemplateItem.h"

#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTimer>

#include <cassert>

namespace {

// Changed rows beyond this many are shown by laying out all rows once.
constexpr std::size_t kRowsToldOneByOne = 32;
// The item messages whose change bits ask for the row to be read again (0x10000: icon data).
constexpr std::uint32_t kItemReinitMask = 0x19400;
// A "PLAYLIST_CHANGE" with exactly this value only recalculated the start times.
constexpr std::uint32_t kStartTimesOnly = 8;
// Tested as a single bit, unlike kStartTimesOnly, which must equal the whole value: 9 holds both
// and still asks for a synchronisation.
constexpr std::uint32_t kStructureChanged = 1;

// The view paints every cell itself; rows are as tall as the view measures them.
class TPlaybackTreeDelegate : public QStyledItemDelegate {
public:
  // The view is the delegate's parent, so Qt deletes the delegate with it and the reference held
  // here doesn't outlive the view.
  explicit TPlaybackTreeDelegate(TPlaybackTreeView& iView) : QStyledItemDelegate(&iView), fView(iView) {}

  void paint(QPainter* ioPainter, const QStyleOptionViewItem& iOption, const QModelIndex& iIndex) const override {
    TListTreeNode* node = fView.Model().NodeOf(iIndex);
    if (!node) return;
    fView.PaintCell(*ioPainter, iOption.rect, iOption.state.testFlag(QStyle::State_Selected), *node,
                    iIndex.column());
  }
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& iIndex) const override {
    TListTreeNode* node = fView.Model().NodeOf(iIndex);
    return QSize(0, node ? fView.MeasureRow(*node) : 0);
  }

private:
  TPlaybackTreeView& fView;
};

// Items keep the model's own item kind and the other types are numbered after it: underrun rows
// get kItemKind + 2, region rows kItemKind + 3. No other type can thus be mistaken for an item
// when only the kind is read.
int KindOf(TPlaylistNodeType iType) {
  return iType == ntItem ? TListTreeNode::kItemKind : TListTreeNode::kItemKind + 1 + int(iType);
}

}  // namespace

TPlaybackTreeView::TPlaybackTreeView(QWidget* iOwner, const Ref<IPlaybackControl>& iPlaybackControl,
                                     const Ref<IInstanceData>& iInstance)
    : QTreeView(iOwner),
      fInstance(iInstance),
      fModel(std::make_unique<TListTreeModel>(static_cast<TListTreeModelClient&>(*this))),
      fPlaybackControl(iPlaybackControl) {
  fMessageQueue = std::make_unique<TMainThreadMessageQueue>(fInstance, false, QStringLiteral("TPlaybackTreeView"));
  fMessageQueue->SetHandlers({}, [this](const Ref<IBaseMessage>& iMessage, int, bool iIsLast) {
    DoProcessMessageEx(iMessage, iIsLast);
  });
  // Without region names the list stays empty and region rows show no title.
  if (const Ref<IStrings> regions = fInstance->GetEffectiveRegionNames(false))
    for (int i = 0; i < regions->GetCount(); ++i) fRegions.append(regions->GetItem(i));

  // Defaults. The mixdown and advertising modules are not part of the program: their entries stay
  // absent.
  fOptions = {plgoSaveConfirmation,   plgoColumnHeaders,    plgoExtended,         plgoBacktiming,
              plgoShowPosition,       plgoRampOverlay,      plgoCommentButtons,   plgoIcons,
              plgoPlayerColors,       plgoPlayerName,       plgoTruncateTime,     plgoScrollIntoView,
              plgoColorRibbon,        plgoItemColorsRibbon, plgoBreakDuration,    plgoUnderruns,
              plgoExpandContainers,   plgoAutoRecycle};
  fRTLTextOption = fInstance->GetOptions().Contains(goRTLText);
  fProgressBarColors = DefaultProgressBarColors();
  fOverlayFont = QFont(QStringLiteral("Arial"));
  fOverlayFont.setPointSize(144);
  fOverlayFont.setBold(true);
  fItemTypeColors.fill(clNone);
  fCoreGUIModule = GetModule<ICoreGUIModule>(fInstance, false);
  if (fCoreGUIModule) fItemTypeColors = fCoreGUIModule->GetItemTypeColors();
  fRampSeparator = fInstance->GetConfig()->ReadString(QStringLiteral("gui"), QStringLiteral("General"),
                                                      QStringLiteral("RampSeparator"), QStringLiteral("/"));
  // Covers are read beside the window; its work list is filled as rows ask for them.
  fAlbumArtWorkThread = std::make_unique<TSimpleThread>(false, QStringLiteral("AlbumArt Work Thread"),
                                                        [this] { AlbumArtWork(); });
  // The columns, options and skin must exist before rows are made. Observing begins before the
  // first synchronisation, so a change of the playlist in between still arrives as a message.
  CreateWnd();
  Observe(true);
  SyncTree();
}

TPlaybackTreeView::~TPlaybackTreeView() {
  // Needs the message queue, so it comes before the queue is released.
  Observe(false);
  // The worker posts to the queue: it ends first (woken from its wait).
  fAlbumArtWorkThread.reset();
  fMessageQueue.reset();
  fItemIDNodeMap.clear();
  // The model is a member and is destroyed before the QTreeView base, which must not be left
  // holding a pointer to it.
  setModel(nullptr);
}

void TPlaybackTreeView::CreateWnd() {
  // A second call does nothing; it would otherwise create another delegate and another timer.
  if (std::exchange(fInitialized, true)) return;
  setModel(fModel.get());
  setItemDelegate(new TPlaybackTreeDelegate(*this));
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  // Rows differ in height (comments, padding, progress bars); with uniform heights Qt would
  // measure one row and use its height for the rest.
  setUniformRowHeights(false);
  setAllColumnsShowFocus(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDefaultDropAction(Qt::MoveAction);
  setAutoScroll(true);
  // A negative delay turns off Qt's expanding of rows while something is dragged over them.
  setAutoExpandDelay(-1);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setExpandsOnDoubleClick(false);
  CreateDropTarget();
  BuildItemMenu();
  ReadAttributeColumns();
  CreateColumns();
  header()->setVisible(true);
  fUpdateTimer = new QTimer(this);
  // In milliseconds, so the overlay is refreshed up to 20 times a second.
  fUpdateTimer->setInterval(50);
  connect(fUpdateTimer, &QTimer::timeout, this, [this] { UpdateOverlay(); });
  fUpdateTimer->start();
  ReadSettings();
  // The options as read: the setter applies them and brings the rows into line.
  SetOptions(fOptions);
  LoadSkin({QStringLiteral("Playlist"), QStringLiteral("Playlist%1").arg(fPlaybackControl->GetIndex())});
}

// Begins or ends observing over the same walk, so that each object taken on by the constructor is
// let go by the destructor. The remote controller is the exception in form: it is given the
// queue's handle instead of being observed through the queue.
void TPlaybackTreeView::Observe(bool iOn) {
  const auto observe = [&](IObservable* iObject) {
    if (iOn)
      fMessageQueue->BeginObserve(iObject);
    else
      fMessageQueue->EndObserve(iObject);
  };
  observe(fPlaybackControl.Get());
  // The item type colours may change while the view shows.
  if (const Ref<IObservable> module = Supports<IObservable>(fCoreGUIModule)) observe(module.Get());
  for (int i = 0; i < fPlaybackControl->GetPlayerCount(); ++i) observe(fPlaybackControl->GetPlayer(i).Get());
  // The text commands come from the remote controller.
  if (const Ref<IRemoteController> controller = fInstance->GetRemoteController()) {
    if (iOn) {
      controller->AddObserver(fMessageQueue->GetHandle());
      controller->DeclareCommands(QStringLiteral("Playlist views"), PlaylistViewCommands());
    } else {
      controller->RemoveObserver(fMessageQueue->GetHandle());
    }
  }
}

// Rows --------------------------------------------------------------------------------------------

TListTreeNode* TPlaybackTreeView::InsertNode(TListTreeNode& ioParent, int iRow, TPlaylistNodeType iType) {
  TListTreeNode* node = fModel->InsertNode(ioParent, iRow);
  // The record must exist before its type can be written. Node type and kind are set together
  // because IsItemNode reads only the kind.
  NodeDataOfNewRow(*node).NodeType = iType;
  node->Kind = KindOf(iType);
  return node;
}

// Binds a row to its item and enters it in the map by which the message handlers find rows. iItem
// must be a playlist item, as its ID is read without a check. A second row bound to the same item
// takes over the map entry.
void TPlaybackTreeView::InitNodeWithListItem(TListTreeNode& ioNode, const Ref<IInterface>& iItem,
                                             const Ref<IInterface>& iMetadata) {
  const Ref<IPlaylistItemMetadata> metadata = Supports<IPlaylistItemMetadata>(iMetadata);
  assert(metadata && "a row is never bound to an item without its metadata");
  NodeDataOfNewRow(ioNode);
  InitItemNode(ioNode, Supports<IPlaylistItem>(iItem), metadata);
  fItemIDNodeMap[PlaylistNodeData(ioNode).Item->GetObjectID()] = &ioNode;
  NoteUnderrunRowToCheck(ioNode);
}

void TPlaybackTreeView::InitItemNode(TListTreeNode& ioNode, const Ref<IPlaylistItem>& iItem,
                                     const Ref<IPlaylistItemMetadata>& iMetadata) {
  TPlaylistNodeData& data = PlaylistNodeData(ioNode);
  data.NodeType = ntItem;
  ioNode.Kind = TListTreeNode::kItemKind;
  data.Item = iItem;
  data.Metadata = iMetadata;
  // fContentRows counts the rows that hold a container or regions. The old content is taken off
  // before the new is counted, so binding a row again keeps the total right: a container row that
  // becomes a file row lowers it by one.
  if (data.Content != pncNone) --fContentRows;
  data.Content = Supports<IContainerLikePlaylistItem>(iItem)      ? pncContainer
                 : Supports<IRegionContainerPlaylistItem>(iItem) ? pncRegions
                                                                 : pncNone;
  if (data.Content != pncNone) ++fContentRows;
  ioNode.Item = iItem;
  ioNode.Metadata = iMetadata;
  data.InPlayer = -1;
  data.FontValid.fill(false);
  ReinitNode(ioNode);
}

// Throws away what was derived from the item, for the row and everything under it, and reads the
// comment again. The values themselves are worked out later, when they are next asked for.
void TPlaybackTreeView::ReinitNode(TListTreeNode& ioNode) {
  TPlaylistNodeData& data = PlaylistNodeData(ioNode);
  data.CacheValid = false;
  if (data.NodeType == ntItem && data.Item) {
    data.CommentText = GetCommentText(data.Item);
    // The check state is set only when a comment appears or disappears. A comment the user has
    // opened or closed keeps its state while its text merely changes.
    if (!data.HasCommentButton && !data.CommentText.isEmpty()) {
      data.HasCommentButton = true;
      ioNode.Check = fOptions.Contains(plgoExpandComments) ? Qt::Checked : Qt::Unchecked;
    } else if (data.HasCommentButton && data.CommentText.isEmpty()) {
      data.HasCommentButton = false;
      ioNode.Check = Qt::Unchecked;
    }
  }
  data.InvalidateAppearance();
  data.IconCacheValid = false;
  // Rows further down take their state from the top row above them, so they are stale as soon as
  // it is.
  for (auto& child : ioNode.Children) ReinitNode(*child);
  RowChanged(ioNode, true);
}

void TPlaybackTreeView::ReinitAllNodes() {
  BeginRowChanges();
  // A row is read again with everything under it.
  for (auto& child : fModel->Root().Children)
    if (IsItemNode(*child)) ReinitNode(*child);
  EndRowChanges();
}

// Outside a batch the change is passed on at once. Within one it is only noted, so a row changed
// many times is handled once.
void TPlaybackTreeView::RowChanged(const TListTreeNode& iNode, bool iMeasure) {
  if (fRowChangeDepth == 0) {
    if (iMeasure)
      fModel->NodeChanged(&iNode);
    else
      RepaintNow(iNode);
    return;
  }
  // Once a row needs measuring, a later plain repaint doesn't take that back.
  bool& measure = fChangedRows[&iNode];
  measure = measure || iMeasure;
}

void TPlaybackTreeView::BeginRowChanges() {
  ++fRowChangeDepth;
}

void TPlaybackTreeView::EndRowChanges() {
  if (--fRowChangeDepth > 0) return;
  // Only the outermost call gets here. The set is emptied first, so the next batch starts with
  // none of these rows.
  const auto rows = std::exchange(fChangedRows, {});
  // The tree finds a row's place by adding up the heights of the rows above it: told of many
  // rows one by one it would walk the list for each. Past a few it lays out all rows once.
  if (rows.size() > kRowsToldOneByOne) {
    // Up to 32 rows are told one by one; from 33 on a single layout is scheduled, and only if at
    // least one of them may have changed its height.
    if (std::any_of(rows.begin(), rows.end(), [](const auto& iRow) { return iRow.second; }))
      scheduleDelayedItemsLayout();
    viewport()->update();
    return;
  }
  for (const auto& [node, measure] : rows) {
    if (measure)
      fModel->NodeChanged(node);
    else
      RepaintNow(*node);
  }
}

// The automatic text comes first and the item's own comment after a carriage return: "Auto" and
// "Note" give "Auto\rNote". Time fields hold the moment of this call and don't advance until the
// row is read again.
QString TPlaybackTreeView::GetCommentText(const Ref<IPlaylistItem>& iItem) {
  const QString comment = iItem->GetComment();
  if (fAutoCommentFormat.isEmpty()) return comment;
  TTemplateInputs inputs;
  inputs.Value = Clock().Now();
  QString text = ExpandTextTemplate(fAutoCommentFormat, fInstance, TemplateItemOf(iItem), inputs);
  if (!comment.isEmpty()) text += QLatin1Char('\r') + comment;
  return text;
}

void TPlaybackTreeView::SetMetadata(TListTreeNode& ioNode, const Ref<IInterface>& iMetadata) {
  TPlaylistNodeData& data = PlaylistNodeData(ioNode);
  // The same metadata object means nothing to do; changes inside it are reported by
  // PLAYLIST_METADATACHANGE instead.
  if (ioNode.Metadata.Get() == iMetadata.Get()) return;
  ioNode.Metadata = iMetadata;
  data.Metadata = Supports<IPlaylistItemMetadata>(iMetadata);
  data.CacheValid = false;
  NoteUnderrunRowToCheck(ioNode);
  RepaintNode(&ioNode);
}

// The row's kind follows its node type (InsertNode, InitItemNode) and is read without reaching
// into the row's record: a synchronisation asks this of every row several times.
bool TPlaybackTreeView::IsItemNode(const TListTreeNode& iNode) {
  return iNode.Kind == TListTreeNode::kItemKind;
}

bool TPlaybackTreeView::IsSorted() {
  return header()->isSortIndicatorShown() && header()->sortIndicatorSection() >= 0;
}

// Calls nest and must be paired with EndSync: a container's list is synchronised within that of
// its parent, and painting stays off until the outermost one ends.
void TPlaybackTreeView::BeginSync() {
  ++fUpdateDepth;
  setUpdatesEnabled(false);
}

void TPlaybackTreeView::EndSync() {
  // The underrun rows follow the items once the outermost synchronisation is through, not after
  // each container's list.
  if (fUpdateDepth == 1) UpdateChangedUnderrunRows();
  // Lowered only after the underrun rows are done, so those changes still happen with painting
  // switched off.
  if (--fUpdateDepth == 0) setUpdatesEnabled(true);
}

// Removes every raw pointer to the row from the change set, the underrun set and the item map, as
// each would otherwise dangle once the row is gone.
void TPlaybackTreeView::NodeFreed(TListTreeNode& ioNode) {
  fChangedRows.erase(&ioNode);
  fUnderrunRowsToCheck.erase(&ioNode);
  if (!ioNode.Extra) return;
  TPlaylistNodeData& data = PlaylistNodeData(ioNode);
  if (data.NodeType == ntItem && data.Content != pncNone) --fContentRows;
  if (data.NodeType == ntItem && data.Item) {
    const auto found = fItemIDNodeMap.find(data.Item->GetObjectID());
    // When an item has already been bound to another row, the map entry belongs to that row and
    // must stay.
    if (found != fItemIDNodeMap.end() && found->second == &ioNode) fItemIDNodeMap.erase(found);
  }
}

TPlaylistNodeData& TPlaybackTreeView::NodeDataOfNewRow(TListTreeNode& ioNode) {
  if (!ioNode.Extra) ioNode.Extra = std::make_unique<TPlaylistNodeData>();
  return PlaylistNodeData(ioNode);
}

TListTreeNode* TPlaybackTreeView::NodeOfItem(const Ref<IPlaylistItem>& iItem) const {
  if (!iItem) return nullptr;
  const auto found = fItemIDNodeMap.find(iItem->GetObjectID());
  return found == fItemIDNodeMap.end() ? nullptr : found->second;
}

// The list that holds the row's item: the playback control itself for a top row, the container's
// playlist or the region's content for a row below. Null, the root and region rows give no
// playlist; a parent that can hold no items raises an exception.
Ref<IPlaylist> TPlaybackTreeView::GetParentPlaylistOfNode(const TListTreeNode* iNode) {
  if (!iNode || iNode == &fModel->Root() || PlaylistNodeData(*iNode).NodeType == ntRegion) return {};
  const TListTreeNode* parent = iNode->Parent;
  if (parent == &fModel->Root()) return fPlaybackControl;
  const TPlaylistNodeData& parentData = PlaylistNodeData(*parent);
  if (parentData.NodeType == ntItem)
    if (const Ref<IContainerLikePlaylistItem> container = Supports<IContainerLikePlaylistItem>(parentData.Item))
      return container->GetPlaylist();
  if (parentData.NodeType == ntRegion)
    if (const Ref<IRegionContainerPlaylistItem> regions = Supports<IRegionContainerPlaylistItem>(parentData.Item))
      return regions->GetContent(std::uint8_t(parentData.ExtData));
  throw Exception(QStringLiteral("Invalid parent."));
}

// Deletes the selected items from the playlist of the first selected row and returns them with
// their metadata in a new playlist. With nothing selected the result is an empty playlist, not
// null.
Ref<IPlaylist> TPlaybackTreeView::DeleteSelectedItems() {
  const Ref<IPlaylist> deleted = CreatePlaylist(fInstance);
  Ref<IPlaylist> list;
  std::vector<Ref<IPlaylistItem>> items;
  for (const TListTreeNode* node : SelectedItemNodes()) {
    if (!list) list = GetParentPlaylistOfNode(node);
    // The items are collected with references of their own before anything is deleted, because
    // rows may vanish as the list changes.
    items.push_back(PlaylistNodeData(*node).Item);
  }
  if (!list) return deleted;
  TUpdateGuard guard(*list);
  for (const Ref<IPlaylistItem>& item : items) {
    // Looked up anew for each item, as every deletion moves the later ones up: of items at 2 and
    // 3, the second is at 2 once the first is gone. Items the list doesn't hold are passed over.
    const int index = list->IndexOf(item);
    if (index < 0) continue;
    // Fetched before the deletion, after which this index stands for another item.
    const Ref<IPlaylistItemMetadata> metadata = list->GetMetadata(index);
    if (list->Delete(index)) deleted->AddWithMetadata(item, metadata);
  }
  return deleted;
}

// Top rows are level 0, a container's items level 1, and the items in a region of a top-level
// region container level 2.
int TPlaybackTreeView::TreeLevel(const TListTreeNode& iNode) const {
  int level = 0;
  for (const TListTreeNode* parent = iNode.Parent; parent && parent != &fModel->Root(); parent = parent->Parent)
    ++level;
  return level;
}

// The derived state ------------------------------------------------------------------------------

void TPlaybackTreeView::UpdateNodeCache(TListTreeNode& ioNode) {
  TPlaylistNodeData& data = PlaylistNodeData(ioNode);
  if (data.CacheValid) return;
  bool valid = true;
  if (data.NodeType == ntItem && ioNode.Parent == &fModel->Root()) {
    // Held over all the questions below, so that position, player and state belong to the same
    // moment of the playlist.
    TReadGuard guard(*fPlaybackControl);
    if (fPlaybackControl->IndexOf(data.Item) < 0) {
      // Gone from the playlist (a message is on its way): asked again at the next paint.
      data.State = psEmpty;
      data.InPlayer = -1;
      valid = false;
    } else {
      data.InPlayer = fPlaybackControl->GetPlayerOfItem(data.Item);
      const TPlaylistItemState itemState = data.Metadata->GetState();
      // Played and skipped come first and hide the player's state. Without a player an error
      // outranks an overflow.
      if (itemState == pisPlayed) {
        data.State = psPlayed;
      } else if (itemState == pisSkipped) {
        data.State = psSkipped;
      } else if (data.InPlayer < 0) {
        const TPlaylistItemStatusFlags flags = data.Metadata->GetStatusFlags();
        if (flags.Contains(pisfError) || flags.Contains(pisfPrebufferError) ||
            data.Item->GetOptions().Contains(pioErrorCheckError))
          data.State = psError;
        else if (flags.Contains(pisfOverflow))
          data.State = psOverflow;
        else
          data.State = psEmpty;
      } else {
        const Ref<IPlaylistPlayerControl> player = fPlaybackControl->GetPlayer(data.InPlayer);
        data.State = player->GetState();
        // Each later test overrides the one before: a next player in PFL is shown as PFL.
        if (player->GetIsNext()) data.State = psNext;
        if (player->GetPFL()) data.State = psPFL;
      }
    }
  } else if (data.NodeType != ntUnderrun) {
    // Nested rows have no player state of their own. They follow the top row above them when it is
    // played or skipped and count as empty otherwise.
    const TListTreeNode* top = &ioNode;
    while (top->Parent && top->Parent != &fModel->Root()) top = top->Parent;
    const TPlaylistNodeData& topData = PlaylistNodeData(*top);
    const TPlaylistItemState itemState = topData.Metadata ? topData.Metadata->GetState() : pisNormal;
    data.State = itemState == pisPlayed ? psPlayed : itemState == pisSkipped ? psSkipped : psEmpty;
  }
  // Colours, fonts, paddings and height may depend on the state through the skin's conditions, so
  // they go with the old state.
  data.InvalidateAppearance();
  data.CacheValid = valid;
}

// The focused row's position in the playlist, or -1 for no focus, an underrun or region row, or an
// item inside a container. FocusedItem, in contrast, also returns nested items.
int TPlaybackTreeView::FocusedIndex() {
  const TListTreeNode* node = fModel->NodeOf(currentIndex());
  if (!node || node->Parent != &fModel->Root() || !IsItemNode(*node)) return -1;
  return fPlaybackControl->IndexOf(PlaylistNodeData(*node).Item);
}

Ref<IPlaylistItem> TPlaybackTreeView::FocusedItem() {
  const TListTreeNode* node = fModel->NodeOf(currentIndex());
  return node && IsItemNode(*node) ? PlaylistNodeData(*node).Item : Ref<IPlaylistItem>();
}

Ref<IPlaylistItemMetadata> TPlaybackTreeView::FocusedMetadata() {
  const TListTreeNode* node = fModel->NodeOf(currentIndex());
  return node && IsItemNode(*node) ? PlaylistNodeData(*node).Metadata : Ref<IPlaylistItemMetadata>();
}

// Model client ------------------------------------------------------------------------------------

QVariant TPlaybackTreeView::NodeData(const TListTreeNode& iNode, int iColumn, int iRole) {
  if (iRole != Qt::DisplayRole || !iNode.Extra) return {};
  // Accessibility and tests read the row's texts; the painter draws them itself.
  const TPlaylistNodeData& data = PlaylistNodeData(iNode);
  // Region numbers start at 1 and the names at 0, so region 1 reads fRegions[0]. A number without
  // a name gives no text.
  if (data.NodeType == ntRegion)
    return iColumn == pcTitle && data.ExtData >= 1 && data.ExtData <= fRegions.size() ? fRegions[data.ExtData - 1]
                                                                                      : QVariant();
  if (data.NodeType == ntUnderrun) return iColumn == pcTitle ? QStringLiteral("Underrun") : QVariant();
  if (iColumn == pcTitle && data.Item) return data.Item->GetTitle();
  return {};
}

Qt::ItemFlags TPlaybackTreeView::NodeFlags(const TListTreeNode& iNode, int) {
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
  // Underrun and region rows can take a drop but can't be dragged, as they are no items of the
  // playlist themselves.
  if (IsItemNode(iNode)) flags |= Qt::ItemIsDragEnabled;
  return flags;
}

// Messages ----------------------------------------------------------------------------------------

void TPlaybackTreeView::DoProcessMessageEx(const Ref<IBaseMessage>& iMessage, bool iIsLast) {
  // The first message of a batch opens the collecting of row changes and the one flagged as last
  // closes it, so the two calls stay paired.
  if (fBatchOpen == false) {
    fBatchOpen = true;
    BeginRowChanges();
  }
  ProcessMessage(*iMessage);
  if (!iIsLast) return;
  fBatchOpen = false;
  EndRowChanges();
  // The costly work once per batch: a list that changed thousands of items sends as many messages.
  if (std::exchange(fSyncPending, false)) {
    // A synchronisation replaces the separate underrun pass, which the outermost EndSync runs
    // anyway.
    fUnderrunsPending = false;
    SyncTree();
  } else if (std::exchange(fUnderrunsPending, false)) {
    UpdateChangedUnderrunRows();
  }
}

void TPlaybackTreeView::ProcessMessage(const IBaseMessage& iMessage) {
  const QString type = iMessage.GetMessageType();
  // A value the message doesn't carry reads as an invalid QVariant, which converts to 0 or an
  // empty text.
  const auto datum = [&](int iIndex) { return iIndex < iMessage.GetDataCount() ? iMessage.GetData(iIndex) : QVariant(); };
  if (type == QLatin1String("PLAYLIST_CHANGE")) {
    const std::uint32_t bits = datum(0).toUInt();
    // Checked before the early return below, because new start times alone can make an underrun
    // appear or go.
    if (NoteUnderrunChanges(iMessage)) fUnderrunsPending = true;
    if (bits == kStartTimesOnly) return RepaintColumn(pcTime);
    if ((bits & kStructureChanged) != 0) fSyncPending = true;
    RepaintColumn(pcTime);
    UpdateOverlay();
  } else if (type == QLatin1String("PLAYERCONTROL_CHANGE")) {
    const int playerIndex = datum(2).toInt();
    if (datum(0).toInt() != int(ptErrorCheck) && playerIndex >= 0 && playerIndex < fPlaybackControl->GetPlayerCount()) {
      const Ref<IPlaylistItem> current = fPlaybackControl->GetPlayer(playerIndex)->GetItem();
      for (auto& child : fModel->Root().Children) {
        const TPlaylistNodeData& data = PlaylistNodeData(*child);
        // Catches both rows concerned: the one that was cached as being in this player and the one
        // whose item the player holds now.
        if (data.NodeType == ntItem && (data.InPlayer == playerIndex || (current && data.Item.Get() == current.Get())))
          ReinitNode(*child);
      }
    }
  } else if (type == QLatin1String("PLAYERCONTROL_START")) {
    if (!fOptions.Contains(plgoScrollIntoView)) return;
    for (int i = 0; i < fPlaybackControl->GetPlayerCount(); ++i) {
      const Ref<IPlaylistPlayerControl> player = fPlaybackControl->GetPlayer(i);
      if (player->GetObjectID() != iMessage.GetSender()) continue;
      if (const TListTreeNode* node = NodeOfItem(player->GetItem()))
        scrollTo(fModel->IndexOf(node), QAbstractItemView::PositionAtCenter);
    }
    UpdateOverlay();
  } else if (type == QLatin1String("PLAYLIST_ITEMCHANGE")) {
    // IDs without a row are ignored; the item may not have been synchronised yet or may already be
    // gone.
    const auto found = fItemIDNodeMap.find(datum(0).toLongLong());
    if (found != fItemIDNodeMap.end()) {
      TListTreeNode* node = found->second;
      // Any one bit of the mask is enough: 0x400 has the row read again, while 0x1 only repaints
      // it.
      if ((datum(1).toUInt() & kItemReinitMask) != 0) ReinitNode(*node);
      RepaintNode(node);
      // The change may lie in the container's own list, whose rows only a synchronisation adds or
      // removes.
      if (PlaylistNodeData(*node).Content != pncNone) fSyncPending = true;
    }
  } else if (type == QLatin1String("PLAYLIST_METADATACHANGE")) {
    const auto found = fItemIDNodeMap.find(datum(0).toLongLong());
    if (found != fItemIDNodeMap.end()) {
      ReinitNode(*found->second);
      NoteUnderrunRowToCheck(*found->second);
      fUnderrunsPending = true;
    }
  } else if (type == QLatin1String("CHANGE")) {
    // "CHANGE" is a general message type, so the sender is compared before the bits are read as
    // those of the GUI module.
    if (fCoreGUIModule && iMessage.GetSender() == Supports<IObservable>(fCoreGUIModule)->GetObjectID() &&
        (datum(0).toUInt() & ICoreGUIModule::kItemTypeColorsChanged) != 0)
      ItemTypeColorsChanged();
  } else if (type == QLatin1String("ALBUMART_WORKDONE")) {
    UpdateArtwork();
  } else if (type == QLatin1String("EXECUTE")) {
    ExecuteCommand(datum(0).toString());
  }
}

void TPlaybackTreeView::RepaintNode(const TListTreeNode* iNode) {
  // Within a synchronisation the whole view is repainted at its end.
  if (!iNode || iNode == &fModel->Root() || fUpdateDepth > 0) return;
  RowChanged(*iNode, false);
}

void TPlaybackTreeView::RepaintNow(const TListTreeNode& iNode) {
  const QModelIndex first = fModel->IndexOf(&iNode, 0);
  // The height comes from the first column's cell and the width from the viewport, so the whole
  // row is repainted. For a row under a collapsed parent the rectangle is empty and nothing is
  // painted.
  viewport()->update(QRect(0, visualRect(first).top(), viewport()->width(), visualRect(first).height()));
}

void TPlaybackTreeView::RepaintCell(const TListTreeNode* iNode, int iColumn) {
  if (iNode) update(fModel->IndexOf(iNode, iColumn));
}

void TPlaybackTreeView::RepaintColumn(int iColumn) {
  viewport()->update(QRect(columnViewportPosition(iColumn), 0, columnWidth(iColumn), viewport()->height()));
}

// Visits a row before the rows under it and goes through region rows without visiting them, so
// their items are reached too. iVisit must not add or remove rows, since the loops run directly
// over the lists of children.
void TPlaybackTreeView::ForAllItemNodes(const std::function<void(TListTreeNode&)>& iVisit) {
  const std::function<void(TListTreeNode&)> walk = [&](TListTreeNode& ioParent) {
    for (auto& child : ioParent.Children) {
      if (IsItemNode(*child)) iVisit(*child);
      walk(*child);
    }
  };
  walk(fModel->Root());
}
