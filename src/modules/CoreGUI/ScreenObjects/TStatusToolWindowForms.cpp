/*
 * Shows one of two panels for an on/off state and leaves it to the derived windows where that
 * state comes from. The on-air windows read it from the instance, once when made and again at each
 * change message. The switch merely passes clicks on to the instance, so its panels change by the
 * same message path. The status display follows commands instead.
 */
#include "modules/CoreGUI/ScreenObjects/TStatusToolWindowForms.h"

#include "modules/CoreGUI/ScreenObjects/TTextPanel.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/StandardColors.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/IObservable.h"
#include "Classes/Objects/TMessageQueue.h"

#include <QLayout>

namespace {

// Appended to a window's prefix: "OnAir" gives the key "OnAirCaption", "OffAir" gives
// "OffAirCaption".
const QString kCaptionKey = QStringLiteral("Caption");

}  // namespace

const TFormClass& TBaseStatusToolWindowForm::FormClassInfo() {
  // Declared without a class ID; the derived classes bring the IDs of the screen objects.
  static const auto info = TFormClass::Declare<TBaseStatusToolWindowForm, TBaseTextToolWindowForm>(
      QStringLiteral("TBaseStatusToolWindowForm"), {});
  return info;
}

// The two prefixes must differ, because both panels write to the same configuration and would
// otherwise share their keys.
TBaseStatusToolWindowForm::TBaseStatusToolWindowForm(const TFormClass& iClass, QWidget* iOwner,
                                                     const Ref<IInstanceData>& iInstance,
                                                     const QString& iConfigPrefix, const QString& iOffConfigPrefix,
                                                     const QString& iOnText, const QString& iOffText)
    : TBaseTextToolWindowForm(iClass, iOwner, iInstance, iConfigPrefix),
      pnlOff(new TTextPanel(this)),
      fOffConfigPrefix(iOffConfigPrefix) {
  pnlText->SetBackgroundColor(3951847);
  // Changed as a copy and set back, so that font name and size stay as the base chose them.
  TFontSettings onFont = pnlText->TextFont();
  onFont.Color = clWhite;
  pnlText->SetTextFont(onFont);
  SetText(iOnText);
  pnlOff->setObjectName(QStringLiteral("pnlOff"));
  pnlOff->SetTextFont({QStringLiteral("Arial"), PixelsToPoints(32), 0, clRed});
  pnlOff->setText(iOffText);
  // The same place as pnlMain, inside the border: one of the two shows at a time.
  layout()->addWidget(pnlOff);
  pnlOff->hide();
}

// The state has no field of its own: the panels' hidden flags are the state, so the two must be
// switched together.
void TBaseStatusToolWindowForm::SetState(bool iOn) {
  pnlMain->setVisible(iOn);
  pnlOff->setVisible(!iOn);
}

bool TBaseStatusToolWindowForm::State() const {
  // Asks isHidden rather than isVisible, which is false for both panels while the window itself is
  // not on screen.
  return !pnlMain->isHidden();
}

Ref<IConfigValues> TBaseStatusToolWindowForm::GetConfig() {
  const Ref<IConfigValues> values = TBaseTextToolWindowForm::GetConfig();
  // Both texts are written even when they are still the defaults, so after a save the translation
  // of that moment is what comes back. The on/off state is not written here.
  values->WriteString(fConfigPrefix + kCaptionKey, pnlText->text());
  values->WriteString(fOffConfigPrefix + kCaptionKey, pnlOff->text());
  WritePanelConfig(*pnlOff, fOffConfigPrefix, *values);
  return values;
}

void TBaseStatusToolWindowForm::SetConfig(const Ref<IConfigValues>& iConfig) {
  TBaseTextToolWindowForm::SetConfig(iConfig);
  // A missing key keeps the present text, which in a new window is the one given to the
  // constructor.
  SetText(iConfig->ReadString(fConfigPrefix + kCaptionKey, pnlText->text()));
  pnlOff->setText(iConfig->ReadString(fOffConfigPrefix + kCaptionKey, pnlOff->text()));
  ReadPanelConfig(*pnlOff, fOffConfigPrefix, *iConfig);
}

const TFormClass& TOnAirStatusToolWindowForm::FormClassInfo() {
  static const auto info = TFormClass::Declare<TOnAirStatusToolWindowForm, TBaseStatusToolWindowForm>(
      QStringLiteral("TOnAirStatusToolWindowForm"),
      {ClassIDAttribute(QStringLiteral("OnAirStatus")), ClassDescriptionAttribute(QStringLiteral("On Air Status"))});
  return info;
}

TOnAirStatusToolWindowForm::TOnAirStatusToolWindowForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TOnAirStatusToolWindowForm(FormClassInfo(), iOwner, iInstance) {}

// Takes the class as a parameter so that the switch can reuse the observing and the first state.
TOnAirStatusToolWindowForm::TOnAirStatusToolWindowForm(const TFormClass& iClass, QWidget* iOwner,
                                                       const Ref<IInstanceData>& iInstance)
    : TBaseStatusToolWindowForm(iClass, iOwner, iInstance, QStringLiteral("OnAir"), QStringLiteral("OffAir"),
                                Translate("ON AIR"), Translate("OFF AIR")) {
  // Observes before the flag is read below: a change between the two steps is then still
  // announced, while the reverse order could miss it.
  if (const Ref<IObservable> instance = Supports<IObservable>(iInstance))
    instance->AddObserver(MessageQueue().GetHandle());
  SetState(iInstance->GetOnAir());
}

// Undoes the constructor's registration, so that the instance does not go on notifying the queue
// of a window that is gone.
TOnAirStatusToolWindowForm::~TOnAirStatusToolWindowForm() {
  if (const Ref<IObservable> instance = Supports<IObservable>(Instance()))
    instance->RemoveObserver(MessageQueue().GetHandle());
}

void TOnAirStatusToolWindowForm::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TBaseStatusToolWindowForm::DoProcessMessage(iMessage);
  // The message serves as a signal only. After several quick changes, late messages thus all lead
  // to the latest state.
  if (iMessage->GetMessageType() == QLatin1String("INSTANCE_ONAIRCHANGE")) SetState(Instance()->GetOnAir());
}

const TFormClass& TOnAirSwitchToolWindowForm::FormClassInfo() {
  static const auto info = TFormClass::Declare<TOnAirSwitchToolWindowForm, TOnAirStatusToolWindowForm>(
      QStringLiteral("TOnAirSwitchToolWindowForm"),
      {ClassIDAttribute(QStringLiteral("OnAirSwitch")), ClassDescriptionAttribute(QStringLiteral("On Air Switch"))});
  return info;
}

TOnAirSwitchToolWindowForm::TOnAirSwitchToolWindowForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TOnAirStatusToolWindowForm(FormClassInfo(), iOwner, iInstance) {
  // Each panel can be clicked only while it shows, so its target value is fixed and no toggle is
  // needed. SetState is not called here; if the instance stays as it is, so does the display.
  pnlText->OnClick = [this] { Instance()->SetOnAir(false); };
  pnlOff->OnClick = [this] { Instance()->SetOnAir(true); };
}

const TFormClass& TStatusDisplayToolWindowForm::FormClassInfo() {
  static const auto info = TFormClass::Declare<TStatusDisplayToolWindowForm, TBaseStatusToolWindowForm>(
      QStringLiteral("TStatusDisplayToolWindowForm"),
      {ClassIDAttribute(QStringLiteral("StatusDisplay")), ClassDescriptionAttribute(QStringLiteral("Status Display"))});
  return info;
}

TStatusDisplayToolWindowForm::TStatusDisplayToolWindowForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBaseStatusToolWindowForm(FormClassInfo(), iOwner, iInstance, QStringLiteral("On"), QStringLiteral("Off"),
                                Translate("ON"), Translate("OFF")) {}

void TStatusDisplayToolWindowForm::DoExecuteCommand(const QString& iCommand) {
  TBaseStatusToolWindowForm::DoExecuteCommand(iCommand);
  // Compared exactly, capitals included; other commands leave the state unchanged.
  if (iCommand == QLatin1String("ON"))
    SetState(true);
  else if (iCommand == QLatin1String("OFF"))
    SetState(false);
}
