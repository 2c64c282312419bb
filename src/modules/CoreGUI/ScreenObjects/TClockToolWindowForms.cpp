/*
 * Supplies the time values for a clock and for a countdown to the next full hour, plus the
 * rounding that countdowns share. Both windows override GetTimeValue and leave ticking, formatting
 * and display to their base. They read the time from the instance's FakeNow, so they follow the
 * same clock. Remaining time is computed in whole milliseconds and rounded up to seconds.
 */
#include "modules/CoreGUI/ScreenObjects/TClockToolWindowForms.h"

#include "modules/CoreGUI/ScreenObjects/TTextPanel.h"

#include "GUI/TAdjustTimeForm.h"

#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"

namespace {

constexpr std::int64_t kMSecsPerHour = 3'600'000;

// Rounds up for a positive divisor. 1500 / 1000 truncates to 1, and 1000 < 1500 makes it 2; 2000
// stays 2. A negative value is already rounded up by the truncation: -1500 gives -1.
std::int64_t CeilDiv(std::int64_t iValue, std::int64_t iDivisor) {
  const std::int64_t quotient = iValue / iDivisor;
  return quotient * iDivisor < iValue ? quotient + 1 : quotient;
}

}  // namespace

// A started second counts in full: 1 ms before the target gives 1, the target itself 0. Up to 999
// ms past it the result is still 0, then it turns negative.
std::int64_t SecondsUntil(TDateTime iNow, TDateTime iTarget) {
  return CeilDiv(DateTimeToMSecs(iTarget) - DateTimeToMSecs(iNow), 1000);
}

const TFormClass& TTimeToolWindowForm::FormClassInfo() {
  static const auto info = TFormClass::Declare<TTimeToolWindowForm, TBaseTimeToolWindowForm>(
      QStringLiteral("TTimeToolWindowForm"),
      {ClassIDAttribute(QStringLiteral("Time")), ClassDescriptionAttribute(QStringLiteral("Date or time"))});
  return info;
}

TTimeToolWindowForm::TTimeToolWindowForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    // The user's long time format spelled out, so that the caption names it.
    : TBaseTimeToolWindowForm(FormClassInfo(), iOwner, iInstance, QStringLiteral("%s"), LocaleTimePattern(true)) {
  pnlText->OnDoubleClick = [this] { TAdjustTimeForm::Execute(this, Instance()); };
}

QString TTimeToolWindowForm::GetCaption() {
  // Uses the current time format, so the caption changes along with the configuration.
  return FormatText(QStringLiteral("%s (%s)"), {TBaseTimeToolWindowForm::GetCaption(), fTimeFormat});
}

TDateTime TTimeToolWindowForm::GetTimeValue() {
  // The instance's clock, not the system's directly.
  return Instance()->FakeNow();
}

const TFormClass& THourCountdownToolWindowForm::FormClassInfo() {
  static const auto info = TFormClass::Declare<THourCountdownToolWindowForm, TBaseTimeToolWindowForm>(
      QStringLiteral("THourCountdownToolWindowForm"),
      {ClassIDAttribute(QStringLiteral("HourCountdown")),
       ClassDescriptionAttribute(QStringLiteral("Countdown to top of the hour"))});
  return info;
}

THourCountdownToolWindowForm::THourCountdownToolWindowForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBaseTimeToolWindowForm(FormClassInfo(), iOwner, iInstance, QStringLiteral("- %s"), QStringLiteral("nn:ss")) {}

TDateTime THourCountdownToolWindowForm::GetTimeValue() {
  // In whole milliseconds, so that the full hour gives exactly one hour.
  const std::int64_t intoHour = DateTimeToMSecs(Instance()->FakeNow()) % kMSecsPerHour;
  // A TDateTime counts days, hence the division by 86400.0 as a floating-point number. At 58.5
  // seconds past minute 59, 1500 ms remain, which become 2 seconds and show as "- 00:02". At the
  // full hour 3600 seconds result, and "nn:ss" shows "- 00:00" because it leaves out the hour.
  return CeilDiv(kMSecsPerHour - intoHour, 1000) / 86400.0;
}
