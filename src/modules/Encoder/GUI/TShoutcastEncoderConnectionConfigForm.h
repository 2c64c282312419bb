#pragma once

#include "modules/Encoder/GUI/TBaseShoutcastEncoderConnectionConfigForm.h"

// A Shoutcast source's dialog: the common part and the stream ID of a version 2 server.
class TShoutcastEncoderConnectionConfigForm : public TBaseShoutcastEncoderConnectionConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TShoutcastEncoderConnectionConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                        const Ref<IInstanceData>& iInstance);

  QLineEdit* edStreamID;
};
