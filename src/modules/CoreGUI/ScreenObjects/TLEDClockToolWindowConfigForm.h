#pragma once

#include "GUI/Config/TBaseToolWindowConfigForm.h"

class TColorSwatch;
class TLEDClock;

// The LED clock's dialog: tab "Appearance" with a live clock as preview and the dot and
// background colours.
class TLEDClockToolWindowConfigForm : public TBaseToolWindowConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TLEDClockToolWindowConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                const Ref<IInstanceData>& iInstance);

  QWidget* tsAppearance;
  QGroupBox* gbLEDClock;
  TLEDClock* fPreview;
  TColorSwatch* fDotColor;
  TColorSwatch* fBackgroundColor;

protected:
  void DoLoad() override;
  void DoSave() override;
};
