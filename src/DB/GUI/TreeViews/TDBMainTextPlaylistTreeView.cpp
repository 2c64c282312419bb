/*
 * Extends the text playlist view with one column per cue point kind and one per standard
 * attribute, and with menu entries that open the mix editor, build containers and change item
 * states. The constructor lays out the columns first and then puts its entries ahead of the
 * inherited ones; their visibility is worked out again at each opening of the menu. State changes
 * go through SetStates, and new containers through InsertAtSelection. Columns run in the order
 * base, markers, attributes, and the column setup, cell text and sorting must agree on it.
 */
#include "DB/GUI/TreeViews/TDBMainTextPlaylistTreeView.h"

#include "GUI/TListTreeModel.h"

#include "GUI/ColumnState.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IStandardAttribute.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Objects/TUpdateGuard.h"
#include "Playlist/IContainerPlaylistItem.h"
#include "Playlist/IHookContainerPlaylistItems.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/IPlaylistItemMetadata.h"
#include "Playlist/PlaylistFactory.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QSignalBlocker>

#include <algorithm>

namespace {

// Cue point kind k sits in column kFirstMarkerColumn + k, so the width of this range is also the
// number of kinds listed.
constexpr int kMarkerColumnCount =
    TDBMainTextPlaylistTreeView::kFirstAttributeColumn - TDBMainTextPlaylistTreeView::kFirstMarkerColumn;

// The result 0 covers a missing item and one that cannot be cued as well as a position of zero.
// Callers cannot tell these apart: all show as blank and sort as equal.
TTimeValue CuePositionOf(const Ref<IPlaylistItem>& iItem, int iKind) {
  return iItem && iItem->IsCueable() ? iItem->GetCuePosition(TCuePositionType(iKind)) : 0;
}

}  // namespace

TDBMainTextPlaylistTreeView::TDBMainTextPlaylistTreeView(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                                         const QString& iColumnConfigSection,
                                                         const Ref<IDBConnection>& iDatabase)
    : TDBTextPlaylistTreeView(iOwner, iInstance, iColumnConfigSection, iDatabase) {
  CreateColumns(iColumnConfigSection);

  // The entries and separators below are all given this same action as their place, so they come
  // out in the order of the code. In an empty menu it is null, and insertSeparator then appends.
  QAction* first = PopupMenu().actions().value(0);
  const auto entry = [&](const QString& iCaption, std::function<void()> iDo) {
    return AddMenuAction(iCaption, {}, first, std::move(iDo));
  };
  const auto separator = [&] { PopupMenu().insertSeparator(first); };
  // The item lists are fetched when the entry is clicked, not here, so they follow the focus at
  // that time.
  fMIMixEditorThisAndPrevious =
      entry(Translate("Mix Editor (this and previous)"), [this] { OpenMixEditor(GetFocusedAndPrevious(), true); });
  fMIMixEditorSelection = entry(Translate("Mix Editor (selection)"),
                                [this] { OpenMixEditor(Supports<IPlaylist>(GetSelection()), false); });
  fMIMixEditorThisAndNext =
      entry(Translate("Mix Editor (this and next)"), [this] { OpenMixEditor(GetFocusedAndNext(), true); });
  separator();
  fMIContainer = entry(Translate("Create Container"), [this] { CreateContainer(); });
  fMIHookContainer = entry(Translate("Create Hook Container"), [this] { CreateHookContainer(); });
  separator();
  fMISkip = entry(Translate("Skip"), [this] { SkipSelected(); });
  fMISkipToHere = entry(Translate("Skip to here"), [this] { SkipToHere(); });
  fMIRecycle = entry(Translate("Recycle"), [this] { RecycleSelected(); });
  separator();
  fMIAutoFloat = entry(Translate("Auto Float"), [this] {
    // The view can be without a playlist, so this is tested at each click.
    if (Playlist()) Playlist()->BalanceFixTimes();
  });
  separator();
}

TDBMainTextPlaylistTreeView::~TDBMainTextPlaylistTreeView() = default;

void TDBMainTextPlaylistTreeView::CreateColumns(const QString& iColumnConfigSection) {
  fAttributes = GetMergedAttributeList(Instance());
  QStringList captions;
  std::vector<int> widths;
  std::vector<bool> hidden;
  for (int column = 0; column < tcCount; ++column) {
    // SetColumns below takes the complete caption list, so the inherited captions are read back
    // from the model first. captions, widths and hidden grow together and must stay the same
    // length.
    captions << Model().headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    // A hidden section tells its width only once shown again; the default columns follow below.
    header()->showSection(column);
    widths.push_back(header()->sectionSize(column));
    hidden.push_back(false);
  }
  for (int kind = 0; kind < kMarkerColumnCount; ++kind) {
    captions << TEnum<TCuePositionType>::ToCaption(TCuePositionType(kind));
    widths.push_back(40);
    hidden.push_back(true);
  }
  // Without an attribute list there are simply no attribute columns, which is why
  // AttributeCellText can use the list untested.
  const int attributeCount = fAttributes ? fAttributes->GetCount() : 0;
  for (int index = 0; index < attributeCount; ++index) {
    captions << fAttributes->GetItem(index)->GetName();
    widths.push_back(120);
    hidden.push_back(false);
  }
  // The sections must exist before they can be sized or hidden, so the collected widths and flags
  // are applied after this call.
  Model().SetColumns(captions);
  for (int column = 0; column < int(captions.size()); ++column) {
    header()->resizeSection(column, widths[std::size_t(column)]);
    header()->setSectionHidden(column, hidden[std::size_t(column)]);
  }
  // The loop above left the inherited columns visible; the default mask now chooses among them.
  // The stored layout is loaded afterwards so that it is applied on top of these defaults.
  UseColumns(GetDefaultColumns());
  // The base view read the stored layout before these columns were there.
  if (!iColumnConfigSection.isEmpty())
    LoadColumnState(*Instance()->GetConfig(), QStringLiteral("preferences"), iColumnConfigSection, *header(), QString());
  // The playlist's order is the view's order: header clicks do not re-sort it.
  header()->setSortIndicator(tcNumber, Qt::AscendingOrder);
  header()->setSectionsClickable(false);

  fHeaderMenu = new QMenu(this);
  // The position of an entry in this menu is its column number, and the refresh below depends on
  // that. A separator or other entry put between them would shift the numbers.
  for (int column = 0; column < int(captions.size()); ++column) {
    QAction* show = fHeaderMenu->addAction(captions[column]);
    show->setCheckable(true);
    connect(show, &QAction::toggled, this, [this, column](bool iShown) { setColumnHidden(column, !iShown); });
  }
  connect(fHeaderMenu, &QMenu::aboutToShow, this, [this] {
    const QList<QAction*> entries = fHeaderMenu->actions();
    for (int column = 0; column < int(entries.size()); ++column) {
      // setChecked would emit toggled and so call setColumnHidden; the blocker keeps this refresh
      // from acting on the columns.
      const QSignalBlocker quiet(entries[column]);
      entries[column]->setChecked(!isColumnHidden(column));
    }
  });
  // Under this policy the header emits customContextMenuRequested, which the next connection
  // needs.
  header()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(header(), &QHeaderView::customContextMenuRequested, this,
          [this](const QPoint& iAt) { fHeaderMenu->popup(header()->mapToGlobal(iAt)); });
}

std::uint32_t TDBMainTextPlaylistTreeView::GetDefaultColumns() {
  // Bit n stands for column n, so column 3 would add 8. The shift binds tighter than the or, so no
  // brackets are needed.
  return TDBTextPlaylistTreeView::GetDefaultColumns() | 1u << tcID | 1u << tcExtID;
}

void TDBMainTextPlaylistTreeView::PopupMenuPopup() {
  TDBTextPlaylistTreeView::PopupMenuPopup();
  const std::vector<Ref<IPlaylistItem>> selected = SelectedItems();
  bool unfinished = false;
  bool finished = false;
  if (const Ref<IPlaylist> playlist = Playlist())
    for (const Ref<IPlaylistItem>& item : selected) {
      const Ref<IPlaylistItemMetadata> metadata = playlist->GetMetadataOfItem(item);
      // Played and skipped count as finished; any other state, or an item without metadata, counts
      // as unfinished. A selection with one played and one normal item sets both flags, so both
      // Skip and Recycle are offered.
      const TPlaylistItemState state = metadata ? metadata->GetState() : pisNormal;
      (state == pisPlayed || state == pisSkipped ? finished : unfinished) = true;
    }
  const bool mixEditor = bool(OnMixEditor);
  // The handler is tested first, so the list of items is not fetched at all when there is no mix
  // editor to open.
  fMIMixEditorThisAndPrevious->setVisible(mixEditor && GetFocusedAndPrevious()->GetCount() > 0);
  fMIMixEditorSelection->setVisible(mixEditor && !selected.empty());
  fMIMixEditorThisAndNext->setVisible(mixEditor && GetFocusedAndNext()->GetCount() > 0);
  fMIContainer->setVisible(!selected.empty() && !ReadOnly());
  fMIHookContainer->setVisible(!selected.empty() && !ReadOnly());
  fMISkip->setVisible(unfinished && !ReadOnly());
  fMISkipToHere->setVisible(!ReadOnly());
  fMIRecycle->setVisible(finished && !ReadOnly());
  fMIAutoFloat->setVisible(!ReadOnly());
}

std::vector<Ref<IPlaylistItem>> TDBMainTextPlaylistTreeView::SelectedItems() const {
  std::vector<Ref<IPlaylistItem>> result;
  // Only rows directly below the root count. Rows nested inside a container are left out, so the
  // callers deal with top-level items alone.
  for (TListTreeNode* node : SelectedNodes())
    if (node->Parent == &Model().Root())
      if (const Ref<IPlaylistItem> item = PlaylistItemOfNode(*node)) result.push_back(item);
  return result;
}

void TDBMainTextPlaylistTreeView::SetStates(const std::vector<Ref<IPlaylistItem>>& iItems,
                                            TPlaylistItemState iState) {
  const Ref<IPlaylist> playlist = Playlist();
  if (!playlist || iItems.empty()) return;
  // The guard lasts for the whole loop and ends on return. The test before it keeps an empty list
  // from starting an update.
  TUpdateGuard guard(*playlist);
  for (const Ref<IPlaylistItem>& item : iItems)
    if (const Ref<IPlaylistItemMetadata> metadata = playlist->GetMetadataOfItem(item)) metadata->SetState(iState);
}

// All selected top-level items get the state, whatever state they had; in a mixed selection this
// includes those already played.
void TDBMainTextPlaylistTreeView::SkipSelected() { SetStates(SelectedItems(), pisSkipped); }

void TDBMainTextPlaylistTreeView::RecycleSelected() { SetStates(SelectedItems(), pisNormal); }

void TDBMainTextPlaylistTreeView::SkipToHere() {
  const Ref<IPlaylist> playlist = Playlist();
  TListTreeNode* node = FocusedNode();
  if (!playlist || !node) return;
  while (node->Parent && node->Parent != &Model().Root()) node = node->Parent;
  // The focus may be on a nested row, so the climb above has moved node up to its top-level row,
  // whose item is looked up here.
  const int focused = playlist->IndexOf(node->Item);
  std::vector<Ref<IPlaylistItem>> above;
  // The focused row itself is excluded: with focus on index 4, rows 0 to 3 are examined. Only
  // those in the normal state are collected, so played items keep their state.
  for (int index = 0; index < focused; ++index)
    if (const Ref<IPlaylistItemMetadata> metadata = playlist->GetMetadata(index);
        metadata && metadata->GetState() == pisNormal)
      above.push_back(playlist->GetItem(index));
  // The states are changed only after the scan is complete, in one SetStates call.
  SetStates(above, pisSkipped);
}

void TDBMainTextPlaylistTreeView::InsertAtSelection(const Ref<IPlaylistItem>& iItem) {
  const Ref<IPlaylist> playlist = Playlist();
  const std::vector<Ref<IPlaylistItem>> selected = SelectedItems();
  if (!playlist || selected.empty() || !iItem) return;
  // Starting from the count, the minimum ends at the topmost selected row. With 10 items and rows
  // 6, 3 and 8 selected it goes 10, 6, 3, 3, and the new item is inserted at 3, ahead of the
  // selection.
  int lowest = playlist->GetCount();
  for (const Ref<IPlaylistItem>& item : selected) lowest = std::min(lowest, playlist->IndexOf(item));
  playlist->Insert(lowest, iItem);
}

void TDBMainTextPlaylistTreeView::CreateContainer() {
  const Ref<IPlaylist> selection = Supports<IPlaylist>(GetSelection());
  if (!selection || selection->GetCount() == 0) return;
  const Ref<IContainerPlaylistItem> container = CreateContainerFromPlaylist(Instance(), selection, true);
  // If the container does not offer the item interface, the null reference is dropped by
  // InsertAtSelection.
  InsertAtSelection(Supports<IPlaylistItem>(container));
}

void TDBMainTextPlaylistTreeView::CreateHookContainer() {
  const Ref<IPlaylist> selection = Supports<IPlaylist>(GetSelection());
  if (!selection || selection->GetCount() == 0) return;
  // The leading :: selects the free function; without it the name would find this member, which
  // takes no arguments, and the call would not compile.
  InsertAtSelection(Supports<IPlaylistItem>(::CreateHookContainer(Instance(), selection)));
}

void TDBMainTextPlaylistTreeView::OpenMixEditor(const Ref<IPlaylist>& iItems, bool iZoom) {
  // Calling an empty std::function raises, so the handler is tested here as well as in the menu. A
  // null or empty list opens nothing.
  if (OnMixEditor && iItems && iItems->GetCount() > 0) OnMixEditor(iItems, iZoom);
}

QString TDBMainTextPlaylistTreeView::AttributeCellText(const Ref<IPlaylistItem>& iItem, int iColumn) const {
  // Attribute columns follow the list's order: column kFirstAttributeColumn + 2 shows attribute 2.
  const Ref<IStandardAttribute> attribute = fAttributes->GetItem(iColumn - kFirstAttributeColumn);
  const Ref<IStrings> values = iItem ? iItem->GetAttributes() : Ref<IStrings>();
  // An attribute the item does not carry gives an empty cell and never reaches the formatting.
  if (!attribute || !values || values->IndexOfName(attribute->GetName()) < 0) return {};
  return FormatAttributeValueText(attribute->GetKind(), values->GetValue(attribute->GetName()));
}

QString TDBMainTextPlaylistTreeView::GetCellText(const TListTreeNode& iNode, int iColumn) {
  if (iColumn < kFirstMarkerColumn || iNode.Kind != TListTreeNode::kItemKind)
    return TDBTextPlaylistTreeView::GetCellText(iNode, iColumn);
  // Inherited columns and rows that are not items have already gone to the base class, so whatever
  // passes this test is a marker column.
  if (iColumn >= kFirstAttributeColumn) return AttributeCellText(PlaylistItemOfNode(iNode), iColumn);
  const TTimeValue position = CuePositionOf(PlaylistItemOfNode(iNode), iColumn - kFirstMarkerColumn);
  return position != 0 ? FormatDuration(QStringLiteral("hh:n!n:ss"), true, position) : QString();
}

int TDBMainTextPlaylistTreeView::CompareNodes(const TListTreeNode& iFirst, const TListTreeNode& iSecond,
                                              int iColumn) {
  // Only the marker columns are compared here. Attribute columns, like the inherited ones, are
  // left to the base class.
  if (iColumn < kFirstMarkerColumn || iColumn >= kFirstMarkerColumn + kMarkerColumnCount ||
      iFirst.Kind != TListTreeNode::kItemKind || iSecond.Kind != TListTreeNode::kItemKind)
    return TDBTextPlaylistTreeView::CompareNodes(iFirst, iSecond, iColumn);
  const TTimeValue a = CuePositionOf(PlaylistItemOfNode(iFirst), iColumn - kFirstMarkerColumn);
  const TTimeValue b = CuePositionOf(PlaylistItemOfNode(iSecond), iColumn - kFirstMarkerColumn);
  // Comparing rather than subtracting avoids narrowing a time difference to int. Items without the
  // cue point count as 0 and so come before those with a positive position.
  return a < b ? -1 : (b < a ? 1 : 0);
}
