/*
 * Shows the streaming encoder's state in a tool window and lets the user connect it and switch its
 * live inputs. The constructor builds the widgets, loads the skins, registers the window's message
 * queue with the encoder and does a first Refresh. From then on clicks, option changes and
 * "ENCODER_CHANGE" messages lead to Refresh, which reads the encoder afresh and derives texts,
 * icon, meter muting and button look from it, so no copy of the encoder's state has to be kept in
 * step. The destructor has to unregister the same queue handle.
 */
#include "modules/Encoder/GUI/TEncoderStatusToolWindowForm.h"

#include "modules/Encoder/GUI/EncoderPageTools.h"
#include "modules/Encoder/IBassStreamingEncoder.h"
#include "modules/Encoder/IEncoderConfigPage.h"
#include "modules/Encoder/IEncoderConnectionList.h"
#include "modules/Audio/GUI/TPeakmeter.h"

#include "GUI/DrawingTools.h"
#include "GUI/IPngImage.h"
#include "GUI/SkinCategory.h"
#include "GUI/TALButton.h"
#include "GUI/TPNGStore.h"

#include "Playlist/IAudioSource.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TMessageQueue.h"
#include "Classes/Objects/TReadGuard.h"
#include "Classes/Objects/TUpdateGuard.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Red 231, green 76, blue 60 as the configuration writes colours.
constexpr TColor kInputActiveColor = 3951847;
// The constructor adds 2 to the product, so an encoder with two channels gets a meter panel of 12
// * 2 + 2 = 26 pixels.
constexpr int kMeterPixelsPerChannel = 12;

// The button takes no focus, so a click on it leaves the keyboard focus where it was.
TALButton* NewInputButton(QWidget* iParent, const QString& iName, const QString& iCaption) {
  auto* button = new TALButton(iParent);
  button->setObjectName(iName);
  button->setText(iCaption);
  button->SetShowCaption(true);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

// Sets the look that holds before the configuration is read: an enabled input has white text on
// red, a disabled one red text on whatever background the skin has. Hover states get the same
// colours as their plain ones, so these defaults show no hover effect.
void SetDefaultInputSkin(TALButtonSkin& ioSkin) {
  for (const TButtonState state : {bsActive, bsActiveHover}) {
    ioSkin.SetColor(state, kInputActiveColor);
    ioSkin.GetFont(state).Color = clWhite;
  }
  for (const TButtonState state : {bsInactive, bsInactiveHover}) ioSkin.GetFont(state).Color = kInputActiveColor;
}

// The enabled flag is tested first, so a switched-off connection reads "disabled" whatever its
// state. A state outside the four cases gives an empty text.
QString ConnectionStateText(const Ref<IEncoderConnection>& iConnection) {
  if (!iConnection->GetEnabled()) return Translate("disabled");
  switch (iConnection->GetState()) {
    case ecsConnected:
      return FormatText(Translate("connected - %d listeners"), {iConnection->GetListeners()});
    case ecsConnecting:
      return Translate("connecting...");
    case ecsDisconnected:
      return Translate("disconnected");
    case ecsError:
      return Translate("Error");
  }
  return {};
}

}  // namespace

const TFormClass& TEncoderStatusToolWindowForm::FormClassInfo() {
  static const auto info = TFormClass::Declare<TEncoderStatusToolWindowForm, TBaseToolWindowForm>(
      QStringLiteral("TEncoderStatusToolWindowForm"),
      {ClassIDAttribute(QStringLiteral("EncoderStatus")), OtherClassIDAttribute(QStringLiteral("BassStreamingStatus")),
       ClassDescriptionAttribute(QStringLiteral("Streaming encoder status"))});
  return info;
}

// Members are initialised in the order the header declares them, which puts each panel before the
// widgets that take it as parent. The encoder comes after the widgets; if InstanceEncoder raises,
// the body does not run and no observer has been registered.
TEncoderStatusToolWindowForm::TEncoderStatusToolWindowForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBaseToolWindowForm(FormClassInfo(), iOwner, iInstance),
      pnlMeter(new QWidget(pnlMain)),
      fPeakmeter(new TPeakmeter(pnlMeter, iInstance)),
      pnlMiddle(new QWidget(pnlMain)),
      imgState(new QLabel(pnlMiddle)),
      lblState(new QLabel(pnlMiddle)),
      btnConnect(new QPushButton(pnlMiddle)),
      pnlButtons(new QWidget(pnlMain)),
      btnMic(NewInputButton(pnlButtons, QStringLiteral("btnMic"), QStringLiteral("MIC"))),
      btnLine(NewInputButton(pnlButtons, QStringLiteral("btnLine"), QStringLiteral("LINE"))),
      fEncoder(InstanceEncoder(iInstance, Translate("BassStreaming module not found."))) {
  pnlMeter->setObjectName(QStringLiteral("pnlMeter"));
  fPeakmeter->setObjectName(QStringLiteral("fPeakmeter"));
  pnlMiddle->setObjectName(QStringLiteral("pnlMiddle"));
  imgState->setObjectName(QStringLiteral("imgState"));
  lblState->setObjectName(QStringLiteral("lblState"));
  // A narrow window keeps the whole state on two lines rather than cutting the listeners off.
  lblState->setWordWrap(true);
  btnConnect->setObjectName(QStringLiteral("btnConnect"));
  pnlButtons->setObjectName(QStringLiteral("pnlButtons"));

  auto* meterLayout = new QVBoxLayout(pnlMeter);
  meterLayout->setContentsMargins(0, 0, 0, 0);
  meterLayout->addWidget(fPeakmeter);
  pnlMeter->setFixedHeight(kMeterPixelsPerChannel * fEncoder->GetChannelCount() + 2);
  fPeakmeter->SetLevelInfo(fEncoder->GetMixerLevelInfo(smMaster));

  auto* middleLayout = new QHBoxLayout(pnlMiddle);
  middleLayout->setContentsMargins(4, 2, 4, 2);
  middleLayout->addWidget(imgState);
  // The stretch gives the spare width to the text, so the icon and the button keep their own size.
  middleLayout->addWidget(lblState, 1);
  middleLayout->addWidget(btnConnect);
  // The double click opens the encoder's page; the input buttons take their hover look.
  lblState->installEventFilter(this);
  btnMic->installEventFilter(this);
  btnLine->installEventFilter(this);

  auto* buttonLayout = new QHBoxLayout(pnlButtons);
  buttonLayout->setContentsMargins(0, 0, 0, 0);
  buttonLayout->addWidget(btnMic, 1);
  buttonLayout->addWidget(btnLine);

  auto* layout = new QVBoxLayout(pnlMain);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(pnlMeter);
  layout->addWidget(pnlMiddle);
  layout->addWidget(pnlButtons);

  QObject::connect(btnConnect, &QPushButton::clicked, this, [this] { btnConnectClick(); });
  QObject::connect(btnMic, &TALButton::clicked, this, [this] { btnMicClick(); });
  QObject::connect(btnLine, &TALButton::clicked, this, [this] { btnLineClick(); });

  LoadSkin();
  ArrangeButtons();
  // Observing starts before the first Refresh, so a change that falls between the two is still
  // announced rather than missed.
  fEncoder->AddObserver(MessageQueue().GetHandle());
  Refresh();
}

TEncoderStatusToolWindowForm::~TEncoderStatusToolWindowForm() {
  // Without this the encoder would keep the handle of a window that is gone. fEncoder is still
  // held here, since members are released after the destructor's body.
  fEncoder->RemoveObserver(MessageQueue().GetHandle());
}

// The built-in colours go in first; set after LoadSkin they would overwrite the configured ones.
void TEncoderStatusToolWindowForm::LoadSkin() {
  SetDefaultInputSkin(fMicSkin);
  SetDefaultInputSkin(fLineSkin);
  const Ref<IConfiguration> config = Instance()->GetConfig();
  const QStringList sections{QStringLiteral("EncoderStatus")};
  fMicSkin.LoadSkin(*config, SkinCategory(), sections, QStringLiteral("MicButton"));
  fLineSkin.LoadSkin(*config, SkinCategory(), sections, QStringLiteral("LineButton"));
  QPalette colors = pnlMain->palette();
  // The panel's present window colour serves as the default, so without a configured
  // "BackgroundColor" the panel looks as before.
  const TColor background = config->ReadColor(SkinCategory(), sections.front(), QStringLiteral("BackgroundColor"),
                                              FromQColor(colors.color(QPalette::Window)));
  colors.setColor(QPalette::Window, ToQColor(background));
  pnlMain->setPalette(colors);
}

// Refresh is needed besides the new arrangement because the meter's muting depends on
// stwoAlwaysShowLevel.
void TEncoderStatusToolWindowForm::SetOptions(TStreamingToolWindowOptions iOptions) {
  fOptions = iOptions;
  ArrangeButtons();
  Refresh();
}

// Relies on the constructor having given pnlButtons a QHBoxLayout that holds both buttons, as the
// cast is unchecked. With neither button wanted the whole panel is hidden, which also takes its
// height out of GetPreferredHeight.
void TEncoderStatusToolWindowForm::ArrangeButtons() {
  const bool mic = fOptions.Contains(stwoShowMicButton);
  const bool line = fOptions.Contains(stwoShowLineButton);
  btnMic->setVisible(mic);
  btnLine->setVisible(line);
  // LINE keeps to the right beside MIC, and fills the panel alone.
  auto* layout = static_cast<QHBoxLayout*>(pnlButtons->layout());
  layout->setStretchFactor(btnLine, mic ? 0 : 1);
  pnlButtons->setVisible(mic || line);
}

int TEncoderStatusToolWindowForm::GetPreferredHeight() {
  int height = pnlMeter->height() + pnlMiddle->sizeHint().height();
  // isHidden tells whether the panel was hidden on purpose. isVisible would also be false while
  // the window itself is not yet shown, and the height would then lack the button row.
  if (!pnlButtons->isHidden()) height += pnlButtons->sizeHint().height();
  return height + 2 * fBorderWidth;
}

Ref<IConfigValues> TEncoderStatusToolWindowForm::GetConfig() {
  const Ref<IConfigValues> values = TBaseToolWindowForm::GetConfig();
  values->WriteOnOff(QStringLiteral("ShowMicButton"), fOptions.Contains(stwoShowMicButton));
  values->WriteOnOff(QStringLiteral("ShowLineButton"), fOptions.Contains(stwoShowLineButton));
  values->WriteOnOff(QStringLiteral("AlwaysShowLevel"), fOptions.Contains(stwoAlwaysShowLevel));
  return values;
}

// The options are rebuilt from an empty set, not merged into the current ones. A configuration
// with "ShowLineButton" alone switched on therefore removes MIC and lets LINE fill the row.
void TEncoderStatusToolWindowForm::SetConfig(const Ref<IConfigValues>& iConfig) {
  TBaseToolWindowForm::SetConfig(iConfig);
  TStreamingToolWindowOptions options;
  if (iConfig->ReadOnOff(QStringLiteral("ShowMicButton"), false)) options.Include(stwoShowMicButton);
  if (iConfig->ReadOnOff(QStringLiteral("ShowLineButton"), false)) options.Include(stwoShowLineButton);
  if (iConfig->ReadOnOff(QStringLiteral("AlwaysShowLevel"), false)) options.Include(stwoAlwaysShowLevel);
  SetOptions(options);
}

// Collects everything under the guards first and touches the widgets afterwards; state, hints and
// connected carry the result out of the block.
void TEncoderStatusToolWindowForm::Refresh() {
  QString state;
  QStringList hints;
  bool connected = false;
  {
    // The encoder is guarded before its list, and both guards last until the counting is done, so
    // the figures in the text belong to one reading. Other code that takes both should keep this
    // order.
    TReadGuard encoderGuard(*fEncoder);
    const Ref<IEncoderConnectionList> connections = fEncoder->GetConnections();
    TReadGuard listGuard(*connections);
    connected = fEncoder->GetState() == esConnected;
    int enabled = 0;
    int online = 0;
    int listeners = 0;
    for (int i = 0; i < connections->GetCount(); ++i) {
      const Ref<IEncoderConnection> connection = connections->GetItem(i);
      hints.append(connection->GetCaption() + QStringLiteral(" - ") + ConnectionStateText(connection));
      // A disabled connection has its line in the hint but enters none of the counts. With one
      // connected at 7 listeners, one still connecting and one disabled, enabled is 2, online 1
      // and listeners 7: "Connecting... (1/2) - Listeners: 7".
      if (!connection->GetEnabled()) continue;
      ++enabled;
      if (connection->GetState() != ecsConnected) continue;
      ++online;
      listeners += connection->GetListeners();
    }
    // The encoder's own state outranks the counts. The test for no enabled connection must come
    // before online < enabled: with both at 0 that comparison is false, and the text would become
    // "Online (0/0)".
    if (!connected)
      state = Translate("Offline");
    else if (enabled == 0)
      state = Translate("No connections");
    else if (online < enabled)
      state = FormatText(Translate("Connecting... (%d/%d) - Listeners: %d"), {online, enabled, listeners});
    else
      state = FormatText(Translate("Online (%d/%d) - Listeners: %d"), {online, enabled, listeners});
  }
  lblState->setText(state);
  btnConnect->setText(connected ? Translate("Disconnect") : Translate("Connect"));
  // One line per connection: a tooltip breaks lines at line feeds, not at carriage returns.
  pnlMiddle->setToolTip(hints.join(QLatin1Char('\n')));
  // States other than esConnected are shown with the picture of esDisconnected, so two image names
  // suffice.
  const QString image = QStringLiteral("encoder_state_") + TEnum<TEncoderState>::ToKey(connected ? esConnected
                                                                                                    : esDisconnected)
                                                               .toLower();
  imgState->setPixmap(QPixmap::fromImage(PNGStore().GetPNG(image, 16, false, false, true)->GetImage()));
  // The option matters while the encoder is not connected; once it is, the meter runs either way.
  fPeakmeter->SetMuted(!connected && !fOptions.Contains(stwoAlwaysShowLevel));
  PaintInputButtons();
}

// Passes each input's current state to its skin, which sets the button's look. It is called after
// a refresh and when the pointer enters or leaves a button.
void TEncoderStatusToolWindowForm::PaintInputButtons() {
  fMicSkin.HandleButton(*btnMic, fEncoder->GetInputEnabled(eiMic), nullptr, nullptr);
  fLineSkin.HandleButton(*btnLine, fEncoder->GetInputEnabled(eiLine), nullptr, nullptr);
}

void TEncoderStatusToolWindowForm::btnConnectClick() {
  {
    // The guard spans both the state test and the call that follows from it. Its block ends before
    // Refresh, which takes read guards of its own.
    TUpdateGuard guard(*fEncoder);
    if (fEncoder->GetState() == esDisconnected)
      fEncoder->Connect(false);
    else
      fEncoder->Disconnect();
  }
  Refresh();
}

// The new value comes from the encoder, not from the button's look, so an input switched elsewhere
// is still inverted correctly. Refresh then repaints the buttons without waiting for a message.
void TEncoderStatusToolWindowForm::ToggleInput(TEncoderInput iInput) {
  fEncoder->SetInputEnabled(iInput, !fEncoder->GetInputEnabled(iInput));
  Refresh();
}

void TEncoderStatusToolWindowForm::btnMicClick() {
  ToggleInput(eiMic);
}

void TEncoderStatusToolWindowForm::btnLineClick() {
  ToggleInput(eiLine);
}

// Receives what the encoder posts to the queue registered in the constructor. The message serves
// as a signal alone; Refresh reads the details itself.
void TEncoderStatusToolWindowForm::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TBaseToolWindowForm::DoProcessMessage(iMessage);
  if (iMessage->GetMessageType() == QLatin1String("ENCODER_CHANGE")) Refresh();
}

bool TEncoderStatusToolWindowForm::eventFilter(QObject* iWatched, QEvent* iEvent) {
  if (iWatched == lblState && iEvent->type() == QEvent::MouseButtonDblClick) {
    // Returning true ends the event here, so the label does not handle the double click as well.
    RunControlPanel(IEncoderConfigPage::IID);
    return true;
  }
  if ((iWatched == btnMic || iWatched == btnLine) &&
      (iEvent->type() == QEvent::Enter || iEvent->type() == QEvent::Leave)) {
    // The base class sees the event first and its result is passed on, so the repaint adds to the
    // normal handling without swallowing the event.
    const bool result = TBaseToolWindowForm::eventFilter(iWatched, iEvent);
    PaintInputButtons();
    return result;
  }
  return TBaseToolWindowForm::eventFilter(iWatched, iEvent);
}
