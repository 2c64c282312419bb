#pragma once

#include "DB/GUI/TBaseDBTemplateItemConfigForm.h"

class QSpinBox;

// The dialog of music positions ("Music (one song)", "Music block", "Fill with music"): the block
// of the music template, 1 to 32767.
class TBaseMusicDBTemplateItemConfigForm : public TBaseDBTemplateItemConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TBaseMusicDBTemplateItemConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                     const Ref<IInstanceData>& iInstance);

  QSpinBox* const udBlock;
};
