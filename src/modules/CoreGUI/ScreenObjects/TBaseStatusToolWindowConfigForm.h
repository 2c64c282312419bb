#pragma once

#include "modules/CoreGUI/ScreenObjects/TBaseTextToolWindowConfigForm.h"

class QLineEdit;

// The dialog of the status windows: the text dialog for the "on" panel with its text, and the same
// for the "off" panel.
class TBaseStatusToolWindowConfigForm : public TBaseTextToolWindowConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TBaseStatusToolWindowConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                  const Ref<IInstanceData>& iInstance);

  QLineEdit* edOnText;
  QGroupBox* gbOffText;
  QLineEdit* edOffText;
  TTextPanel* pnlOffPreview;

protected:
  void DoLoad() override;
  void DoSave() override;

private:
  TPreviewControls fOffControls;
};
