#pragma once

#include "GUI/Editors/TTextPlaylistTreeView.h"

#include <QIcon>

#include <array>

// The entries of the import files dialog: a text playlist view without dragging and sorting, with
// the column "Status" after the base columns: the state's icon and caption, followed by
// ", ID: <database ID>" when done and ": <message>" after an error. Its columns are kept under
// "ImportFilesPlaylist". Main thread.
class TDBImportFilesTextPlaylistTreeView : public TTextPlaylistTreeView {
public:
  static constexpr int tcStatus = tcCount;

  TDBImportFilesTextPlaylistTreeView(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  std::uint32_t GetDefaultColumns() override;
  // The text of an entry's status column.
  QString StatusText(const TListTreeNode& iNode);

protected:
  QString GetCellText(const TListTreeNode& iNode, int iColumn) override;
  QVariant NodeData(const TListTreeNode& iNode, int iColumn, int iRole) override;

private:
  std::array<QIcon, 5> fStateIcons;
};
