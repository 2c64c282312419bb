#pragma once

#include "modules/DHD/GUI/TBaseDHDChannelValueActionConfigForm.h"

class QCheckBox;

// The dialog of the PFL action: the channel and value, and whether the PFL of every other channel
// goes off.
class TDHDSetPFLActionConfigForm : public TBaseDHDChannelValueActionConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TDHDSetPFLActionConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                             const Ref<IInstanceData>& iInstance);

  QCheckBox* cbAutoMute;
};
