/*
 * Sets up the single stretching "Folder" column of the list view; the rows and their check boxes
 * come from the base class.
 */
#include "modules/DBImporter/GUI/TDBImporterFolderListTreeView.h"

#include "Classes/Base/Translate.h"

#include <QHeaderView>

TDBImporterFolderListTreeView::TDBImporterFolderListTreeView(QWidget* iOwner, bool iRuntime,
                                                             const Ref<IInstanceData>& iInstance)
    : TConfigObjectListTreeView(iOwner, iRuntime, iInstance) {
  setObjectName(QStringLiteral("DBImporterFolderListTreeView"));
  Model().SetColumns({Translate("Folder")});
  QHeaderView& columnHeader = *header();
  columnHeader.setVisible(true);
  columnHeader.setSortIndicatorShown(false);
  // The width is only a starting value, since the stretch mode set next fits the column to the
  // view.
  columnHeader.resizeSection(0, 150);
  columnHeader.setSectionResizeMode(0, QHeaderView::Stretch);
}
