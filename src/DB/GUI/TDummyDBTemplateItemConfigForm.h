#pragma once

#include "DB/GUI/TBaseDBTemplateItemConfigForm.h"

class TColorBox;

// The dialog of placeholders ("Dummy", "Start of hour marker", "End of hour marker"): the title,
// artist, type and colour of the item the generator puts in their place.
class TDummyDBTemplateItemConfigForm : public TBaseDBTemplateItemConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TDummyDBTemplateItemConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                 const Ref<IInstanceData>& iInstance);

  QLineEdit* const edItemTitle;
  QLineEdit* const edItemArtist;
  QComboBox* const cbItemType;
  TColorBox* const cbItemColor;
};
