#pragma once

#include "GUI/Config/TConfigObjectListConfigPageForm.h"

// The page "Commands" of the MIDI settings over a working copy of a remote's commands (SetList):
// commands are added, edited, switched on and off and removed. No page of the configuration tree.
class TEditMidiCommandsForm : public TConfigObjectListConfigPageForm {
public:
  static const TConfigPageFormClass& FormClassInfo();
  // The page is placed by the MIDI settings: raises "Invalid call".
  static QString GetPath();

  TEditMidiCommandsForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);

protected:
  void CreateTreeView() override;
};
