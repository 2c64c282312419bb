/*
 * Shows the import list with one column more than the base view, fed from each entry's import
 * metadata. The constructor loads one icon per state and appends the column. After that
 * GetCellText supplies its text and NodeData its icon, and both pass the other columns on to the
 * base class.
 */
#include "DB/GUI/TDBImportFilesTextPlaylistTreeView.h"

#include "DB/GUI/TDBImportFilesPlaylist.h"
#include "GUI/TListTreeModel.h"
#include "GUI/TPNGStore.h"

#include "Classes/Base/Translate.h"
#include "Playlist/IPlaylistItem.h"

#include <QHeaderView>
#include <QPixmap>

namespace {

Ref<IDBImportFilesPlaylistItemMetadata> ImportMetadataOf(const TListTreeNode& iNode) {
  // Nodes of another kind give null, which leaves their status cell without text and without a
  // state icon.
  if (iNode.Kind != TListTreeNode::kItemKind) return {};
  return Supports<IDBImportFilesPlaylistItemMetadata>(iNode.Metadata);
}

}  // namespace

TDBImportFilesTextPlaylistTreeView::TDBImportFilesTextPlaylistTreeView(QWidget* iOwner,
                                                                       const Ref<IInstanceData>& iInstance)
    : TTextPlaylistTreeView(iOwner, QStringLiteral("ImportFilesPlaylist"), iInstance) {
  // The order must follow TDBImportFileState, because NodeData uses the state's ordinal as the
  // index: ifsUploading is 2 and gets the third picture. A new state needs an icon here and a
  // larger fStateIcons.
  static const char* const kIcons[] = {"other__transparent16", "icons8__16__Settings_16",
                                       "icons8__16__Upload_to_Cloud_16", "icons8__16__Ok_16",
                                       "icons8__16__Cancel_16"};
  for (std::size_t state = 0; state < fStateIcons.size(); ++state)
    fStateIcons[state] = QIcon(QPixmap::fromImage(
        PNGStore().GetPNG(QString::fromLatin1(kIcons[state]), 16, false, false, true)->GetImage()));
  QStringList headers;
  // SetColumns gets the full list of captions, so the base captions are read back first. "Status"
  // then lands at index tcCount, which is tcStatus.
  for (int column = 0; column < tcCount; ++column) headers.append(Model().headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
  headers.append(Translate("Status"));
  Model().SetColumns(headers);
  header()->resizeSection(tcStatus, 200);
  UseColumns(GetDefaultColumns());
  // The default mask has no bit for tcStatus, so the column is shown explicitly once the mask has
  // been applied.
  header()->setSectionHidden(tcStatus, false);
  SetPlaylistOptions({poEditItem});
}

std::uint32_t TDBImportFilesTextPlaylistTreeView::GetDefaultColumns() {
  return 1u << tcNumber | 1u << tcTitle | 1u << tcArtist | 1u << tcDuration;
}

QString TDBImportFilesTextPlaylistTreeView::StatusText(const TListTreeNode& iNode) {
  const Ref<IDBImportFilesPlaylistItemMetadata> metadata = ImportMetadataOf(iNode);
  if (!metadata) return {};
  const TDBImportFileState state = metadata->GetImportState();
  // A new entry has no status text.
  if (state == ifsNew) return {};
  QString text = TEnum<TDBImportFileState>::ToCaption(state);
  if (state == ifsOK) {
    if (const Ref<IPlaylistItem> item = PlaylistItemOfNode(iNode)) text += QStringLiteral(", ID: ") + item->GetDatabaseID();
  } else if (state == ifsError) {
    text += QStringLiteral(": ") + metadata->GetErrorMessage();
  }
  return text;
}

QString TDBImportFilesTextPlaylistTreeView::GetCellText(const TListTreeNode& iNode, int iColumn) {
  if (iColumn == tcStatus) return StatusText(iNode);
  return TTextPlaylistTreeView::GetCellText(iNode, iColumn);
}

QVariant TDBImportFilesTextPlaylistTreeView::NodeData(const TListTreeNode& iNode, int iColumn, int iRole) {
  if (iColumn == tcStatus && iRole == Qt::DecorationRole)
    if (const Ref<IDBImportFilesPlaylistItemMetadata> metadata = ImportMetadataOf(iNode))
      return fStateIcons[std::size_t(metadata->GetImportState())];
  return TTextPlaylistTreeView::NodeData(iNode, iColumn, iRole);
}
