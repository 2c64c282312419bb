#pragma once

#include "modules/CoreGUI/ScreenObjects/TBaseTextToolWindowConfigForm.h"

class QComboBox;
class QLineEdit;
class QTimer;
class TBaseTimeToolWindowForm;

// The dialog of the clocks and countdowns: the text dialog with the time format (an editable list
// of the common formats) and the text format, and a preview of the window's time refreshed every
// 100 ms.
class TBaseTimeToolWindowConfigForm : public TBaseTextToolWindowConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TBaseTimeToolWindowConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                const Ref<IInstanceData>& iInstance);

  // The window's time by the two formats into the preview; a format that raises shows its message.
  void UpdatePreview();

  QComboBox* cbTimeFormat;
  QLineEdit* edTextFormat;
  QTimer* timPreview;

protected:
  TBaseTimeToolWindowConfigForm(const TConfigFormClass& iClass, QWidget* iOwner, void* iData,
                                const Ref<IInterface>& iObject, const Ref<IInstanceData>& iInstance);

  void DoLoad() override;
  void DoSave() override;

private:
  TBaseTimeToolWindowForm* TimeWindow() const;
};
