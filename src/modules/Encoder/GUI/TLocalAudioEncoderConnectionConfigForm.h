#pragma once

#include "modules/Encoder/GUI/TBaseEncoderConnectionConfigForm.h"

class QComboBox;

// The local output's dialog: the playback device that plays the programme, chosen among the
// instance's mixer devices that are not the encoder's own inputs. A device the instance does not
// have now (unplugged) shows as "<ID> (not available)" and is kept unless another is chosen.
class TLocalAudioEncoderConnectionConfigForm : public TBaseEncoderConnectionConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TLocalAudioEncoderConnectionConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                         const Ref<IInstanceData>& iInstance);

  QWidget* tsGeneral;
  QGroupBox* gbPlaybackDevice;
  // Items carry the device IDs.
  QComboBox* cbPlaybackDevice;

protected:
  void DoLoad() override;
  void DoSave() override;
};
