/*
 * Shows one console fader and sends the user's changes to the remote. The constructor subscribes
 * to the remote's messages, reads the current state and only then connects the controls. After
 * that, messages for this index refresh one control each from the remote, and clicks send commands
 * without repainting, so PFL and ON change their look when the remote reports back. Two flags keep
 * the level from looping: one drops reports during a drag, the other mutes sending while a report
 * moves the slider.
 */
#include "modules/DHD/GUI/TDHDConsoleFaderForm.h"

#include "modules/DHD/GUI/DHDLogicButtons.h"
#include "modules/DHD/IDHDRemote.h"

#include "GUI/MessageDialogs.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/Levels.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/IObservable.h"
#include "Classes/Objects/TMessageQueue.h"
#include "Classes/Objects/IUpdateObject.h"
#include "Classes/Objects/TReadGuard.h"

#include <QCursor>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The console's levels are hundredths of a dB; the track bar's top is this level.
constexpr double kReferenceDecibel = 10.0;

QString DecibelText(double iDecibel) {
  return FormatText(QStringLiteral("%.1f dB"), {iDecibel});
}

void PaintButton(QPushButton& oButton, bool iLit, TColor iColor) {
  oButton.setStyleSheet(LampStyleSheet(iLit, iColor));
}

}  // namespace

const TFormClass& TDHDConsoleFaderForm::FormClassInfo() {
  static const auto info =
      TFormClass::Declare<TDHDConsoleFaderForm, TBaseInstanceForm>(QStringLiteral("TDHDConsoleFaderForm"), {});
  return info;
}

TDHDConsoleFaderForm::TDHDConsoleFaderForm(QWidget* iOwner, int iIndex, const Ref<IDHDRemote>& iRemote,
                                           const Ref<IInstanceData>& iInstance)
    : TBaseInstanceForm(FormClassInfo(), iOwner, iInstance), fRemote(iRemote), fIndex(iIndex) {
  setObjectName(QStringLiteral("DHDConsoleFaderForm%1").arg(iIndex));
  // Plain widget flags make the strip a child inside its owner rather than a window of its own.
  setWindowFlags(Qt::Widget);
  btnPFL = new QPushButton(QStringLiteral("PFL"), this);
  btnPFL->setObjectName(QStringLiteral("btnPFL"));
  btnChannel = new QToolButton(this);
  btnChannel->setObjectName(QStringLiteral("btnChannel"));
  btnChannel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  btnChannel->setStyleSheet(QStringLiteral("background-color: #505050; color: #CCFF33"));
  btnChannel->setPopupMode(QToolButton::InstantPopup);
  mnuChannel = new QMenu(btnChannel);
  mnuChannel->setObjectName(QStringLiteral("mnuChannel"));
  btnChannel->setMenu(mnuChannel);
  tbLevel = new QSlider(Qt::Vertical, this);
  tbLevel->setObjectName(QStringLiteral("tbLevel"));
  tbLevel->setRange(0, kLevelMax);
  tbLevel->setTickPosition(QSlider::TicksLeft);
  tbLevel->setTickInterval(50);
  tbLevel->setPageStep(50);
  btnOn = new QPushButton(QStringLiteral("ON"), this);
  btnOn->setObjectName(QStringLiteral("btnOn"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(btnPFL);
  layout->addWidget(btnChannel);
  layout->addWidget(tbLevel, 1, Qt::AlignHCenter);
  layout->addWidget(btnOn);

  // Observing starts before the first reads, so a change that arrives between them still brings a
  // message.
  if (const Ref<IObservable> remote = Supports<IObservable>(fRemote)) MessageQueue().BeginObserve(remote.Get());
  RefreshChannel();
  RefreshOn();
  RefreshPFL();
  RefreshLevel();
  // "index=label" per channel of the project.
  const Ref<IStrings> channels = fRemote->GetFaderChannels();
  // A null list ends the loop at once and leaves the menu empty.
  for (int i = 0; channels && i < channels->GetCount(); ++i) {
    QAction* item = mnuChannel->addAction(channels->GetValueFromIndex(i));
    item->setCheckable(true);
    // The project's channel number travels with the item, as the row in the menu need not equal
    // it.
    item->setData(channels->GetName(i).toInt());
    connect(item, &QAction::triggered, this, ShowingErrors([this, item] {
              fRemote->SetChannelInputNumber(std::uint16_t(fIndex), std::uint16_t(item->data().toInt()));
            }));
  }
  connect(mnuChannel, &QMenu::aboutToShow, this, [this] { mnuChannelPopup(); });
  // Sends the opposite of the last state read; fPFL itself changes in RefreshPFL().
  connect(btnPFL, &QPushButton::clicked, this,
          ShowingErrors([this] { fRemote->SetPFL(std::uint16_t(fIndex), !fPFL, false); }));
  connect(btnOn, &QPushButton::clicked, this,
          ShowingErrors([this] { fRemote->SetFaderOn(std::uint16_t(fIndex), !fIsOn); }));
  connect(tbLevel, &QSlider::sliderPressed, this, [this] { fDontUpdateLevel = true; });
  connect(tbLevel, &QSlider::sliderReleased, this, [this] { fDontUpdateLevel = false; });
  // Connected after the first RefreshLevel(), and turned round: slider value 750 is position 250.
  connect(tbLevel, &QSlider::valueChanged, this, [this](int iValue) { tbLevelChange(kLevelMax - iValue); });
}

void TDHDConsoleFaderForm::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TBaseInstanceForm::DoProcessMessage(iMessage);
  const QString type = iMessage->GetMessageType();
  // The first data item is the fader index; messages for other strips stop here.
  if (!type.startsWith(QLatin1String("DHD_FADER_")) || iMessage->GetData(0).toInt() != fIndex) return;
  if (type == QLatin1String("DHD_FADER_CHANNEL"))
    RefreshChannel();
  else if (type == QLatin1String("DHD_FADER_ON"))
    RefreshOn();
  else if (type == QLatin1String("DHD_FADER_PFL"))
    RefreshPFL();
  else if (type == QLatin1String("DHD_FADER_LEVEL"))
    RefreshLevel();
}

void TDHDConsoleFaderForm::RefreshChannel() {
  QString label;
  {
    // The number and its label are read under one guard, so they belong together; the label is
    // shown after the guard is released.
    TReadGuard guard(*Supports<IUpdateObject>(fRemote));
    fFaderChannel = fRemote->GetFaderChannel(fIndex);
    if (fFaderChannel != 0) label = fRemote->GetFaderChannelLabel(fFaderChannel);
  }
  btnChannel->setText(label);
}

void TDHDConsoleFaderForm::RefreshOn() {
  fIsOn = fRemote->GetFaderOn(fIndex);
  PaintButton(*btnOn, fIsOn, kDHDLampColor);
}

void TDHDConsoleFaderForm::RefreshPFL() {
  fPFL = fRemote->GetFaderPFL(fIndex);
  PaintButton(*btnPFL, fPFL, 0x00FFFF);
}

void TDHDConsoleFaderForm::RefreshLevel() {
  if (fDontUpdateLevel) return;
  // Cleared however the refresh ends.
  struct TClearOnExit {
    bool& Flag;
    ~TClearOnExit() { Flag = false; }
  } clear{fDontSendLevel};
  // setValue() emits valueChanged at once, so the flag has to be up before the slider moves;
  // otherwise the reported level would be sent back.
  fDontSendLevel = true;
  fLevel = std::int16_t(fRemote->GetFaderLevel(fIndex));
  const double decibel = fLevel / 100.0;
  // A slider fraction of 0.75 gives 750, so position 250, which SetLevelPosition() turns back into
  // slider value 750.
  SetLevelPosition(kLevelMax - int(std::lround(DecibelToFaderPosition(kReferenceDecibel, decibel) * kLevelMax)));
  tbLevel->setToolTip(DecibelText(decibel));
}

int TDHDConsoleFaderForm::LevelPosition() const {
  return kLevelMax - tbLevel->value();
}

void TDHDConsoleFaderForm::SetLevelPosition(int iPosition) {
  tbLevel->setValue(kLevelMax - iPosition);
}

void TDHDConsoleFaderForm::tbLevelChange(int iPosition) {
  if (fDontSendLevel) return;
  // The top sends its own level, +10 dB, as every other position does.
  const double decibel = FaderPositionToDecibel(kReferenceDecibel, 1.0 - double(iPosition) / kLevelMax);
  // ShowingErrors wraps the call and the trailing () runs it at once. A level of -2.5 dB goes out
  // as -250, rounded rather than cut off.
  ShowingErrors([this, decibel] {
    fRemote->SetFaderLevel(std::uint16_t(fIndex), std::int16_t(std::lround(decibel * 100)));
  })();
  tbLevel->setToolTip(DecibelText(decibel));
  // The tip pops up only during a mouse drag; wheel and key steps just update its text.
  if (tbLevel->isSliderDown()) QToolTip::showText(QCursor::pos(), tbLevel->toolTip(), tbLevel);
}

// Qt toggles a checkable item when it is chosen, so the marks are set afresh from fFaderChannel
// each time the menu opens.
void TDHDConsoleFaderForm::mnuChannelPopup() {
  for (QAction* item : mnuChannel->actions()) item->setChecked(item->data().toInt() == fFaderChannel);
}
