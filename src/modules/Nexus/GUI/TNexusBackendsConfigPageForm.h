#pragma once

#include "GUI/Config/TConfigObjectListConfigPageForm.h"

// "Databases\Nexus API": the configured scheduling servers (the core module's own list), added,
// removed, switched on and off and configured in place, also in the running program's control
// panel. Saving writes the list to category "MusicMaster" as the numbered "NexusBackend" sections.
class TNexusBackendsConfigPageForm : public TConfigObjectListConfigPageForm {
public:
  static const TConfigPageFormClass& FormClassInfo();
  static QString GetPath();

  TNexusBackendsConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);

  void SavePermanently() override;

protected:
  void FormCreate() override;
};
