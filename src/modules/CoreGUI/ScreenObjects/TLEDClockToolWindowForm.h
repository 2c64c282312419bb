#pragma once

#include "GUI/Config/TBaseToolWindowForm.h"

class TLEDClock;

// The screen object "LEDClock": one LED clock filling the window, 150 pixels high wherever it
// stands. Keys "DotColor" and "BackgroundColor".
class TLEDClockToolWindowForm : public TBaseToolWindowForm {
public:
  static const TFormClass& FormClassInfo();

  TLEDClockToolWindowForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  TLEDClock* LEDClock() const { return fLEDClock; }
  int GetPreferredHeight() override { return 150; }
  Ref<IConfigValues> GetConfig() override;
  void SetConfig(const Ref<IConfigValues>& iConfig) override;

private:
  TLEDClock* const fLEDClock;
};
