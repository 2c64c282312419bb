/*
 * Runs a skinned button that starts action lists, as a click button or as a toggle. User triggers
 * and remote commands both end in the same active flag and the same two lists, but remote toggling
 * runs a list only if the settings allow it. The look is derived, not stored: the enabled state,
 * the pointer and the active flag give the current state, which selects caption and skin. Code
 * that changes one of these, a caption or the skin must therefore be followed by UpdateLook.
 */
#include "modules/CoreGUI/ScreenObjects/TALButtonToolWindowForm.h"

#include "modules/CoreGUI/ScreenObjects/ButtonPadding.h"
#include "modules/CoreGUI/ScreenObjects/TextCommands.h"

#include "GUI/TALButton.h"

#include "Playlist/IActionList.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IConfigValues.h"

#include <QEvent>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <optional>

namespace {

// GetConfig and SetConfig both take the name from here, so a state's caption is read back under
// the name it was written with.
QString CaptionKey(int iState) {
  return TEnum<TButtonState>::ToKey(TButtonState(iState)) + QStringLiteral("Caption");
}

}  // namespace

const TFormClass& TALButtonToolWindowForm::FormClassInfo() {
  static const auto info = TFormClass::Declare<TALButtonToolWindowForm, TBaseToolWindowForm>(
      QStringLiteral("TALButtonToolWindowForm"),
      {ClassIDAttribute(QStringLiteral("ExtendedButton")),
       ClassDescriptionAttribute(QStringLiteral("Extended Button"))});
  return info;
}

// The button must exist before UpdateLook is called at the end, as the current state is read from
// it.
TALButtonToolWindowForm::TALButtonToolWindowForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBaseToolWindowForm(FormClassInfo(), iOwner, iInstance),
      btnButton(new TALGraphicButton(pnlMain)),
      fDefaultCaption(Translate("Button")),
      fActivateActions(iInstance),
      fDeactivateActions(iInstance) {
  btnButton->setObjectName(QStringLiteral("btnButton"));
  btnButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  btnButton->SetShowCaption(true);
  auto* layout = new QVBoxLayout(pnlMain);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(btnButton);
  fSkin.SetUseGradient(false);
  // Only the left button presses or clicks a button.
  connect(btnButton, &QAbstractButton::pressed, this, [this] {
    // Both signals are connected and the flag is read when they arrive, so one press and release
    // triggers once and a changed setting applies at once. With the flag set, releasing outside
    // the button no longer prevents the trigger.
    if (fTriggerOnMouseDown) Trigger();
  });
  connect(btnButton, &QAbstractButton::clicked, this, [this] {
    if (!fTriggerOnMouseDown) Trigger();
  });
  btnButton->installEventFilter(this);
  UpdateLook();
}

QString TALButtonToolWindowForm::GetCaption() {
  return FormatText(QStringLiteral("%s (%s)"), {TBaseToolWindowForm::GetCaption(), fDefaultCaption});
}

// With a largest font height of 20 and a border of 2 this gives 20 + 14 + 4 = 38.
int TALButtonToolWindowForm::GetPreferredHeight() {
  return fSkin.GetMaxFontHeight() + kButtonPadding + 2 * fBorderWidth;
}

void TALButtonToolWindowForm::SetStyle(TButtonStyle iValue) {
  fStyle = iValue;
  // Without this a toggle switched to a click button while active would keep the active look.
  if (fStyle == bsButton) fButtonActive = false;
  UpdateLook();
}

void TALButtonToolWindowForm::SetDefaultCaption(const QString& iValue) {
  fDefaultCaption = iValue;
  UpdateLook();
}

void TALButtonToolWindowForm::SetStateCaption(TButtonState iState, const QString& iValue) {
  fStateCaptions[iState] = iValue;
  UpdateLook();
}

TButtonState TALButtonToolWindowForm::CurrentState() const {
  return TALButtonSkin::ButtonState(btnButton->isEnabled(), btnButton->MouseInControl(), fButtonActive);
}

// An empty state caption means "use the default", so a state cannot be made to show no text while
// a default caption is set.
void TALButtonToolWindowForm::UpdateLook() {
  const QString& caption = fStateCaptions[CurrentState()];
  btnButton->setText(caption.isEmpty() ? fDefaultCaption : caption);
  fSkin.HandleGraphicButton(*btnButton, fButtonActive, nullptr, nullptr);
}

bool TALButtonToolWindowForm::eventFilter(QObject* iWatched, QEvent* iEvent) {
  // The pointer coming or going and the enabled state change the button's state: its look follows
  // before the button repaints. (Not on every paint: applying a look asks for another paint.)
  if (iWatched == btnButton) {
    const QEvent::Type type = iEvent->type();
    if (type == QEvent::Enter || type == QEvent::Leave || type == QEvent::EnabledChange) UpdateLook();
  }
  // The event is only observed here. The base decides whether the button still receives it.
  return TBaseToolWindowForm::eventFilter(iWatched, iEvent);
}

// For a toggle the old state selects the list: an active button becomes inactive and runs the
// deactivate list. This path does not ask fExecuteActions.
void TALButtonToolWindowForm::Trigger() {
  if (fStyle == bsButton) {
    fActivateActions.ExecuteAsync();
  } else {
    const bool wasActive = fButtonActive;
    fButtonActive = !wasActive;
    (wasActive ? fDeactivateActions : fActivateActions).ExecuteAsync();
  }
  UpdateLook();
}

// The state changes even if no list runs. The look is left to the caller: DoExecuteCommand
// refreshes it after every command.
void TALButtonToolWindowForm::SetActiveRemotely(bool iValue) {
  fButtonActive = iValue;
  if (fExecuteActions) (iValue ? fActivateActions : fDeactivateActions).ExecuteAsync();
}

// Switching to the state the button already has is refused, so a repeated "ON" does not run the
// activate list again. "ON/OFF" has no such check because it always changes the state.
bool TALButtonToolWindowForm::ExecuteToggleCommand(const QString& iCommand) {
  const bool toggleUsable = fStyle == bsToggle && btnButton->isEnabled();
  if (iCommand == QLatin1String("ACTIVATE") || iCommand == QLatin1String("ON")) {
    if (!toggleUsable || fButtonActive) return false;
    SetActiveRemotely(true);
    return true;
  }
  if (iCommand == QLatin1String("DEACTIVATE") || iCommand == QLatin1String("OFF")) {
    if (!toggleUsable || !fButtonActive) return false;
    SetActiveRemotely(false);
    return true;
  }
  if (iCommand == QLatin1String("ACTIVATE/DEACTIVATE") || iCommand == QLatin1String("ON/OFF")) {
    if (!toggleUsable) return false;
    SetActiveRemotely(!fButtonActive);
    return true;
  }
  // Meant for click buttons only. It runs the list whatever fExecuteActions says and leaves the
  // active flag alone.
  if (iCommand == QLatin1String("PRESS")) {
    if (fStyle != bsButton || !btnButton->isEnabled()) return false;
    fActivateActions.ExecuteAsync();
    return true;
  }
  return false;
}

// Changes the default caption or that of one state. The fields are written directly, without the
// setters, because the caller refreshes the look once at the end.
bool TALButtonToolWindowForm::ExecuteCaptionCommand(const QString& iCommand) {
  if (const std::optional<TTextCommandMatch> text = MatchTextCommand(iCommand); text && text->Command == tcText) {
    fDefaultCaption = text->Argument;
    return true;
  }
  // "<STATE>TEXT <text>" with the state's key in capitals ("ACTIVEHOVERTEXT").
  static const QRegularExpression stateText(QStringLiteral("^([A-Z]+)TEXT\\s+(.*)"));
  const QRegularExpressionMatch match = stateText.match(iCommand);
  TButtonState state = bsInactive;
  // "ACTIVEHOVERTEXT Go" yields "ACTIVEHOVER" and "Go". A prefix that is no state key is refused
  // and changes nothing.
  if (!match.hasMatch() || !TEnum<TButtonState>::TryFromKey(match.captured(1), state)) return false;
  fStateCaptions[std::size_t(state)] = TextCommandText(match.captured(2));
  return true;
}

// The base sees each command first. Then at most one of the button's own groups acts on it:
// enabling, toggling or captions, in this order.
void TALButtonToolWindowForm::DoExecuteCommand(const QString& iCommand) {
  TBaseToolWindowForm::DoExecuteCommand(iCommand);
  if (iCommand == QLatin1String("ENABLE"))
    btnButton->setEnabled(true);
  else if (iCommand == QLatin1String("DISABLE"))
    btnButton->setEnabled(false);
  else if (!ExecuteToggleCommand(iCommand))
    ExecuteCaptionCommand(iCommand);
  // Whatever the command was, the skin's font commands apply too.
  fSkin.ExecuteCommand(iCommand, {});
  UpdateLook();
  btnButton->update();
}

Ref<IConfigValues> TALButtonToolWindowForm::GetConfig() {
  const Ref<IConfigValues> values = TBaseToolWindowForm::GetConfig();
  values->WriteString(QStringLiteral("Style"), TEnum<TButtonStyle>::ToKey(fStyle));
  values->WriteOnOff(QStringLiteral("DefaultActive"), fDefaultActive);
  values->WriteOnOff(QStringLiteral("ExecuteActions"), fExecuteActions);
  values->WriteOnOff(QStringLiteral("TriggerOnMouseDown"), fTriggerOnMouseDown);
  values->WriteString(QStringLiteral("DefaultCaption"), fDefaultCaption);
  for (int state = 0; state < TALButtonSkin::kStateCount; ++state)
    values->WriteString(CaptionKey(state), fStateCaptions[std::size_t(state)]);
  values->WriteString(QStringLiteral("ActivateActions"), fActivateActions.Text());
  values->WriteString(QStringLiteral("DeactivateActions"), fDeactivateActions.Text());
  // The skin's values go into the same list as the window's own; SetConfig hands the skin that
  // whole list in turn.
  values->AddStrings(fSkin.GetConfig());
  return values;
}

void TALButtonToolWindowForm::SetConfig(const Ref<IConfigValues>& iConfig) {
  TBaseToolWindowForm::SetConfig(iConfig);
  // The current value serves as the fallback here and in the reads down to the state captions.
  fStyle = TEnum<TButtonStyle>::FromKey(iConfig->ReadString(QStringLiteral("Style")), fStyle);
  fDefaultActive = iConfig->ReadOnOff(QStringLiteral("DefaultActive"), fDefaultActive);
  fExecuteActions = iConfig->ReadOnOff(QStringLiteral("ExecuteActions"), fExecuteActions);
  fTriggerOnMouseDown = iConfig->ReadOnOff(QStringLiteral("TriggerOnMouseDown"), fTriggerOnMouseDown);
  fDefaultCaption = iConfig->ReadString(QStringLiteral("DefaultCaption"), fDefaultCaption);
  for (int state = 0; state < TALButtonSkin::kStateCount; ++state)
    fStateCaptions[std::size_t(state)] =
        iConfig->ReadString(CaptionKey(state), fStateCaptions[std::size_t(state)]);
  // GetCaption contains the default caption, so the lists are loaded after that has been read.
  fActivateActions.Load(iConfig->ReadString(QStringLiteral("ActivateActions")), GetCaption());
  fDeactivateActions.Load(iConfig->ReadString(QStringLiteral("DeactivateActions")), GetCaption());
  // Only the flag is set: applying settings runs neither list.
  fButtonActive = fDefaultActive;
  fSkin.SetConfig(iConfig);
  UpdateLook();
}
