#pragma once

#include "GUI/TConfigObjectListTreeView.h"

// The watched folders: one column "Folder" with each folder's path and its Enabled check box; the
// column takes the view's whole width.
class TDBImporterFolderListTreeView : public TConfigObjectListTreeView {
public:
  TDBImporterFolderListTreeView(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);
};
