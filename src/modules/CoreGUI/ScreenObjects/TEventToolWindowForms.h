#pragma once

#include "modules/CoreGUI/ScreenObjects/TBaseTimeToolWindowForm.h"

#include <optional>
#include <vector>

// Base of the windows that show the time of something coming (the next event, the next fixed
// time): "----" while nothing is coming; with AutoHide on they hide meanwhile.
class TBaseNextTimeToolWindowForm : public TBaseTimeToolWindowForm {
public:
  static const TFormClass& FormClassInfo();

  TToolWindowCapabilities GetCapabilities() const override { return {twcAutoHide}; }
  // The text of the coming time, or "----".
  QString GetTimeText() override;

protected:
  using TBaseTimeToolWindowForm::TBaseTimeToolWindowForm;

  // When the thing comes; none when nothing is coming (or no playout runs).
  virtual std::optional<TDateTime> NextTime() = 0;
  // The text format around the coming time.
  virtual QString FormatNextTime(TDateTime iTime) = 0;
  // The time as a countdown from the internal time in whole seconds, by the time format.
  QString CountdownText(TDateTime iTime);
  // The next execution of the playout's event list.
  std::optional<TDateTime> NextEventTime();
};

// The screen object "NextEvent": the time of the next scheduled event.
class TNextEventToolWindowForm : public TBaseNextTimeToolWindowForm {
public:
  static const TFormClass& FormClassInfo();
  TNextEventToolWindowForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

protected:
  std::optional<TDateTime> NextTime() override { return NextEventTime(); }
  // In the user's long time format; the window's time format is not used.
  QString FormatNextTime(TDateTime iTime) override;
};

// The screen object "EventCountdown": the time left to the next scheduled event.
class TEventCountdownToolWindowForm : public TBaseNextTimeToolWindowForm {
public:
  static const TFormClass& FormClassInfo();
  TEventCountdownToolWindowForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

protected:
  std::optional<TDateTime> NextTime() override { return NextEventTime(); }
  QString FormatNextTime(TDateTime iTime) override { return CountdownText(iTime); }
};

// The screen object "FixedTimeCountdown": the time left to the earliest next fixed time of the
// playlists.
class TFixedTimeCountdownToolWindowForm : public TBaseNextTimeToolWindowForm {
public:
  static const TFormClass& FormClassInfo();
  TFixedTimeCountdownToolWindowForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

protected:
  std::optional<TDateTime> NextTime() override;
  QString FormatNextTime(TDateTime iTime) override { return CountdownText(iTime); }
};

// The earliest of the playlists' next fixed times in playlist order (negative: none); a later
// playlist wins only with a strictly earlier time.
std::optional<TDateTime> EarliestFixedTime(const std::vector<TDateTime>& iNextFixedTimes);
