#pragma once

#include "GUI/TBaseInstanceForm.h"

#include "Classes/Base/TDateTime.h"

class QDateEdit;
class QTimeEdit;

// "Adjust Internal Time": shifts the instance's clock (FakeNow) against the system's. "Set" makes
// the chosen date and time the internal time now, "Reset" removes the shift; both close with OK.
class TAdjustTimeForm : public TBaseInstanceForm {
public:
  static const TFormClass& FormClassInfo();

  TAdjustTimeForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  // Modal on the instance; true when the time was set or reset.
  static bool Execute(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  void btnSetClick();
  void btnResetClick();
  // The internal time the pickers show.
  TDateTime PickedTime() const;
  void SetPickedTime(TDateTime iValue);

  QDateEdit* dtpDate;
  QTimeEdit* dtpTime;
  QPushButton* btnSet;
  QPushButton* btnReset;
  QPushButton* btnCancel;
};
