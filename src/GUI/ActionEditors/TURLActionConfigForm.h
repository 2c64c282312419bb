#pragma once

#include "GUI/Config/TBaseActionConfigForm.h"

class QFormLayout;

// The dialog of the actions on an address: the address and the title of the item made from it.
class TURLActionConfigForm : public TBaseActionConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TURLActionConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                       const Ref<IInstanceData>& iInstance);

  QWidget* tsGeneral;
  QLineEdit* edURL;
  QLineEdit* edItemTitle;

protected:
  TURLActionConfigForm(const TConfigFormClass& iClass, QWidget* iOwner, void* iData,
                       const Ref<IInterface>& iObject, const Ref<IInstanceData>& iInstance);

  void DoLoad() override;
  void DoSave() override;

  QFormLayout* fGeneralLayout;
};
