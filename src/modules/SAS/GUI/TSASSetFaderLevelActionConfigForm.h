#pragma once

#include "modules/SAS/GUI/TBaseSASSourceLevelActionConfigForm.h"

// The dialog of "Set fader level": the source, the level and "Fade time:" from 0 to 32767 ms.
class TSASSetFaderLevelActionConfigForm : public TBaseSASSourceLevelActionConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TSASSetFaderLevelActionConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                    const Ref<IInstanceData>& iInstance);

  QSpinBox* udFadeTime;

protected:
  void DoLoad() override;
  void DoSave() override;
};
