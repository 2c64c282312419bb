#pragma once

#include "modules/Encoder/GUI/TBaseShoutcastEncoderConnectionConfigForm.h"

// An Icecast source's dialog: the common part and the mount point.
class TIcecastEncoderConnectionConfigForm : public TBaseShoutcastEncoderConnectionConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TIcecastEncoderConnectionConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                      const Ref<IInstanceData>& iInstance);

  QLineEdit* edMount;
};
