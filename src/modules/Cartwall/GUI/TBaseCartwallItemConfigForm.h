#pragma once

#include "GUI/Config/TBaseConfigForm.h"

class QListWidget;
class QTabWidget;

// The dialog "Cart Settings" of any cart: its options. The configuration data is a
// PCartwallConfigData (the page and the cart). Main thread only.
class TBaseCartwallItemConfigForm : public TBaseConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TBaseCartwallItemConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                              const Ref<IInstanceData>& iInstance);

  QTabWidget* pcMain;
  QListWidget* clbOptions;

protected:
  TBaseCartwallItemConfigForm(const TConfigFormClass& iClass, QWidget* iOwner, void* iData,
                              const Ref<IInterface>& iObject, const Ref<IInstanceData>& iInstance);
  void DoLoad() override;
  void DoSave() override;
};
