#pragma once

#include "modules/Axia/GUI/TBaseLivewireActionConfigForm.h"

#include "modules/Axia/IAxiaRemote.h"

class QComboBox;
class QSpinBox;

// The Set GPI action's dialog: the port (1 to 128) and, per pin, the new state "x" (unchanged),
// "H" or "L".
class TLivewireSetGPIActionConfigForm : public TBaseLivewireActionConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TLivewireSetGPIActionConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                  const Ref<IInstanceData>& iInstance);

  QSpinBox* edPort;
  QComboBox* cbState[AXIA_MAX_PIN];

protected:
  void DoLoad() override;
  void DoSave() override;
};
