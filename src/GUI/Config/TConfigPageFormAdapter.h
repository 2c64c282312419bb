#pragma once

#include "GUI/Config/IConfigPage.h"
#include "GUI/TBaseInstanceFormAdapter.h"

class TConfigPageFormClass;

// The factory record of a configuration page class.
class TConfigPageFormAdapter : public TBaseInstanceFormAdapter, public virtual IConfigPageAdapter {
public:
  // iClass must be a page class (TConfigPageFormClass); raises otherwise.
  explicit TConfigPageFormAdapter(const TFormClass& iClass);

  TBaseConfigPageForm* CreateForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                  bool iRuntime) override;
  // A page for the configuration utility (not runtime).
  TBaseInstanceForm* CreateForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance) override;
  QString GetPath() override;
  bool IsRuntimeConfigPage() override;

private:
  const TConfigPageFormClass& fPageClass;
};
