#pragma once

#include "modules/Encoder/GUI/TBaseBassEncEncoderConnectionConfigForm.h"

// The built-in stream server's dialog: the address and port it listens on (no address: all
// interfaces) and the stream's format and metadata.
class TInternalServerEncoderConnectionConfigForm : public TBaseBassEncEncoderConnectionConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TInternalServerEncoderConnectionConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                             const Ref<IInstanceData>& iInstance);
};
