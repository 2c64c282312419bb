/*
 * Serves the rows of a merge to a table view without keeping a copy: each cell is worked out from
 * the merger when the view asks for it. A request passes through data(), which picks a side or the
 * action cell by column, and an edited caption travels back through setData() into the row's
 * resolution. The owner then hears of it through a callback. As nothing is cached, code that
 * changes resolutions directly in the merger has to call Refresh() for the view to repaint.
 */
#include "GUI/Editors/TMergeRowsModel.h"

#include "GUI/TPngImageList.h"

#include "Playlist/IPlaylistItem.h"
#include "Playlist/TPlaylistMerger.h"
#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"

#include <QColor>
#include <QFont>

namespace {

// "artist - title" (the title alone without artist), after the fixed time of a hard or soft
// fixed-time item or "<< " for a backtimed one.
QString MergeRowItemText(IPlaylistItem& iItem) {
  const QString artist = iItem.GetArtist();
  QString text = artist.isEmpty() ? iItem.GetTitle() : artist + QLatin1String(" - ") + iItem.GetTitle();
  switch (iItem.GetTiming()) {
    case timHard:
    case timSoft: return FormatDateTimeEx(QStringLiteral("hh:nn:ss"), iItem.GetFixTime()) + QLatin1String(": ") + text;
    case timBacktimed: return QLatin1String("<< ") + text;
    default: return text;
  }
}

QColor MergeRowBackground(TDiffState iState) {
  switch (iState) {
    case dsAdded: return QColor(0xB6, 0xF8, 0xCE);
    case dsRemoved: return QColor(0xF6, 0xC8, 0xC8);
    case dsModified: return QColor(0xF8, 0xF3, 0xB6);
    default: return QColor(Qt::white);
  }
}

}  // namespace

TMergeRowsModel::TMergeRowsModel(TPlaylistMerger& iMerger, const TPngImageList& iImages,
                                 const Ref<IStrings>& iResolutions, QObject* iParent)
    : QAbstractTableModel(iParent), fMerger(iMerger), fImages(iImages), fResolutions(iResolutions) {}

void TMergeRowsModel::Refresh() {
  // An empty merge has no last cell: rowCount() - 1 would be -1 and give an invalid index, which
  // dataChanged must not carry.
  if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, mcCount - 1));
}

int TMergeRowsModel::rowCount(const QModelIndex& iParent) const {
  // A table's cells have no children, so a valid parent gets 0; otherwise a view could find the
  // whole table again below each cell.
  return iParent.isValid() ? 0 : fMerger.GetCount();
}

int TMergeRowsModel::columnCount(const QModelIndex& iParent) const { return iParent.isValid() ? 0 : mcCount; }

QVariant TMergeRowsModel::headerData(int iSection, Qt::Orientation iOrientation, int iRole) const {
  if (iOrientation != Qt::Horizontal || iRole != Qt::DisplayRole) return {};
  switch (iSection) {
    case mcLocal: return Translate("Local Changes");
    case mcRemote: return Translate("Remote Changes");
    case mcAction: return Translate("Action");
    default: return {};
  }
}

QVariant TMergeRowsModel::data(const QModelIndex& iIndex, int iRole) const {
  if (!iIndex.isValid() || iIndex.row() >= fMerger.GetCount()) return {};
  switch (iIndex.column()) {
    case mcLocal: return SideData(iIndex.row(), msOurs, iRole);
    case mcRemote: return SideData(iIndex.row(), msTheirs, iRole);
    case mcAction: return ActionData(iIndex.row(), iRole);
    default: return {};
  }
}

// A side that removed the entry shows the base's item, so that the user sees what went.
QVariant TMergeRowsModel::SideData(int iRow, int iSide, int iRole) const {
  const TDiffItem& row = fMerger.GetItem(iRow);
  // DiffState is indexed by the side compared against, so the entry for the base tells what this
  // side did, whatever the other side did.
  const TDiffSideInfo& info = row.SideInfo[std::size_t(iSide)];
  const TDiffState state = info.DiffState[msBase];
  switch (iRole) {
    case Qt::DisplayRole: {
      // When neither this side nor the base has an item, the cell stays empty.
      const Ref<IPlaylistItem>& item = info.Item ? info.Item : row.SideInfo[msBase].Item;
      return item ? MergeRowItemText(*item) : QString();
    }
    case Qt::DecorationRole: {
      // The state itself is the index, so this order must follow TDiffState: unchanged, added,
      // removed, modified. A new state needs an entry here.
      static constexpr TImage kImages[] = {miNone, miAdded, miRemoved, miModified};
      return fImages.Icon(kImages[state]);
    }
    case Qt::BackgroundRole: return MergeRowBackground(state);
    case Qt::ForegroundRole:
      if (state == dsRemoved) return QColor(128, 128, 128);
      return {};
    case Qt::FontRole: {
      if (state == dsUnchanged) return {};
      QFont font;
      font.setBold(state == dsAdded || state == dsModified);
      font.setStrikeOut(state == dsRemoved);
      return font;
    }
    default: return {};
  }
}

QVariant TMergeRowsModel::ActionData(int iRow, int iRole) const {
  const TDiffItem& row = fMerger.GetItem(iRow);
  const bool conflict = row.Conflict[icItem];
  const TConflictResolution resolution = row.Resolution[icItem];
  switch (iRole) {
    case Qt::DisplayRole:
    // The editor gets the same caption as the display, which lets setData() find the choice again
    // by its text.
    case Qt::EditRole: return conflict ? fResolutions->GetItem(resolution) : QString();
    case Qt::DecorationRole:
      return fImages.Icon(!conflict ? miNone : resolution == crUnknown ? miConflict : miResolved);
    default: return {};
  }
}

Qt::ItemFlags TMergeRowsModel::flags(const QModelIndex& iIndex) const {
  Qt::ItemFlags flags = QAbstractTableModel::flags(iIndex);
  // This test also guards setData(), so a row without an item conflict can be neither opened for
  // editing nor written.
  if (iIndex.isValid() && iIndex.column() == mcAction && fMerger.GetItem(iIndex.row()).Conflict[icItem])
    flags |= Qt::ItemIsEditable;
  return flags;
}

bool TMergeRowsModel::setData(const QModelIndex& iIndex, const QVariant& iValue, int iRole) {
  if (iRole != Qt::EditRole || !(flags(iIndex) & Qt::ItemIsEditable)) return false;
  // The caption's position in the list is the stored value: the caption at index 2 becomes
  // resolution 2. The list must therefore keep the order of TConflictResolution. An unlisted text
  // is refused.
  const int resolution = fResolutions->IndexOf(iValue.toString());
  if (resolution < 0) return false;
  fMerger.GetItem(iIndex.row()).Resolution[icItem] = static_cast<TConflictResolution>(resolution);
  emit dataChanged(index(iIndex.row(), 0), index(iIndex.row(), mcCount - 1));
  // Called last, so that the merger already holds the new choice when the owner merges again.
  if (OnResolutionChanged) OnResolutionChanged();
  return true;
}
