#pragma once

#include "GUI/Config/TConfigObjectListConfigPageForm.h"

// The importer window's page "Monitored Folders" over its folder list (SetList): watched folders
// are added (their directory asked first), configured, switched on and off and removed. The
// window hands the library connection (IDBConnection*) to the folder dialogs as their data
// (SetConfigData). No page of the configuration tree.
class TEditDBImporterFoldersForm : public TConfigObjectListConfigPageForm {
public:
  static const TConfigPageFormClass& FormClassInfo();
  // The page is placed by the importer window: raises "Invalid call".
  static QString GetPath();

  TEditDBImporterFoldersForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);

protected:
  void CreateTreeView() override;
};
