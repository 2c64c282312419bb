/*
 * Decorates a playlist tree with icons, colour and fonts that depend on a row's item and on the
 * connected database. The constructor takes font and row height from the configuration and sizes
 * the time column with that font. NodeData first sorts out underrun rows, other kinds of node and
 * nodes without an item, then asks ItemIcon, StateOf or the item itself; what it does not decide
 * goes to the base class. IsOwnItem compares with the database ID taken at construction and serves
 * both the icons and AfterEditItem.
 */
#include "DB/GUI/TreeViews/TDBTextPlaylistTreeView.h"

#include "DB/GUI/TreeViews/DBIcons.h"
#include "GUI/DrawingTools.h"
#include "GUI/SharedImageLists.h"
#include "GUI/TPngImageList.h"
#include "GUI/TListTreeModel.h"

#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Base/ERangeError.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Instance/IDBConnection.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/IPlaylistItemMetadata.h"

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>

#include <algorithm>

namespace {

const QString kPlaylistSkin = QStringLiteral("skin");
const QStringList kPlaylistSkinSections = {QStringLiteral("Database"), QStringLiteral("DatabasePlaylist")};

// A node without playlist metadata counts as pisNormal, so it gets neither grey text nor a state
// icon.
TPlaylistItemState StateOf(const TListTreeNode& iNode) {
  const Ref<IPlaylistItemMetadata> metadata = Supports<IPlaylistItemMetadata>(iNode.Metadata);
  return metadata ? metadata->GetState() : pisNormal;
}

bool IsFinished(TPlaylistItemState iState) { return iState == pisPlayed || iState == pisSkipped; }

}  // namespace

// A null iDatabase is accepted and leaves fDatabaseID empty; iInstance must be set, as its
// configuration is read at once.
TDBTextPlaylistTreeView::TDBTextPlaylistTreeView(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                                 const QString& iColumnConfigSection,
                                                 const Ref<IDBConnection>& iDatabase)
    : TTextPlaylistTreeView(iOwner, iColumnConfigSection, iInstance), fDatabase(iDatabase),
      fDatabaseID(iDatabase ? iDatabase->GetUniqueID() : QString()) {
  // The font has to be set before the time column is sized below, because fontMetrics() measures
  // with the view's current font.
  IConfiguration& config = *iInstance->GetConfig();
  TFontSettings font;
  config.ReadFontEx(kPlaylistSkin, kPlaylistSkinSections, QString(), font);
  // Without a skin font the view keeps the application's.
  if (!font.Name.isEmpty() || font.Size > 0 || font.Style != 0) setFont(ToQFont(font));
  fNodeHeight = config.ReadIntegerEx(kPlaylistSkin, kPlaylistSkinSections, QStringLiteral("NodeHeight"), 24);
  // Zero passes; a negative height ends the construction with an exception.
  if (fNodeHeight < 0) throw ERangeError(QStringLiteral("NodeHeight"));
  setUniformRowHeights(true);
  setStyleSheet(QStringLiteral("QTreeView::item { height: %1px; }").arg(fNodeHeight));
  header()->resizeSection(tcNumber, 48);
  // 82 pixels, or what the icon and the widest time of day take in the view's font and clock format.
  const int widestTime =
      fontMetrics().horizontalAdvance(FormatDateTimeEx(ClockFormat(), 23 * kOneHour + 58 * kOneMinute + 58 * kOneSecond));
  // The icon's 16 pixels and the cell's margins beside the text.
  header()->resizeSection(tcTime, std::max(82, widestTime + 16 + 16));
  // The Title column carries the tree lines and the container expanders.
  setTreePosition(tcTitle);
  SetPlaylistOptions({poDragSource, poDragDestination, poEditItem, poUnderruns, poExpandContainers});
  PropertiesAction()->setText(tr("Customize Properties..."));
}

TDBTextPlaylistTreeView::~TDBTextPlaylistTreeView() = default;

bool TDBTextPlaylistTreeView::IsOwnItem(const Ref<IPlaylistItem>& iItem) const {
  return iItem && iItem->GetDatabase() == fDatabaseID;
}

// iItem must not be null: NodeData returns before calling this when the node has no item.
QVariant TDBTextPlaylistTreeView::ItemIcon(const TListTreeNode& iNode, const Ref<IPlaylistItem>& iItem,
                                           int iColumn) const {
  // Rows inside a container get the empty icon in the number and time columns; their title icon is
  // chosen as for top-level rows.
  const bool topLevel = iNode.Parent == &Model().Root();
  switch (iColumn) {
    case tcNumber:
      if (!topLevel) return DBIconImages().Icon(diEmpty);
      if (!IsOwnItem(iItem)) return DBIconImages().Icon(diForeignItem);
      return DBIconImages().Icon(iItem->GetCustomized() ? diCustomizedItem : diOriginalItem);
    case tcTime:
      if (!topLevel) return DBIconImages().Icon(diEmpty);
      // Padding hides the timing icon: an item with padding 5 and timing timHard shows diPadding.
      if (iItem->GetPadding() > 0) return DBIconImages().Icon(diPadding);
      return TimingImages16().Icon(int(iItem->GetTiming()));
    case tcTitle:
      switch (StateOf(iNode)) {
        case pisPlayed: return DBIconImagesGrayed().Icon(diPlayed);
        case pisSkipped: return DBIconImagesGrayed().Icon(diSkipped);
        default: return ItemTypeImages16().Icon(int(iItem->GetItemType()));
      }
    default:
      return {};
  }
}

QVariant TDBTextPlaylistTreeView::NodeData(const TListTreeNode& iNode, int iColumn, int iRole) {
  // Only the icon of an underrun row is decided here; its other roles reach the base class through
  // the kind test below.
  if (iNode.Kind == kUnderrunKind && iRole == Qt::DecorationRole) {
    if (iColumn == tcTime) return DBIconImages().Icon(diUnderrun);
    if (iColumn == tcTitle) return DBIconImages().Icon(diEmpty);
    return {};
  }
  if (iNode.Kind != TListTreeNode::kItemKind) return TTextPlaylistTreeView::NodeData(iNode, iColumn, iRole);
  const Ref<IPlaylistItem> item = PlaylistItemOfNode(iNode);
  if (!item) return TTextPlaylistTreeView::NodeData(iNode, iColumn, iRole);
  switch (iRole) {
    case Qt::DecorationRole:
      return ItemIcon(iNode, item, iColumn);
    case Qt::ForegroundRole:
      if (IsFinished(StateOf(iNode))) return QColor(128, 128, 128);
      break;
    case Qt::FontRole:
      // The bold font is a copy of the view's own, so a skin font keeps its family and size.
      if (iColumn == tcTime && (item->GetTiming() == timHard || item->GetTiming() == timSoft)) {
        QFont bold = font();
        bold.setBold(true);
        return bold;
      }
      break;
    default:
      break;
  }
  return TTextPlaylistTreeView::NodeData(iNode, iColumn, iRole);
}

// Cancelling the dialog or editing a foreign item leaves the customised mark as it was.
void TDBTextPlaylistTreeView::AfterEditItem(const Ref<IPlaylistItem>& iItem, int iResult) {
  // Only this database's items can be customised copies of a library item.
  if (iResult == QDialog::Accepted && IsOwnItem(iItem)) iItem->SetCustomized(true);
}
