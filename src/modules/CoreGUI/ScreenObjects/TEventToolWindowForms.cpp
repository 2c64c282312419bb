/*
 * Supplies the windows that show or count down to the next event or the next fixed time. The
 * shared GetTimeText asks the subclass for NextTime, sets the window's visibility from the answer,
 * and has FormatNextTime turn the time into text. Event times come from the playout's event list,
 * fixed times from its playback controls. An instance that is no playout yields no time, which
 * shows as dashes.
 */
#include "modules/CoreGUI/ScreenObjects/TEventToolWindowForms.h"

#include "modules/CoreGUI/ScreenObjects/TClockToolWindowForms.h"

#include "Actions/IPlaybackControl.h"
#include "Actions/IPlayoutInstance.h"
#include "Playlist/IEventList.h"
#include "Classes/Base/DateTimeFormat.h"

// Negative entries mean no fixed time and are skipped, so {-1, 0.75, 0.5} gives 0.5, and an empty
// or all-negative list gives none. Zero is a valid time.
std::optional<TDateTime> EarliestFixedTime(const std::vector<TDateTime>& iNextFixedTimes) {
  std::optional<TDateTime> earliest;
  for (const TDateTime time : iNextFixedTimes)
    if (time >= 0 && (!earliest || time < *earliest)) earliest = time;
  return earliest;
}

// No class ID is declared here: the class is abstract and serves only as a parent for the concrete
// windows.
const TFormClass& TBaseNextTimeToolWindowForm::FormClassInfo() {
  static const auto info = TFormClass::Declare<TBaseNextTimeToolWindowForm, TBaseTimeToolWindowForm>(
      QStringLiteral("TBaseNextTimeToolWindowForm"), {});
  return info;
}

// Fetching the text also shows or hides the window, so visibility follows each refresh. An
// inactive window is hidden in any case; an active one is hidden only when nothing is coming and
// fAutoHide is on.
QString TBaseNextTimeToolWindowForm::GetTimeText() {
  const std::optional<TDateTime> next = NextTime();
  setVisible(fActive && (next || !fAutoHide));
  return next ? FormatTimeText(fTextFormat, FormatNextTime(*next)) : QStringLiteral("----");
}

// Times are in days, hence the division by 86400. With 89.2 seconds left SecondsUntil gives 90,
// and "nn:ss" shows "01:30". FakeNow is the instance's internal time, so an adjusted clock moves
// the countdown too.
QString TBaseNextTimeToolWindowForm::CountdownText(TDateTime iTime) {
  return FormatDateTimePlain(fTimeFormat, SecondsUntil(Instance()->FakeNow(), iTime) / 86400.0);
}

// The event list reports -1 when nothing is scheduled; that becomes an empty optional here, so
// callers need not know the marker.
std::optional<TDateTime> TBaseNextTimeToolWindowForm::NextEventTime() {
  const Ref<IPlayoutInstance> playout = Supports<IPlayoutInstance>(Instance());
  const Ref<IEventList> events = playout ? playout->GetEventList() : Ref<IEventList>();
  if (!events) return std::nullopt;
  const TDateTime next = events->GetNextExecution();
  return next == -1 ? std::nullopt : std::optional<TDateTime>(next);
}

const TFormClass& TNextEventToolWindowForm::FormClassInfo() {
  static const auto info = TFormClass::Declare<TNextEventToolWindowForm, TBaseNextTimeToolWindowForm>(
      QStringLiteral("TNextEventToolWindowForm"),
      {ClassIDAttribute(QStringLiteral("NextEvent")), ClassDescriptionAttribute(QStringLiteral("Time of next event"))});
  return info;
}

TNextEventToolWindowForm::TNextEventToolWindowForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBaseNextTimeToolWindowForm(FormClassInfo(), iOwner, iInstance, QStringLiteral("%s"), LocaleTimePattern(true)) {}

QString TNextEventToolWindowForm::FormatNextTime(TDateTime iTime) {
  return FormatDateTimePlain(QStringLiteral("tt"), iTime);
}

const TFormClass& TEventCountdownToolWindowForm::FormClassInfo() {
  static const auto info = TFormClass::Declare<TEventCountdownToolWindowForm, TBaseNextTimeToolWindowForm>(
      QStringLiteral("TEventCountdownToolWindowForm"),
      {ClassIDAttribute(QStringLiteral("EventCountdown")),
       ClassDescriptionAttribute(QStringLiteral("Countdown to next event"))});
  return info;
}

// The text format wraps only a real time, giving "- 01:30" for 90 seconds; the dashes for no event
// are shown without it.
TEventCountdownToolWindowForm::TEventCountdownToolWindowForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBaseNextTimeToolWindowForm(FormClassInfo(), iOwner, iInstance, QStringLiteral("- %s"),
                                  QStringLiteral("nn:ss")) {}

const TFormClass& TFixedTimeCountdownToolWindowForm::FormClassInfo() {
  static const auto info = TFormClass::Declare<TFixedTimeCountdownToolWindowForm, TBaseNextTimeToolWindowForm>(
      QStringLiteral("TFixedTimeCountdownToolWindowForm"),
      {ClassIDAttribute(QStringLiteral("FixedTimeCountdown")),
       ClassDescriptionAttribute(QStringLiteral("Countdown to next fixed time"))});
  return info;
}

TFixedTimeCountdownToolWindowForm::TFixedTimeCountdownToolWindowForm(QWidget* iOwner,
                                                                     const Ref<IInstanceData>& iInstance)
    : TBaseNextTimeToolWindowForm(FormClassInfo(), iOwner, iInstance, QStringLiteral("- %s"),
                                  QStringLiteral("nn:ss")) {}

// Asks every playback control on each call, so a changed playlist counts at the next refresh.
// Empty control references are skipped, and negative times are left for EarliestFixedTime to drop.
std::optional<TDateTime> TFixedTimeCountdownToolWindowForm::NextTime() {
  const Ref<IPlayoutInstance> playout = Supports<IPlayoutInstance>(Instance());
  if (!playout) return std::nullopt;
  std::vector<TDateTime> times;
  for (int i = 0; i < playout->GetPlaybackControlCount(); ++i)
    if (const Ref<IPlaybackControl> control = playout->GetPlaybackControl(i))
      times.push_back(control->GetNextFixedTime());
  return EarliestFixedTime(times);
}
