#pragma once

#include "GUI/Config/TBaseToolWindowConfigForm.h"

class QListWidget;

// The status window's dialog: page "Options" with a check list of the window's options, besides
// the settings every tool window has.
class TEncoderStatusToolWindowConfigForm : public TBaseToolWindowConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TEncoderStatusToolWindowConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                     const Ref<IInstanceData>& iInstance);

  QWidget* tsOptions;
  QGroupBox* gbOptions;
  QListWidget* clbOptions;

protected:
  void DoLoad() override;
  void DoSave() override;
};
