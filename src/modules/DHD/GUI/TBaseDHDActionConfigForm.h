#pragma once

#include "GUI/Config/TBaseRemoteActionConfigForm.h"

// The dialog of the DHD actions (the one of "all PFL off" as it stands): the remote chooser lists
// the DHD remotes as "Remote 1", "Remote 2", ...
class TBaseDHDActionConfigForm : public TBaseRemoteActionConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TBaseDHDActionConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                           const Ref<IInstanceData>& iInstance);

protected:
  TBaseDHDActionConfigForm(const TConfigFormClass& iClass, QWidget* iOwner, void* iData,
                           const Ref<IInterface>& iObject, const Ref<IInstanceData>& iInstance);
};
