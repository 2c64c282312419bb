#pragma once

#include "modules/SAS/GUI/TBaseSASSourceActionConfigForm.h"

class QSpinBox;

// The dialog of the SAS actions with a level: the source and "Level:" from -127 to 127 dB.
class TBaseSASSourceLevelActionConfigForm : public TBaseSASSourceActionConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TBaseSASSourceLevelActionConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                      const Ref<IInstanceData>& iInstance);

  QSpinBox* udLevel;

protected:
  TBaseSASSourceLevelActionConfigForm(const TConfigFormClass& iClass, QWidget* iOwner, void* iData,
                                      const Ref<IInterface>& iObject, const Ref<IInstanceData>& iInstance);

  void DoLoad() override;
  void DoSave() override;
};
