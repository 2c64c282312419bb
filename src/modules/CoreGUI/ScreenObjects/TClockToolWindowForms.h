#pragma once

#include "modules/CoreGUI/ScreenObjects/TBaseTimeToolWindowForm.h"

// The screen object "Time": the instance's internal time; a double click opens "Adjust Internal
// Time".
class TTimeToolWindowForm : public TBaseTimeToolWindowForm {
public:
  static const TFormClass& FormClassInfo();

  TTimeToolWindowForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  // The description and the time format.
  QString GetCaption() override;
  TDateTime GetTimeValue() override;
};

// The screen object "HourCountdown": the time left to the next full hour, in whole seconds rounded
// up ("- 25:04" at 12:34:56.2; "- 00:00" at the full hour, a whole hour left).
class THourCountdownToolWindowForm : public TBaseTimeToolWindowForm {
public:
  static const TFormClass& FormClassInfo();

  THourCountdownToolWindowForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  TDateTime GetTimeValue() override;
};

// The whole seconds from iNow to iTarget, rounded up.
std::int64_t SecondsUntil(TDateTime iNow, TDateTime iTarget);
