#pragma once

#include "GUI/Config/TBaseConfigForm.h"

class QFormLayout;
class QSpinBox;
class QTabWidget;
class QTimeEdit;

// The dialog of every cue marker: its position as a time of day and milliseconds ("00:01:05" and
// "250" for 65.25 seconds). The dialogs of marker kinds derive from it and add their fields.
class TBaseCueDataItemConfigForm : public TBaseConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TBaseCueDataItemConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                             const Ref<IInstanceData>& iInstance);

  QTabWidget* pcMain;
  QWidget* tsGeneral;
  QTimeEdit* dtpTime;
  QSpinBox* udMilliseconds;

protected:
  TBaseCueDataItemConfigForm(const TConfigFormClass& iClass, QWidget* iOwner, void* iData,
                             const Ref<IInterface>& iObject, const Ref<IInstanceData>& iInstance);

  void DoLoad() override;
  void DoSave() override;
  // The general sheet's rows, for the fields of derived dialogs.
  QFormLayout* fGeneralLayout;
};
