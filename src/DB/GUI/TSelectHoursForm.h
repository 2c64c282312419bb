#pragma once

#include "GUI/TBaseInstanceForm.h"

#include "Classes/Formats/ByteSet.h"

class QCheckBox;
class QListWidget;

// "Select Hours": the hours 0 to 23 as a check list in six columns, with "Select all", which is
// checked when all are, unchecked when none is and grey otherwise; checking or unchecking it checks
// or unchecks every hour. Main thread.
class TSelectHoursForm : public TBaseInstanceForm {
public:
  TSelectHoursForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  // Checks the hours of the set (only 0 to 23 are looked at).
  void SetHours(const TByteSet& iHours);
  TByteSet GetHours() const;
  // What a click on "Select all" does.
  void cbSelectAllClick();

  QListWidget* const clbHours;
  QCheckBox* const cbSelectAll;

private:
  void UpdateSelectAll();
};
