#pragma once

#include "GUI/Config/IConfigForm.h"
#include "GUI/TBaseInstanceFormAdapter.h"

class TConfigFormClass;

// The factory record of a configuration dialog class; each operation asks the dialog class.
class TConfigFormAdapter : public TBaseInstanceFormAdapter, public virtual IConfigFormAdapter {
public:
  // iClass must be a dialog class (TConfigFormClass); raises otherwise.
  explicit TConfigFormAdapter(const TFormClass& iClass);

  int SupportsObject(const Ref<IInterface>& iObject) override;
  bool PreConfigureObject(const Ref<IInstanceData>& iInstance, const Ref<IInterface>& iObject,
                          void* iData) override;
  bool ConfigureObject(const Ref<IInstanceData>& iInstance, const Ref<IInterface>& iObject,
                       void* iData) override;
  TBaseConfigForm* CreateEmbeddedConfigForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance, void* iData,
                                            const Ref<IInterface>& iObject) override;
  // Dialogs are made for an object: raises "Use CreateEmbeddedConfigForm.".
  TBaseInstanceForm* CreateForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance) override;

  const TConfigFormClass& DialogClass() const { return fDialogClass; }

private:
  const TConfigFormClass& fDialogClass;
};
