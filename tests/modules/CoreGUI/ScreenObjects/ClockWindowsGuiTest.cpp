/*
 * Checks the windows that show times and countdowns against a clock that the test sets or advances
 * itself, so nothing depends on real time. A window reads the clock in UpdateTime(), and Text()
 * then gives what it shows, so each check needs a tick after the time has moved. Countdowns round
 * up to whole seconds. The talk timer also takes clicks and commands, and a shift of the internal
 * time has to reach every clock alike.
 */
#include "TScreenObjectTest.h"

#include "ModalAnswer.h"

#include "modules/CoreGUI/ScreenObjects/TClockToolWindowForms.h"
#include "modules/CoreGUI/ScreenObjects/TEventToolWindowForms.h"
#include "modules/CoreGUI/ScreenObjects/TLEDClock.h"
#include "modules/CoreGUI/ScreenObjects/TTalkTimerToolWindowForm.h"
#include "modules/CoreGUI/ScreenObjects/TTextPanel.h"

#include "GUI/TAdjustTimeForm.h"

#include "Classes/Base/IInstanceData.h"

class ClockWindowsGui : public TScreenObjectTest {};

TEST_F(ClockWindowsGui, TheHourCountdownRoundsUpToWholeSeconds) {
  auto* countdown = Create<THourCountdownToolWindowForm>("HourCountdown");
  struct TCase {
    int Minute, Second, Millisecond;
    QString Text;
  };
  // At 34:56.200 there are 25:03.8 left, shown as 25:04. One millisecond after the full hour the
  // rest rounds up to 60 minutes, which appears as 00:00 and not as 60:00. The last millisecond of
  // an hour still counts as 00:01.
  const TCase cases[] = {
      {34, 56, 200, "- 25:04"}, {0, 0, 0, "- 00:00"}, {0, 0, 1, "- 00:00"}, {59, 59, 0, "- 00:01"},
      {59, 59, 999, "- 00:01"}, {30, 0, 0, "- 30:00"},
  };
  int hour = 8;
  for (const TCase& example : cases) {
    SCOPED_TRACE(example.Text.toStdString());
    // The hour runs from 9 to 14 over the cases, and the text must not depend on it.
    SetTime(++hour, example.Minute, example.Second, example.Millisecond);
    countdown->UpdateTime();
    EXPECT_EQ(countdown->Text(), example.Text);
  }
}

TEST_F(ClockWindowsGui, TheEarliestFixedTimeOfAnyPlaylistCounts) {
  const TDateTime day = EncodeDate(2024, 1, 16);
  const TDateTime at1400 = day + EncodeTime(14, 0, 0);
  const TDateTime at1330 = day + EncodeTime(13, 30, 0);
  struct TCase {
    std::vector<TDateTime> Times;
    std::optional<TDateTime> Earliest;
  };
  // The value -1 marks a playlist without a fixed time. It is skipped wherever it stands, although
  // it is smaller than any real time, and with nothing else left there is no result.
  const TCase cases[] = {
      {{at1400, at1330}, at1330}, {{at1330, at1400}, at1330}, {{-1, at1400}, at1400},
      {{at1400, -1}, at1400},     {{-1, -1}, std::nullopt},   {{}, std::nullopt},
  };
  for (const TCase& example : cases) EXPECT_EQ(EarliestFixedTime(example.Times), example.Earliest);
  // 1.5 seconds are left, which round up to 2.
  EXPECT_EQ(SecondsUntil(day + EncodeTime(13, 29, 58, 500), at1330), 2);
  EXPECT_EQ(SecondsUntil(at1330, at1330), 0);
}

TEST_F(ClockWindowsGui, WithoutAnythingComingTheEventWindowsShowDashesAndHideOnlyWithAutoHide) {
  for (const QString type : {"NextEvent", "EventCountdown", "FixedTimeCountdown"}) {
    SCOPED_TRACE(type.toStdString());
    QWidget host;
    auto* hiding = CreateWindow(type, {"AutoHide=on"});
    auto* showing = CreateWindow(type);
    for (TBaseToolWindowForm* window : {hiding, showing}) {
      // Setting a parent hides a widget, so show() has to come after it.
      window->setParent(&host);
      window->SetActive(true);
      window->show();
      static_cast<TBaseTimeToolWindowForm*>(window)->UpdateTime();
      EXPECT_EQ(static_cast<TBaseTimeToolWindowForm*>(window)->Text(), "----");
    }
    // The host is never shown, so neither window is really visible. isHidden() still tells a
    // window that hid itself from one that did not.
    EXPECT_TRUE(hiding->isHidden());
    EXPECT_FALSE(showing->isHidden());
    // A QWidget deletes its children, so both windows leave the host before it goes out of scope.
    hiding->setParent(nullptr);
    showing->setParent(nullptr);
  }
}

TEST_F(ClockWindowsGui, TheTalkTimerFollowsClicksAndItsCommands) {
  auto* timer = Create<TTalkTimerToolWindowForm>("TalkTimer");
  EXPECT_EQ(timer->Text(), "");
  struct TStep {
    QString Command;  // empty: a tick after the time has passed
    int Advance;
    QString Text;
    bool Running;
  };
  // START begins at zero even while the timer runs, and RESET clears the time without stopping it.
  // Command names are case-sensitive: "start" changes nothing. 7 and 58 seconds add up to 1:05,
  // and the hour appears only from 1:00:00 on. In the last step a second passes without a tick, so
  // the text stays at 0:00.
  const TStep steps[] = {
      {"TALKTIMER START", 0, "0:00", true},
      {"", 7000, "0:07", true},
      {"", 58000, "1:05", true},
      {"TALKTIMER START", 0, "0:00", true},
      {"", 3000, "0:03", true},
      {"TALKTIMER STOP", 0, "0:03", false},
      {"", 5000, "0:03", false},
      {"TALKTIMER RESET", 0, "0:00", false},
      {"TALKTIMER start", 4000, "0:00", false},
      {"TALKTIMER START/STOP", 0, "0:00", true},
      {"", 754000, "12:34", true},
      {"", 3600000 - 754000, "1:00:00", true},
      {"TALKTIMER RESET", 0, "0:00", true},
      {"TALKTIMER START/STOP", 1000, "0:00", false},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE((step.Command + " +" + QString::number(step.Advance)).toStdString());
    // The time passes before the command or the tick of the same step.
    fClock.Advance(step.Advance);
    if (step.Command.isEmpty())
      timer->UpdateTime();
    else
      Execute(step.Command);
    EXPECT_EQ(timer->Text(), step.Text);
    EXPECT_EQ(timer->Running(), step.Running);
  }
  // A click starts it from zero and the next stops it.
  fClock.Advance(9000);
  timer->TextPanel()->OnClick();
  // The 9 seconds before the click passed while the timer stood still, so they do not count.
  timer->UpdateTime();
  EXPECT_EQ(timer->Text(), "0:00");
  timer->TextPanel()->OnClick();
  EXPECT_FALSE(timer->Running());
}

TEST_F(ClockWindowsGui, AdjustingTheInternalTimeMovesEveryClockAndResetUndoesIt) {
  SetTime(12, 34, 56, 200);
  auto* time = Create<TTimeToolWindowForm>("Time", {"TimeFormat=hh:nn:ss"});
  auto* countdown = Create<THourCountdownToolWindowForm>("HourCountdown");
  // The LED clock is no screen object window, so it is made directly and judged by one pixel of
  // its rendered image.
  TLEDClock ledClock(nullptr, fInstance);
  ledClock.resize(200, 200);
  // The lower left segment of the hours' second digit: lit for 2, dark for 3.
  const QPoint lowerLeft(65, 104);
  const auto show = [&] {
    time->UpdateTime();
    countdown->UpdateTime();
    return QStringList{time->Text(), countdown->Text(),
                       ledClock.Render().pixel(lowerLeft) == 0xFFFF0000 ? "lit" : "dark"};
  };
  EXPECT_EQ(show(), (QStringList{"12:34:56", "- 25:04", "lit"}));

  TAdjustTimeForm adjust(nullptr, fInstance);
  // 12:34:56.2 plus 1:10 is 13:44:56.2, which leaves 15:03.8 to the full hour, shown as 15:04. The
  // hour's second digit turns from 2 to 3, so the segment goes dark.
  adjust.SetPickedTime(fInstance->FakeNow() + EncodeTime(1, 10, 0));
  adjust.btnSetClick();
  EXPECT_EQ(adjust.result(), QDialog::Accepted);
  EXPECT_EQ(show(), (QStringList{"13:44:56", "- 15:04", "dark"}));

  // A double click on the clock opens the dialog; "Reset" removes the shift.
  AnswerNextModal([](QWidget* iDialog) { ClickButton(iDialog, "Reset"); });
  // A modal dialog holds this call until it is closed, so its answer had to be arranged
  // beforehand.
  time->TextPanel()->OnDoubleClick();
  EXPECT_EQ(fInstance->GetTimeCorrection(), 0);
  EXPECT_EQ(show(), (QStringList{"12:34:56", "- 25:04", "lit"}));
}
