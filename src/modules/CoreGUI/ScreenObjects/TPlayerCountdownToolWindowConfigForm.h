#pragma once

#include "modules/CoreGUI/ScreenObjects/TBaseTimeToolWindowConfigForm.h"

class QListWidget;
class TPlayerCountdownToolWindowForm;

// The dialog of the player countdown: the time dialog with a first tab "Countdown" (the type and
// the options) and the durations' time formats in place of the clock formats.
class TPlayerCountdownToolWindowConfigForm : public TBaseTimeToolWindowConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TPlayerCountdownToolWindowConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                       const Ref<IInstanceData>& iInstance);

  QWidget* tsCountdown;
  QComboBox* cbCountdownType;
  QListWidget* clbOptions;

protected:
  void DoLoad() override;
  void DoSave() override;

private:
  TPlayerCountdownToolWindowForm* CountdownWindow() const;
};
