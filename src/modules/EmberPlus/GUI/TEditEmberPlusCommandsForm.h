#pragma once

#include "GUI/Config/TConfigObjectListConfigPageForm.h"

// The page "Commands" of the Ember+ remote's settings over a working copy of its commands
// (SetList). No page of the configuration tree.
class TEditEmberPlusCommandsForm : public TConfigObjectListConfigPageForm {
public:
  static const TConfigPageFormClass& FormClassInfo();
  // The page is placed by the remote's settings: raises "Invalid call".
  static QString GetPath();

  TEditEmberPlusCommandsForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);

protected:
  void CreateTreeView() override;
};
