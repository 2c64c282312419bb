#pragma once

#include "GUI/Config/TBaseToolWindowConfigForm.h"

class QListWidget;
class TMixEditorToolWindowForm;

// The dialog of the mix editor window: the number of items taken when following the selection
// (0 … 100) and the two options.
class TMixEditorToolWindowConfigForm : public TBaseToolWindowConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TMixEditorToolWindowConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                 const Ref<IInstanceData>& iInstance);

  QWidget* tsGeneral;
  QSpinBox* udItemCount;
  QListWidget* clbOptions;

protected:
  void DoLoad() override;
  void DoSave() override;

private:
  TMixEditorToolWindowForm* MixEditorWindow() const;
};
