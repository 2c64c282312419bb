/*
 * Shows the time since a start tick, controlled by clicks and commands. The elapsed time is worked
 * out afresh from the clock at each update, so late updates do not add up to an error. A stop
 * leaves the last text standing, and the next start counts from zero.
 */
#include "modules/CoreGUI/ScreenObjects/TTalkTimerToolWindowForm.h"

#include "modules/CoreGUI/ScreenObjects/TTextPanel.h"

#include "Classes/Base/TClock.h"
#include "Classes/Base/TimeText.h"

const TFormClass& TTalkTimerToolWindowForm::FormClassInfo() {
  static const auto info = TFormClass::Declare<TTalkTimerToolWindowForm, TBaseTimeToolWindowForm>(
      QStringLiteral("TTalkTimerToolWindowForm"),
      {ClassIDAttribute(QStringLiteral("TalkTimer")), ClassDescriptionAttribute(QStringLiteral("Talk timer"))});
  return info;
}

TTalkTimerToolWindowForm::TTalkTimerToolWindowForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBaseTimeToolWindowForm(FormClassInfo(), iOwner, iInstance, QStringLiteral("%s"),
                              QStringLiteral("hh:n!n:ss")) {
  SetRemoteID(QStringLiteral("TALKTIMER"));
  SetText({});
  pnlText->OnClick = [this] { ToggleRunning(); };
}

QString TTalkTimerToolWindowForm::ElapsedText(std::int64_t iMilliseconds) const {
  // The ticks are milliseconds: 65000 becomes 65 seconds.
  return FormatTimeText(fTextFormat, FormatDuration(fTimeFormat, true, TTimeValue(iMilliseconds) / 1000));
}

void TTalkTimerToolWindowForm::UpdateTime() {
  if (!fRunning) return;
  QString text;
  // A format that cannot be applied shows its error in the window instead of throwing at the
  // caller.
  try {
    text = ElapsedText(Clock().Ticks() - fStartTime);
  } catch (const std::exception& error) {
    text = QString::fromUtf8(error.what());
  }
  SetText(text);
}

void TTalkTimerToolWindowForm::Restart() {
  fStartTime = Clock().Ticks();
}

void TTalkTimerToolWindowForm::ToggleRunning() {
  fRunning = !fRunning;
  if (fRunning) Restart();
}

void TTalkTimerToolWindowForm::DoExecuteCommand(const QString& iCommand) {
  TBaseTimeToolWindowForm::DoExecuteCommand(iCommand);
  if (iCommand == QLatin1String("START")) {
    fRunning = true;
    Restart();
  } else if (iCommand == QLatin1String("STOP")) {
    fRunning = false;
  } else if (iCommand == QLatin1String("START/STOP")) {
    ToggleRunning();
  } else if (iCommand == QLatin1String("RESET")) {
    // Moves the start whether or not the timer runs. The text is set here because UpdateTime does
    // nothing while it is stopped.
    Restart();
    try {
      SetText(ElapsedText(0));
    } catch (const std::exception& error) {
      SetText(QString::fromUtf8(error.what()));
    }
  }
  // Shows a start at once, without waiting for the next update.
  UpdateTime();
}
