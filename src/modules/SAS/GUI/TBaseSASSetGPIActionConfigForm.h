#pragma once

#include "modules/SAS/GUI/TBaseSASActionConfigForm.h"

class QSpinBox;

// The dialog of the SAS GPI actions: "GPI:" from 1 to 64.
class TBaseSASSetGPIActionConfigForm : public TBaseSASActionConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TBaseSASSetGPIActionConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                 const Ref<IInstanceData>& iInstance);

  QSpinBox* udNumber;

protected:
  // A stored number outside 1 to 64 shows clamped.
  void DoLoad() override;
  void DoSave() override;
};
