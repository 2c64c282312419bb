// Rows, texts, colours, sorting and synchronisation of the text playlist view.
#include "GUI/Editors/TTextPlaylistTreeView.h"

#include "GUI/ColumnState.h"
#include "GUI/DrawingTools.h"
#include "GUI/UnderrunRows.h"

#include "Playlist/IContainerLikePlaylistItem.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/IPlaylistItemMetadata.h"
#include "Playlist/IRegionContainerPlaylistItem.h"
#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/NaturalCompare.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/IObservable.h"
#include "Classes/Objects/TMessageQueue.h"
#include "Classes/Objects/TReadGuard.h"

#include "GUI/PlaylistRoutines.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>

#include <cmath>

namespace {

const QString kTextViewPreferences = QStringLiteral("preferences");
// Item, underrun and region rows share this pattern, so their durations line up in one column.
const QString kTextViewDurationFormat = QStringLiteral("hh:n!n:ss");

// What a region row keeps besides its region container: the region's number (from 1); what an
// underrun row keeps: whether it is left over from before the rebuild.
struct TTextPlaylistNodeExtra : TListTreeNodeExtra {
  int Region = 0;
  bool Stale = false;
};

TTextPlaylistNodeExtra& TextNodeExtraOf(TListTreeNode& ioNode) {
  // The extra data is created on first use. The cast relies on nothing else in this view storing
  // another type in Extra.
  if (!ioNode.Extra) ioNode.Extra = std::make_unique<TTextPlaylistNodeExtra>();
  return static_cast<TTextPlaylistNodeExtra&>(*ioNode.Extra);
}

int TextNodeRegionOf(const TListTreeNode& iNode) {
  // A row without extra data gives 0, which is no region number because regions count from 1.
  return iNode.Extra ? static_cast<const TTextPlaylistNodeExtra&>(*iNode.Extra).Region : 0;
}

Ref<IPlaylistItemMetadata> TextNodeMetadataOf(const TListTreeNode& iNode) {
  return Supports<IPlaylistItemMetadata>(iNode.Metadata);
}

bool IsTopLevelTextNode(const TListTreeNode& iNode) {
  // The invisible root has no parent, so a top-level row is one whose parent has none. The root
  // itself fails the first test.
  return iNode.Parent && !iNode.Parent->Parent;
}

}  // namespace

TTextPlaylistTreeView::TTextPlaylistTreeView(QWidget* iOwner, const QString& iColumnConfigSection,
                                             const Ref<IInstanceData>& iInstance)
    : TSerializableListTreeView(iOwner, iInstance),
      fColumnConfigSection(iColumnConfigSection) {
  SetListChangeMessage(QStringLiteral("PLAYLIST_CHANGE"));
  SetItemChangeMessages(QStringLiteral("PLAYLIST_ITEMCHANGE"), QStringLiteral("PLAYLIST_METADATACHANGE"));
  // Every active region, named or not (an unnamed one as "Region %d"), as the playlist view shows them.
  fRegions = iInstance->GetEffectiveRegionNames(false);
  setDropIndicatorShown(true);
  setAllColumnsShowFocus(true);
  header()->setStretchLastSection(false);
  InitColumns();
  // The stored state is applied after InitColumns, so it overrides the default widths and
  // visibility. With an empty section name nothing is loaded here or saved in the destructor.
  if (!fColumnConfigSection.isEmpty())
    LoadColumnState(*iInstance->GetConfig(), kTextViewPreferences, fColumnConfigSection, *header(), QString());
  // Without the GUI module every type colour stays clNone, and rows then have a background only if
  // their item has its own colour.
  fItemTypeColors.fill(clNone);
  fCoreGUIModule = GetModule<ICoreGUIModule>(iInstance, false);
  if (fCoreGUIModule) {
    fItemTypeColors = fCoreGUIModule->GetItemTypeColors();
    // The destructor must end this observation; the two calls belong together.
    if (const Ref<IObservable> module = Supports<IObservable>(fCoreGUIModule))
      MessageQueue().BeginObserve(module.Get());
  }
  fClockFormat = iInstance->GetConfig()->ReadString(QStringLiteral("gui"), QStringLiteral("General"),
                                                    QStringLiteral("ClockFormat"), QStringLiteral("tt"));
  CreateDropTarget();
  PopupMenu().addSeparator();
  fMIErrorCheck = AddMenuAction(Translate("Check playlist for errors"), {}, nullptr, [this] {
    if (fPlaylist) CheckPlaylistWithProgress(Instance(), fPlaylist);
  });
  PopupMenu().addSeparator();
  fMIProperties = AddMenuAction(Translate("Properties"), {}, nullptr, [this] { PopupPropertiesClick(); });
  QFont bold = fMIProperties->font();
  bold.setBold(true);
  fMIProperties->setFont(bold);
  PopupMenu().setDefaultAction(fMIProperties);
  connect(this, &QAbstractItemView::doubleClicked, this, [this] { ColumnDoubleClicked(); });
  // Setting the options adjusts the header and calls PopupMenuPopup, so it comes after the columns
  // and the menu actions exist.
  SetPlaylistOptions({poDragSource, poDragDestination, poSorting});
}

TTextPlaylistTreeView* TTextPlaylistTreeView::CreateWithPlaylist(QWidget* iOwner, const Ref<IPlaylist>& iPlaylist,
                                                                 const QString& iColumnConfigSection,
                                                                 const Ref<IInstanceData>& iInstance) {
  auto* view = new TTextPlaylistTreeView(iOwner, iColumnConfigSection, iInstance);
  view->SetList(iPlaylist);
  return view;
}

TTextPlaylistTreeView::~TTextPlaylistTreeView() {
  // The columns are written back under the same names the constructor read them from, so changing
  // one place means changing both.
  if (!fColumnConfigSection.isEmpty())
    SaveColumnState(*Instance()->GetConfig(), kTextViewPreferences, fColumnConfigSection, *header(), QString());
  if (fCoreGUIModule)
    if (const Ref<IObservable> module = Supports<IObservable>(fCoreGUIModule)) MessageQueue().EndObserve(module.Get());
}

void TTextPlaylistTreeView::InitColumns() {
  // Titles, widths and the tc constants share one order, since the constants index all of them. A
  // new column has to be added at the same place in each.
  Model().SetColumns({Translate("#"), Translate("Time"), Translate("ID"), Translate("Ext. ID"), Translate("Title"),
                      Translate("Artist"), Translate("Duration"), Translate("Filename")});
  static constexpr int kWidths[tcCount] = {24, 64, 100, 100, 200, 200, 54, 200};
  for (int column = 0; column < tcCount; ++column) header()->resizeSection(column, kWidths[column]);
  UseColumns(GetDefaultColumns());
}

// ID, external ID and file name are left out, so they start hidden although they have widths.
std::uint32_t TTextPlaylistTreeView::GetDefaultColumns() {
  return 1u << tcNumber | 1u << tcTime | 1u << tcTitle | 1u << tcArtist | 1u << tcDuration;
}

void TTextPlaylistTreeView::UseColumns(std::uint32_t iColumns) {
  // Bit k stands for column k. With "#" as column 0 and the title as column 4, the mask 1 + 16 =
  // 17 shows just these two.
  for (int column = 0; column < tcCount; ++column) header()->setSectionHidden(column, (iColumns & (1u << column)) == 0);
  viewport()->update();
}

void TTextPlaylistTreeView::SetPlaylistOptions(TTextPlaylistTreeViewOptions iValue) {
  const TTextPlaylistTreeViewOptions old = fPlaylistOptions;
  // The new value is stored before anything else because SyncWithList, called below, reads it to
  // decide whether to fill containers.
  fPlaylistOptions = iValue;
  header()->setSortIndicatorShown(iValue.Contains(poSorting));
  header()->setSectionsClickable(iValue.Contains(poSorting));
  setDragEnabled(iValue.Contains(poDragSource));
  // The tree is touched just when container expansion was switched; other option changes leave the
  // rows alone.
  if (old.Contains(poExpandContainers) != iValue.Contains(poExpandContainers)) {
    const bool expand = iValue.Contains(poExpandContainers);
    setRootIsDecorated(expand);
    setItemsExpandable(expand);
    if (expand) {
      if (List()) SyncWithList();
    } else {
      // Deleting the children of the top-level rows removes all deeper levels with them, so no
      // sync is needed.
      for (const auto& child : Model().Root().Children) Model().DeleteChildren(*child);
    }
  }
  PopupMenuPopup();
}

void TTextPlaylistTreeView::DoSetList(const Ref<IBaseList>& iList) {
  TSerializableListTreeView::DoSetList(iList);
  // This is the same list seen as a playlist, or null when it is not one. The number column then
  // stays empty and the error check does nothing.
  fPlaylist = Supports<IPlaylist>(iList);
}

Ref<IPlaylistItem> TTextPlaylistTreeView::PlaylistItemOfNode(const TListTreeNode& iNode) const {
  return Supports<IPlaylistItem>(iNode.Item);
}

QString TTextPlaylistTreeView::TitleOf(const Ref<IPlaylistItem>& iItem) const {
  if (!iItem) return {};
  const QString artist = iItem->GetArtist();
  // With the artist column hidden the artist moves into the title cell: title "Song" and artist
  // "Band" show as "Song - Band". Sorting by title uses this text too, so it depends on which
  // columns are visible.
  if (artist.isEmpty() || !header()->isSectionHidden(tcArtist)) return iItem->GetTitle();
  return iItem->GetTitle() + QStringLiteral(" - ") + artist;
}

// Texts --------------------------------------------------------------------------------------------

QString TTextPlaylistTreeView::GetCellText(const TListTreeNode& iNode, int iColumn) {
  switch (iNode.Kind) {
    case TListTreeNode::kItemKind:
      return ItemCellText(iNode, iColumn);
    case kUnderrunKind:
      return UnderrunCellText(iNode, iColumn);
    case kRegionKind:
      return RegionCellText(iNode, iColumn);
    default:
      return {};
  }
}

QString TTextPlaylistTreeView::ItemCellText(const TListTreeNode& iNode, int iColumn) {
  const Ref<IPlaylistItem> item = PlaylistItemOfNode(iNode);
  if (!item) return {};
  switch (iColumn) {
    case tcNumber:
      // The number comes from the playlist and not from the row's place in the tree, so it does
      // not shift when other rows are shown. Nested items get no number.
      return IsTopLevelTextNode(iNode) && fPlaylist ? QString::number(fPlaylist->IndexOf(item) + 1) : QString();
    case tcTime: {
      TDateTime start = kUnknownTime;
      GetNodeStartTime(iNode, start);
      // The two named markers are tested before the general check for negative values, so they get
      // their own signs; any other negative start leaves the cell empty.
      if (start == kOverflowTime) return QStringLiteral("-");
      if (start == kUnknownTime) return QStringLiteral("?");
      if (start < 0) return {};
      return FormatDateTimeEx(fClockFormat, start);
    }
    case tcID:
      return item->GetDatabaseID();
    case tcExtID:
      return item->GetExternalID();
    case tcTitle:
      return TitleOf(item);
    case tcArtist:
      return item->GetArtist();
    case tcDuration:
      return FormatDuration(kTextViewDurationFormat, true, item->GetEffectiveDisplayDuration());
    case tcFilename:
      if (const Ref<IFilePlaylistItem> file = Supports<IFilePlaylistItem>(item)) return file->GetFilename();
      return {};
    default:
      return QStringLiteral("?");
  }
}

QString TTextPlaylistTreeView::UnderrunCellText(const TListTreeNode& iNode, int iColumn) {
  const Ref<IPlaylistItemMetadata> metadata = TextNodeMetadataOf(iNode);
  if (!metadata) return {};
  const TTimeValue underrun = metadata->GetCalculatedDuration(cdtUnderrun);
  switch (iColumn) {
    case tcTime: {
      TDateTime start = metadata->GetStartTime(sttCalculated);
      if (start < 0) return {};
      // An item waiting for its fixed time starts when the gap ends; the gap starts before it.
      if (metadata->GetStatusFlags().Contains(pisfFixedStartWait)) start -= underrun / kSecsPerDay;
      return FormatDateTimeEx(QStringLiteral("tt"), start);
    }
    case tcTitle:
      return Translate("Underrun");
    case tcDuration:
      return FormatDuration(kTextViewDurationFormat, true, underrun);
    default:
      return {};
  }
}

QString TTextPlaylistTreeView::RegionCellText(const TListTreeNode& iNode, int iColumn) {
  const int region = TextNodeRegionOf(iNode);
  if (iColumn == tcTitle)
    return fRegions && region >= 1 && region <= fRegions->GetCount() ? fRegions->GetItem(region - 1) : QString();
  if (iColumn == tcDuration)
    if (const Ref<IRegionContainerPlaylistItem> regions = Supports<IRegionContainerPlaylistItem>(iNode.Item))
      return FormatDuration(kTextViewDurationFormat, true, regions->GetContent(std::uint8_t(region))->GetDuration());
  return {};
}

// A nested row has no absolute time of its own, so the method climbs to the top-level row and adds
// offsets on the way back. A container at 0.5 with a child offset of 0.25 puts that child at 0.75,
// or 18:00. Region rows pass on the container's start unchanged.
void TTextPlaylistTreeView::GetNodeStartTime(const TListTreeNode& iNode, TDateTime& oValue) {
  oValue = kUnknownTime;
  if (!IsTopLevelTextNode(iNode)) {
    if (!iNode.Parent) return;
    GetNodeStartTime(*iNode.Parent, oValue);
    // A negative parent value is a marker and not a time, so it reaches the nested rows without an
    // offset being added.
    if (oValue >= 0 && iNode.Kind == TListTreeNode::kItemKind)
      if (const Ref<IPlaylistItemMetadata> metadata = TextNodeMetadataOf(iNode)) {
        const TDateTime offset = metadata->GetStartTime(sttCalculated);
        oValue = offset < 0 ? kUnknownTime : oValue + offset;
      }
    return;
  }
  const Ref<IPlaylistItem> item = PlaylistItemOfNode(iNode);
  if (!item) return;
  if (OnGetTimeValue) {
    // A handler replaces the calculation below for top-level rows, and nested rows build on its
    // result. It receives oValue as kUnknownTime, so leaving it alone means unknown.
    OnGetTimeValue(*this, item, oValue);
    return;
  }
  const Ref<IPlaylistItemMetadata> metadata = TextNodeMetadataOf(iNode);
  // The order sets the priority: overflow wins over padding, and padding over a calculated start.
  if (metadata && metadata->GetStatusFlags().Contains(pisfOverflow)) {
    oValue = kOverflowTime;
  } else if (item->GetPadding() > 0) {
    oValue = kPaddedTime;
  } else if (metadata) {
    const TDateTime start = metadata->GetStartTime(sttCalculated);
    oValue = start < 0 ? kUnknownTime : start;
  }
}

QVariant TTextPlaylistTreeView::NodeData(const TListTreeNode& iNode, int iColumn, int iRole) {
  if (iRole != Qt::BackgroundRole) return TSerializableListTreeView::NodeData(iNode, iColumn, iRole);
  if (iNode.Kind == kUnderrunKind) return ToQColor(clRed);
  if (iNode.Kind != TListTreeNode::kItemKind) return {};
  const Ref<IPlaylistItem> item = PlaylistItemOfNode(iNode);
  if (!item) return {};
  TColor color = item->GetColor();
  // The item's own colour goes first, then that of its type. The modulo keeps the index inside the
  // array for a type number beyond its size.
  if (color == clNone) color = fItemTypeColors[std::size_t(item->GetItemType()) % fItemTypeColors.size()];
  return color == clNone ? QVariant() : QVariant(ToQColor(color));
}

int TTextPlaylistTreeView::CompareNodes(const TListTreeNode& iFirst, const TListTreeNode& iSecond, int iColumn) {
  // Underrun and region rows compare as equal to everything, so sorting finds no order for them.
  if (iFirst.Kind != TListTreeNode::kItemKind || iSecond.Kind != TListTreeNode::kItemKind) return 0;
  const Ref<IPlaylistItem> first = PlaylistItemOfNode(iFirst);
  const Ref<IPlaylistItem> second = PlaylistItemOfNode(iSecond);
  const auto order = [](auto iA, auto iB) { return iA < iB ? -1 : (iB < iA ? 1 : 0); };
  switch (iColumn) {
    case tcNumber: {
      // Both items are looked up in the list of the first row, so the comparison is meant for rows
      // with the same parent.
      const Ref<IBaseList> list = GetListOfNode(iFirst);
      return list ? order(list->IndexOf(first), list->IndexOf(second)) : 0;
    }
    case tcTime: {
      TDateTime a = kUnknownTime;
      TDateTime b = kUnknownTime;
      GetNodeStartTime(iFirst, a);
      GetNodeStartTime(iSecond, b);
      // Markers are compared by their plain numeric values, together with real times.
      return order(a, b);
    }
    case tcTitle:
      return CompareTextNatural(TitleOf(first), TitleOf(second));
    case tcArtist:
      return CompareTextNatural(first->GetArtist(), second->GetArtist());
    case tcDuration:
      return order(first->GetDuration(), second->GetDuration());
    default:
      // ID, external ID and file name end up here, so sorting by them gives no order.
      return 0;
  }
}

void TTextPlaylistTreeView::keyboardSearch(const QString& iSearch) {
  // Titles of item rows only, from their beginning, ignoring case; the typed text grows while the
  // keys come quickly, as in the base view.
  fSearchText = fSearchTimer.isValid() && fSearchTimer.elapsed() < QApplication::keyboardInputInterval()
                    ? fSearchText + iSearch
                    : iSearch;
  // The timer restarts with every key, so the limit applies to the pause between two keys and not
  // to the whole word. Typing "b" and quickly "e" looks for "be"; after a longer pause it looks
  // for "e".
  fSearchTimer.start();
  const QString& typed = fSearchText;
  // The search tests a row before its children and always starts at the root, so it finds the
  // first match from the top and not the next one after the current row. It is a std::function
  // because it calls itself.
  std::function<TListTreeNode*(TListTreeNode&)> find = [&](TListTreeNode& iParent) -> TListTreeNode* {
    for (const auto& child : iParent.Children) {
      if (child->Kind == TListTreeNode::kItemKind)
        if (const Ref<IPlaylistItem> item = PlaylistItemOfNode(*child);
            item && item->GetTitle().startsWith(typed, Qt::CaseInsensitive))
          return child.get();
      // Underrun and region rows cannot match, but the items below them are still searched.
      if (TListTreeNode* found = find(*child)) return found;
    }
    return nullptr;
  };
  // Without a match the selection stays where it is.
  if (TListTreeNode* found = find(Model().Root()))
    selectionModel()->setCurrentIndex(Model().IndexOf(found), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Messages and synchronisation --------------------------------------------------------------------

void TTextPlaylistTreeView::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TSerializableListTreeView::DoProcessMessage(iMessage);
  // The order of these tests matters: the module is dereferenced in the second and the first data
  // entry read in the last, each after the check that it exists. The flag is tested as a bit, so a
  // message that reports several changes still counts.
  if (fCoreGUIModule && iMessage->GetMessageType() == QLatin1String("CHANGE") &&
      iMessage->GetSender() == Supports<IObservable>(fCoreGUIModule)->GetObjectID() && iMessage->GetDataCount() > 0 &&
      (iMessage->GetData(0).toUInt() & ICoreGUIModule::kItemTypeColorsChanged) != 0) {
    fItemTypeColors = fCoreGUIModule->GetItemTypeColors();
    viewport()->update();
  }
}

void TTextPlaylistTreeView::ItemChanged(const Ref<IInterface>& iItem, TListTreeNode& ioNode) {
  TSerializableListTreeView::ItemChanged(iItem, ioNode);
  // A container's content may have changed under it.
  if (fPlaylistOptions.Contains(poExpandContainers) &&
      (Supports<IContainerLikePlaylistItem>(iItem) || Supports<IRegionContainerPlaylistItem>(iItem)))
    SyncWithList();
}

void TTextPlaylistTreeView::MetadataChanged(const Ref<IInterface>& iItem, TListTreeNode& ioNode) {
  Model().NodeChanged(&ioNode);
  // For containers the nested rows are brought up to date as well; SyncWithList skips them itself
  // when containers are not expanded.
  if (Supports<IContainerLikePlaylistItem>(iItem) || Supports<IRegionContainerPlaylistItem>(iItem)) SyncWithList();
}

void TTextPlaylistTreeView::SyncWithList() {
  if (!List()) return;
  // The steps build on one another. The base class first matches the top-level rows to the list,
  // then containers fill their children, and the underrun rows come last because they depend on
  // the metadata of the item rows already in place.
  TSerializableListTreeView::SyncWithList();
  if (fPlaylistOptions.Contains(poExpandContainers))
    for (const auto& child : Model().Root().Children) SyncChildren(*child);
  RebuildUnderrunRows();
  viewport()->update();
}

void TTextPlaylistTreeView::SyncChildren(TListTreeNode& ioParent) {
  if (ioParent.Kind != TListTreeNode::kItemKind) return;
  if (const Ref<IContainerLikePlaylistItem> container = Supports<IContainerLikePlaylistItem>(ioParent.Item)) {
    // The nested rows are matched against a snapshot of the container's playlist, and the same is
    // then done for each child, so containers inside containers are filled to any depth. Items of
    // other kinds get no children.
    SyncListTreeNodes(*this, *this, Model(), ioParent, TakeListSnapshot(*container->GetPlaylist()));
    // Every sync expands the row again, even one the user had collapsed.
    expand(Model().IndexOf(&ioParent));
    for (const auto& child : ioParent.Children) SyncChildren(*child);
  } else if (Supports<IRegionContainerPlaylistItem>(ioParent.Item)) {
    SyncRegionRows(ioParent);
  }
}

void TTextPlaylistTreeView::SyncRegionRows(TListTreeNode& ioNode) {
  const Ref<IRegionContainerPlaylistItem> regions = Supports<IRegionContainerPlaylistItem>(ioNode.Item);
  // Region numbers travel as std::uint8_t, so at most 255 rows are made; a higher number would
  // wrap around to a wrong region.
  const int count = std::min(fRegions ? fRegions->GetCount() : 0, 255);
  // The region rows are made once and kept on later syncs; just the items below them are matched
  // again.
  if (ioNode.Children.empty() && count > 0)
    Model().InsertNodes(ioNode, -1, count, [&](TListTreeNode& ioRow, int iIndex) {
      ioRow.Kind = kRegionKind;
      // All rows of a container share its object and differ by Region, which is why code that
      // needs a region's list must use both.
      ioRow.Item = ioNode.Item;
      TextNodeExtraOf(ioRow).Region = iIndex + 1;
    });
  expand(Model().IndexOf(&ioNode));
  for (const auto& row : ioNode.Children) {
    const auto region = std::uint8_t(TextNodeRegionOf(*row));
    if (regions->HasContent(region)) {
      SyncListTreeNodes(*this, *this, Model(), *row, TakeListSnapshot(*regions->GetContent(region)));
      expand(Model().IndexOf(row.get()));
      for (const auto& child : row->Children) SyncChildren(*child);
    } else {
      // An empty region loses its items but keeps its own row, so the row numbers stay complete.
      Model().DeleteChildren(*row);
    }
  }
}

void TTextPlaylistTreeView::RebuildUnderrunRows() {
  const bool shown = fPlaylistOptions.Contains(poUnderruns);
  ::RebuildUnderrunRows(
      Model(), kUnderrunKind,
      [shown](const TListTreeNode& iNode) {
        const Ref<IPlaylistItemMetadata> metadata = TextNodeMetadataOf(iNode);
        // With underruns switched off this is false for every row, so none qualifies for an
        // underrun row. Missing metadata and a gap of zero count the same way.
        return shown && metadata && metadata->GetCalculatedDuration(cdtUnderrun) > 0;
      },
      [](TListTreeNode& ioNode) -> bool& { return TextNodeExtraOf(ioNode).Stale; });
}

// Finds the list a row's item belongs to: the view's own list at the top level, a container's
// playlist below a container, or a region's content below a region row. A region row itself
// belongs to no list, as its parent is a region container, so asking for its list raises the
// exception.
Ref<IBaseList> TTextPlaylistTreeView::GetListOfNode(const TListTreeNode& iNode) {
  const TListTreeNode* parent = iNode.Parent;
  if (!parent || parent == &Model().Root()) return List();
  if (parent->Kind == TListTreeNode::kItemKind)
    if (const Ref<IContainerLikePlaylistItem> container = Supports<IContainerLikePlaylistItem>(parent->Item))
      return container->GetPlaylist();
  if (parent->Kind == kRegionKind) return RegionContentOf(*parent);
  throw Exception(Translate("Invalid parent."));
}

Ref<IBaseList> TTextPlaylistTreeView::RegionContentOf(const TListTreeNode& iRegionRow) {
  const Ref<IRegionContainerPlaylistItem> regions = Supports<IRegionContainerPlaylistItem>(iRegionRow.Item);
  if (!regions) throw Exception(Translate("Invalid parent."));
  // The row's number chooses the region, counted from 1 as SyncRegionRows assigned it.
  return regions->GetContent(std::uint8_t(TextNodeRegionOf(iRegionRow)));
}
