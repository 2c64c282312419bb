#pragma once

#include "GUI/Config/TBaseRemoteActionConfigForm.h"

// The dialog base of the Livewire actions: only Axia remotes are offered, and the sheet
// "Parameters" comes first for the action's own settings.
class TBaseLivewireActionConfigForm : public TBaseRemoteActionConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  QWidget* tsParameters;

protected:
  TBaseLivewireActionConfigForm(const TConfigFormClass& iClass, QWidget* iOwner, void* iData,
                                const Ref<IInterface>& iObject, const Ref<IInstanceData>& iInstance);
};
