#pragma once

#include "modules/CoreGUI/ScreenObjects/TBaseTextToolWindowConfigForm.h"

class QComboBox;
class TStaticTextToolWindowForm;

// The dialog of the static text: the text dialog with the text itself and the command a click runs
// (any text; the instance's known commands are offered).
class TStaticTextToolWindowConfigForm : public TBaseTextToolWindowConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TStaticTextToolWindowConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                  const Ref<IInstanceData>& iInstance);

  QLineEdit* edText;
  QComboBox* cbClickCommand;

protected:
  void DoLoad() override;
  void DoSave() override;

private:
  TStaticTextToolWindowForm* StaticTextWindow() const;
};
