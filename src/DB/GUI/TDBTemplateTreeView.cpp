/*
 * Turns the positions of an hour template into row texts, icons, colours and heights, and adds
 * rows for unfilled time between them. The constructor loads the lookup lists that SourceText
 * later uses to resolve stored IDs and numbers into names. Times come from the metadata attached
 * to a node, and an underrun row uses the metadata of the position it precedes. After a
 * synchronisation or a metadata change the underrun rows are rebuilt and a new layout is
 * requested, because row heights derive from the same durations. Editing is limited to the source
 * column and runs through its delegate.
 */
#include "DB/GUI/TDBTemplateTreeView.h"

#include "DB/DBFolderTree.h"
#include "DB/DBTools.h"
#include "DB/GUI/TDBTemplateItemEditLink.h"
#include "DB/GUI/TreeViews/DBIcons.h"
#include "DB/IDBPermissions.h"
#include "DB/IDBTemplate.h"
#include "DB/IDBTemplateItemKinds.h"
#include "DB/TAdvertisingDBTemplateItem.h"
#include "DB/TDBAdvertisingConfig.h"

#include "GUI/DrawingTools.h"
#include "GUI/SharedImageLists.h"
#include "GUI/TPngImageList.h"
#include "GUI/UnderrunRows.h"

#include "Playlist/IPlaylistImportSettings.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Objects/IUpdateObject.h"
#include "Classes/Objects/TReadGuard.h"

#include <QHeaderView>
#include <QSize>

#include <cmath>

namespace {

// Lower limit in pixels, so that short positions stay readable; RowHeightOf also uses it for a
// node without metadata.
constexpr int kDefaultRowHeight = 24;
const QString kDurationFormat = QStringLiteral("hh:nn:ss");

// Whether an underrun row is left over from before the rebuild.
struct TTemplateNodeExtra : TListTreeNodeExtra {
  bool Stale = false;
};

// Creates the extra data on first use. The cast is unchecked, so no other kind of extra data may
// be stored on this view's nodes.
TTemplateNodeExtra& TemplateNodeExtraOf(TListTreeNode& ioNode) {
  if (!ioNode.Extra) ioNode.Extra = std::make_unique<TTemplateNodeExtra>();
  return static_cast<TTemplateNodeExtra&>(*ioNode.Extra);
}

Ref<IDBTemplateItemMetadata> MetadataOf(const TListTreeNode& iNode) {
  return Supports<IDBTemplateItemMetadata>(iNode.Metadata);
}

QString DurationText(double iSeconds) {
  return FormatDuration(kDurationFormat, false, iSeconds);
}

}  // namespace

// Permissions, folders, sub-playlists and advertising blocks are fetched here and not refreshed
// later, so changes in the database show up only in a newly created view.
TDBTemplateTreeView::TDBTemplateTreeView(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                         const Ref<IDBConnection>& iDatabase)
    : TSerializableListTreeView(iOwner, iInstance), fDatabase(iDatabase) {
  setObjectName(QStringLiteral("DBTemplateTreeView"));
  // The list must exist before GetFolderList, which fills it.
  fFolders = iInstance->GetFactory()->CreateStrings();
  GetFolderList(fDatabase->GetFolders({}), true, fFolders);
  fSubPlaylists = fDatabase->GetSubPlaylists();
  fAdConfig = std::make_unique<TDBAdvertisingConfig>(
      iInstance, fDatabase->GetStationConfigValue(QStringLiteral("AdvertisingConfig"), {}));
  const Ref<IDBPermissions> permissions = fDatabase->GetPermissions();
  // Without a permissions object the view counts as not editable.
  fCanEdit = permissions && permissions->GetUserLevel() >= ulManager;

  // The titles must stay in the order of TColumn, whose values serve as column indexes. The
  // columns must also exist before the header sections below can be sized.
  Model().SetColumns({Translate("#"), Translate("Time"), Translate("Duration"), Translate("Type"),
                      Translate("Folder/Item/Block"), Translate("Filter")});
  header()->resizeSection(tcNumber, 30);
  header()->resizeSection(tcTime, 80);
  header()->resizeSection(tcDuration, 80);
  header()->resizeSection(tcType, 150);
  header()->resizeSection(tcFilter, 150);
  // The source column takes the width the others leave; stretching the last section is switched
  // off so that the filter column keeps its 150 pixels.
  header()->setSectionResizeMode(tcSource, QHeaderView::Stretch);
  header()->setStretchLastSection(false);
  header()->setSortIndicatorShown(false);
  // With uniform heights Qt would apply one row's height to all rows and the time scale would be
  // lost.
  setUniformRowHeights(false);
  setRootIsDecorated(false);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  // CurrentChanged opens the editor as soon as an editable cell becomes current, without a further
  // click.
  setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                  QAbstractItemView::EditKeyPressed);
  setItemDelegateForColumn(tcSource, new TDBTemplateItemEditLink(*this));
}

// Defined here because the unique_ptr to TDBAdvertisingConfig needs the complete type, which the
// header only declares.
TDBTemplateTreeView::~TDBTemplateTreeView() = default;

// A list that is not a template leaves fTemplate null; the number column is then empty.
void TDBTemplateTreeView::DoSetList(const Ref<IBaseList>& iList) {
  TSerializableListTreeView::DoSetList(iList);
  fTemplate = Supports<IDBTemplate>(iList);
}

// Does nothing unless an editor is open on the current index. The commit has to precede the close,
// since closing alone would drop the choice.
void TDBTemplateTreeView::EndEditNode() {
  if (state() != QAbstractItemView::EditingState) return;
  if (QWidget* editor = indexWidget(currentIndex())) {
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
  }
}

Ref<IDBTemplateItem> TDBTemplateTreeView::GetItemOfNode(const TListTreeNode& iNode) const {
  return Supports<IDBTemplateItem>(iNode.Item);
}

// Truncates the seconds divided by ten and applies the minimum: 3600 s gives 360 pixels, while 200
// s would give 20 and is raised to 24. An underrun row is measured by its gap, not by the
// position's duration.
int TDBTemplateTreeView::RowHeightOf(const TListTreeNode& iNode) {
  const Ref<IDBTemplateItemMetadata> metadata = MetadataOf(iNode);
  if (!metadata) return kDefaultRowHeight;
  const double seconds = metadata->GetCalculatedDuration(iNode.Kind == kUnderrunKind ? tidtUnderrun : tidtDuration);
  return std::max(kDefaultRowHeight, int(std::trunc(seconds / 10)));
}

// Texts -------------------------------------------------------------------------------------------

QString TDBTemplateTreeView::GetCellText(const TListTreeNode& iNode, int iColumn) {
  if (iNode.Kind == TListTreeNode::kItemKind) return ItemCellText(iNode, iColumn);
  if (iNode.Kind != kUnderrunKind) return {};
  const Ref<IDBTemplateItemMetadata> metadata = MetadataOf(iNode);
  if (!metadata) return {};
  const double underrun = metadata->GetCalculatedDuration(tidtUnderrun);
  switch (iColumn) {
    case tcTime:
      // The gap ends where the position starts, so its start is the offset less the gap: offset
      // 600 s and underrun 45 s give 555 s.
      return DurationText(metadata->GetCalculatedDuration(tidtOffset) - underrun);
    case tcDuration:
      return DurationText(underrun);
    case tcType:
      return Translate("Underrun");
    default:
      return {};
  }
}

QString TDBTemplateTreeView::ItemCellText(const TListTreeNode& iNode, int iColumn) {
  const Ref<IDBTemplateItem> item = GetItemOfNode(iNode);
  if (!item) return {};
  const Ref<IDBTemplateItemMetadata> metadata = MetadataOf(iNode);
  switch (iColumn) {
    case tcNumber:
      return fTemplate ? QString::number(fTemplate->IndexOf(item) + 1) : QString();
    case tcTime: {
      if (!metadata) return {};
      // An overflowing position has no place in the hour, so its offset is not shown.
      if (metadata->GetStatusFlags().Contains(tisfOverflow)) return QStringLiteral("-");
      const double offset = metadata->GetCalculatedDuration(tidtOffset);
      // The sign is written separately and the duration formatted from the absolute value: -90 s
      // becomes "-" followed by the text for 90 s.
      return (offset < 0 ? QStringLiteral("-") : QString()) + DurationText(std::abs(offset));
    }
    case tcDuration:
      return metadata ? DurationText(metadata->GetCalculatedDuration(tidtDuration)) : QString();
    case tcType:
      if (const Ref<IUpdateObject> object = Supports<IUpdateObject>(item)) return object->GetObjectClassDescription();
      return {};
    case tcSource:
      return SourceText(item);
    case tcFilter:
      return FilterText(item);
    default:
      return {};
  }
}

// Tries the item interfaces in turn and the first match decides the text, so the order matters for
// an item that supports several. Items matching none fall back to their own summary.
QString TDBTemplateTreeView::SourceText(const Ref<IDBTemplateItem>& iItem) {
  if (const Ref<IBaseRandomDBTemplateItem> random = Supports<IBaseRandomDBTemplateItem>(iItem)) {
    // The folder ID is the name part of an "ID=name" line; an ID missing from the list shows as
    // "?".
    const int line = fFolders->IndexOfName(random->GetFolder());
    return line < 0 ? QStringLiteral("?") : fFolders->GetValueFromIndex(line);
  }
  if (const Ref<ISubPlaylistDBTemplateItem> subPlaylist = Supports<ISubPlaylistDBTemplateItem>(iItem)) {
    const int number = subPlaylist->GetSubPlaylist();
    // Valid numbers run from 0 to the count less one: with three sub-playlists, 2 is found, while
    // 3 and -1 show "?".
    return number < 0 || number >= fSubPlaylists->GetCount() ? QStringLiteral("?") : fSubPlaylists->GetItem(number);
  }
  if (const Ref<IDummyDBTemplateItem> dummy = Supports<IDummyDBTemplateItem>(iItem)) return dummy->GetItemTitle();
  if (const Ref<ISpecificDBTemplateItem> specific = Supports<ISpecificDBTemplateItem>(iItem)) {
    const QString id = specific->GetItem();
    const auto cached = fIDAndTitleCache.constFind(id);
    // Cells are queried on many repaints, so a title is looked up once per ID and then kept for
    // the life of the view. A title changed in the database meanwhile is not picked up.
    if (cached != fIDAndTitleCache.constEnd()) return *cached;
    ++fTitleLookups;
    return *fIDAndTitleCache.insert(id, FormatItemIDAndTitle(fDatabase, id));
  }
  if (const Ref<IMusicDBTemplateItem> music = Supports<IMusicDBTemplateItem>(iItem))
    return FormatText(Translate("Block %d"), {music->GetBlock()});
  if (const Ref<IAdvertisingDBTemplateItem> advertising = Supports<IAdvertisingDBTemplateItem>(iItem))
    return fAdConfig->GetBlockName(advertising->GetBlock(), true);
  return iItem->GetSummary();
}

// Joins the type, unless it is unknown, and the attribute entries with commas; entries A and B
// without a type give "A, B". Items other than random picks have no filter.
QString TDBTemplateTreeView::FilterText(const Ref<IDBTemplateItem>& iItem) {
  const Ref<IBaseRandomDBTemplateItem> random = Supports<IBaseRandomDBTemplateItem>(iItem);
  if (!random) return {};
  QStringList parts;
  if (random->GetItemType() != pitUnknown)
    parts << FormatText(Translate("Type=%s"), {TEnum<TPlaylistItemType>::ToCaption(random->GetItemType())});
  const Ref<IUpdateObject> object = Supports<IUpdateObject>(iItem);
  // Held until the return, so that the count and the entries are read under one lock.
  TReadGuard guard(*object);
  const Ref<IStrings> attributes = random->GetAttributes();
  for (int i = 0; i < attributes->GetCount(); ++i) parts << attributes->GetItem(i);
  return parts.join(QStringLiteral(", "));
}

// Rows --------------------------------------------------------------------------------------------

QVariant TDBTemplateTreeView::NodeData(const TListTreeNode& iNode, int iColumn, int iRole) {
  switch (iRole) {
    case Qt::BackgroundRole: {
      if (iNode.Kind == kUnderrunKind) return ToQColor(clRed);
      const Ref<IUpdateObject> object = Supports<IUpdateObject>(iNode.Item);
      // A kind without a colour of its own returns an empty value, which leaves the default
      // background.
      if (iNode.Kind != TListTreeNode::kItemKind || !object || object->GetObjectClassColor() == clNone) return {};
      return ToQColor(object->GetObjectClassColor());
    }
    case Qt::DecorationRole:
      return TimeIcon(iNode, iColumn);
    case Qt::SizeHintRole:
      // Only the height is meant here; the width of -1 asks for nothing.
      return QSize(-1, RowHeightOf(iNode));
    case Qt::TextAlignmentRole:
      if (iColumn == tcNumber) return int(Qt::AlignRight | Qt::AlignVCenter);
      return {};
    default:
      return TSerializableListTreeView::NodeData(iNode, iColumn, iRole);
  }
}

QVariant TDBTemplateTreeView::TimeIcon(const TListTreeNode& iNode, int iColumn) const {
  if (iColumn != tcTime) return {};
  if (iNode.Kind == kUnderrunKind) return DBIconImages().Icon(diUnderrun);
  if (iNode.Kind != TListTreeNode::kItemKind) return {};
  const Ref<IDBTemplateItem> item = GetItemOfNode(iNode);
  // The timing's enum value is the image index, so the image list must keep the order of the enum.
  return item ? TimingImages16().Icon(int(item->GetTiming())) : QVariant();
}

// Editing is first removed from every cell, then granted only for the source of a random pick or
// sub-playlist position, to a manager, in a view that is not read-only. Users without that right
// get disabled item rows.
Qt::ItemFlags TDBTemplateTreeView::NodeFlags(const TListTreeNode& iNode, int iColumn) {
  Qt::ItemFlags flags = TSerializableListTreeView::NodeFlags(iNode, iColumn);
  flags &= ~Qt::ItemIsEditable;
  if (iNode.Kind == TListTreeNode::kItemKind && !fCanEdit) flags &= ~Qt::ItemIsEnabled;
  if (iNode.Kind == TListTreeNode::kItemKind && iColumn == tcSource && fCanEdit && !ReadOnly() &&
      (Supports<IBaseRandomDBTemplateItem>(iNode.Item) || Supports<ISubPlaylistDBTemplateItem>(iNode.Item)))
    flags |= Qt::ItemIsEditable;
  return flags;
}

bool TDBTemplateTreeView::GetInsertionPoint(TListTreeNode* iNode, TDropMode iMode, TListTreeNode*& oListNode,
                                            int& oIndex, Ref<IBaseList>& oList) {
  // An underrun row stands for the position after it.
  if (iNode && iNode->Kind == kUnderrunKind) {
    // The underrun row holds the item that follows it, so a drop on it is redirected to just above
    // that item's own row, whatever the drop mode was.
    iNode = GetNodeOfListItem(iNode->Item);
    iMode = dmAbove;
  }
  return TSerializableListTreeView::GetInsertionPoint(iNode, iMode, oListNode, oIndex, oList);
}

void TDBTemplateTreeView::EndSync() {
  // Runs before the inherited EndSync, so the underrun rows are in place when the synchronisation
  // is concluded.
  RebuildUnderrunRows();
  // Heights follow the new durations.
  scheduleDelayedItemsLayout();
  TSerializableListTreeView::EndSync();
}

void TDBTemplateTreeView::MetadataChanged(const Ref<IInterface>&, TListTreeNode& ioNode) {
  Model().NodeChanged(&ioNode);
  // Every change makes the template compute all positions anew: underruns and heights follow.
  RebuildUnderrunRows();
  scheduleDelayedItemsLayout();
}

// Hands the shared routine a test for which nodes need an underrun row, namely those with metadata
// and a gap above zero, and access to the flag that marks rows left from the previous build.
void TDBTemplateTreeView::RebuildUnderrunRows() {
  ::RebuildUnderrunRows(
      Model(), kUnderrunKind,
      [](const TListTreeNode& iNode) {
        const Ref<IDBTemplateItemMetadata> metadata = MetadataOf(iNode);
        return metadata && metadata->GetCalculatedDuration(tidtUnderrun) > 0;
      },
      [](TListTreeNode& ioNode) -> bool& { return TemplateNodeExtraOf(ioNode).Stale; });
}
