/*
 * Runs the voice-track dialog: player A holds the item before the voice, player B the one after
 * it, and a microphone row shows the input. Buttons and remote commands meet in DoAction, which
 * drives players and recording and then refreshes the controls. Slider moves and remote levels
 * meet in SetSlotVolume, where fNoFeedback breaks the loop between slider and level. Finished
 * recordings become takes; Save hands the focused one over through the fFinal members and
 * fOnSuccess. The constructor's order counts: module and widgets must exist before slots,
 * microphone and cartwall are opened.
 */
#include "GUI/Editors/TVTRecorderForm.h"

#include "GUI/DrawingTools.h"
#include "GUI/Editors/TMixEditorForm.h"
#include "GUI/Editors/TMultiWaveformEditor.h"
#include "GUI/Editors/TVTPlayerSourceControl.h"
#include "GUI/FormAttributes.h"
#include "GUI/FormPosition.h"
#include "GUI/ItemProgressBar.h"
#include "GUI/MessageDialogs.h"
#include "GUI/TWaveformDisplay.h"
#include "GUI/TWaveformSkin.h"

#include "modules/Audio/GUI/TPeakmeter.h"
#include "modules/Playout/ISourceControl.h"
#include "Actions/IPlayoutInstance.h"
#include "Playlist/AudioEngineServices.h"
#include "Playlist/ICartPlayerControl.h"
#include "Playlist/ICartwallControl.h"
#include "Playlist/IEnvelope.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/RampCountdown.h"
#include "Playlist/TEnvelope.h"
#include "Playlist/TPlaylistTemplateItem.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Levels.h"
#include "Classes/Base/OSUtils.h"
#include "Classes/Base/TClock.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Base/ValueText.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Devices/IAudioDevice.h"
#include "Classes/Devices/IAudioDeviceConfig.h"
#include "Classes/Devices/IFileDataRecorder.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Instance/IVTCartwallModule.h"
#include "Classes/Instance/IVTModule.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Instance/VTSettings.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/IMessageDispatcher.h"
#include "Classes/Objects/TBaseMessage.h"
#include "Classes/Objects/TMessageQueue.h"
#include "Classes/Objects/TReadGuard.h"
#include "Classes/Objects/TUpdateGuard.h"
#include "Classes/Tools/TextTemplates.h"

#include <QCloseEvent>
#include <QCursor>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QStatusBar>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The recorder form that is open, or null. CreateVTRecorder sets it once the constructor has
// returned, and the destructor clears it. The pointer does not own the form.
TVTRecorderForm* gVTRecorder = nullptr;

// The slider runs from 0 at the top to 100 at the bottom, while the level functions get 1 for the
// top. Both directions therefore convert with 1 - value / 100: slider 25 is fader position 0.75.
constexpr int kFaderMaximum = 100;
const QString kVTPositionSection = QStringLiteral("VTRecorder");
const QString kTimePattern = QStringLiteral("hh:n!n:ss.u");
// The record button's active colour (red E7, green 4C, blue 3C); the others light in green.
const QColor kRecordActiveColor(0xE7, 0x4C, 0x3C);
const QColor kActiveColor(0x2E, 0xCC, 0x71);

const char* SlotName(TVTSlot iSlot) {
  return iSlot == slotA ? "A" : "B";
}

// The voice overlaps the end of A and the beginning of B, so each slot has its own tag for
// envelope points. The constructor uses it to find the points of an earlier voice track.
const QString& SlotTag(TVTSlot iSlot) {
  return iSlot == slotA ? kVTEndTag : kVTBeginTag;
}

// A plain area its owner paints (progress bars, the microphone strip).
class TVTPaintBox : public QWidget {
public:
  // With WA_OpaquePaintEvent Qt does not clear the background first, so OnPaint has to fill the
  // whole area; a pixel it leaves out keeps old or undefined content.
  explicit TVTPaintBox(QWidget* iParent) : QWidget(iParent) { setAttribute(Qt::WA_OpaquePaintEvent); }
  std::function<void(QPainter&)> OnPaint;
  std::function<void()> OnResize;

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    if (OnPaint) OnPaint(painter);
  }
  void resizeEvent(QResizeEvent* iEvent) override {
    QWidget::resizeEvent(iEvent);
    if (OnResize) OnResize();
  }
};

// Push buttons inside a QDialog are auto-default unless told otherwise, and Enter in the title
// field could then press one of them. Switching this off keeps the keyboard from starting an
// action by accident.
QPushButton* NewButton(QWidget* iParent, const char* iName, const QString& iCaption) {
  auto* button = new QPushButton(iCaption, iParent);
  button->setObjectName(QLatin1String(iName));
  button->setAutoDefault(false);
  return button;
}

}  // namespace

const TFormClass& TVTRecorderForm::FormClassInfo() {
  static const auto info = TFormClass::Declare<TVTRecorderForm, TBaseInstanceForm>(
      QStringLiteral("TVTRecorderForm"), {ClassTypeDescriptionAttribute(QStringLiteral("Voice Track Recorder"))});
  return info;
}

// Opens the recorder and registers it as the active one; a second call while it is open throws. If
// the constructor throws, gVTRecorder stays null, so a later call can try again.
TVTRecorderForm* CreateVTRecorder(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                  const Ref<IPlaylistItem>& iItemA, const Ref<IPlaylistItem>& iItemB) {
  if (gVTRecorder) throw EMessage(Translate("Voice tracking is already active, please close all dialogs first."));
  auto* form = new TVTRecorderForm(iOwner, iInstance, iItemA, iItemB);
  gVTRecorder = form;
  return form;
}

TVTRecorderForm* ActiveVTRecorder() {
  return gVTRecorder;
}

TVTRecorderForm::TVTRecorderForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance, const Ref<IPlaylistItem>& iItemA,
                                 const Ref<IPlaylistItem>& iItemB)
    : TBaseInstanceForm(FormClassInfo(), iOwner, iInstance),
      vstTakes(new QTreeWidget(this)),
      edTitle(new QLineEdit(this)),
      StatusBar(new QStatusBar(this)),
      timTimer(new QTimer(this)),
      timEnvelope(new QTimer(this)) {
  setWindowTitle(Translate("Voice Track Recorder"));
  setObjectName(QStringLiteral("VTRecorderForm"));
  const std::array<Ref<IPlaylistItem>, 2> items{iItemA, iItemB};
  for (const TVTSlot slot : {slotA, slotB}) {
    const Ref<IPlaylistItem>& item = items[slot];
    // A missing or uncueable item leaves its slot empty. The slot still gets its row, meter and
    // fader, but OpenSlot opens no player for it, so later code has to test SourceControl before
    // using it.
    if (!item || !item->IsCueable()) continue;
    fSlots[slot].OriginalItem = item;
    // Player, waveform and progress bar are all given this clone; OriginalItem keeps the reference
    // that was passed in.
    fSlots[slot].ClonedItem = Supports<IPlaylistItem>(item->Clone());
    // A voice track recorded again over the same items replaces the old points.
    fSlots[slot].ClonedItem->GetVolumeEnvelope()->RemoveByTag(SlotTag(slot));
  }

  // 1-2: colours and preroll.
  fProgressBarColors = DefaultProgressBarColors();
  IConfiguration& config = *Instance()->GetConfig();
  // Seconds of item A to be heard before its end, 10 unless configured. OpenSlot subtracts them
  // from A's playback end.
  fPreroll = double(config.ReadInteger(kVTCategory, kVTRecorderSection, kVTPrerollKey, 10));
  // 3: the module counts the recorder from now on.
  fModule = GetModule<IVTModule>(Instance(), true);
  // Paired with VTStopped in the destructor, which goes by fStarted. OpenSlot, SetSlotVolume and
  // TakeOverCartwall read the options of fModule, so it has to be set before they are called.
  fModule->VTStarted();
  fStarted = true;
  fProgressBarOptions = fModule->GetProgressBarOptions();
  // 4: envelopes, titles.
  for (TVTSlotData& slot : fSlots) slot.VolumeEnvelope = MakeRef<TEnvelope>(Instance());

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 0);
  std::array<QPushButton*, 3> buttonsA{}, buttonsB{};
  // BuildSlotRow fills these members by reference and also creates the slot's Waveform and
  // Peakmeter. Both rows must therefore stand before the connections, OpenSlot and SetSlotVolume
  // below use them. The buttons come back in the order Start, Fade Out, Stop.
  layout->addWidget(BuildSlotRow(slotA, lblTitleA, tbVolumeA, pnlPlayerATime, pbPlayerAProgressBar, buttonsA), 1);
  layout->addWidget(BuildSlotRow(slotB, lblTitleB, tbVolumeB, pnlPlayerBTime, pbPlayerBProgressBar, buttonsB), 1);
  btnPlayerAStart = buttonsA[0];
  btnPlayerAFadeOut = buttonsA[1];
  btnPlayerAStop = buttonsA[2];
  btnPlayerBStart = buttonsB[0];
  btnPlayerBFadeOut = buttonsB[1];
  btnPlayerBStop = buttonsB[2];
  layout->addWidget(BuildMicRow(), 1);

  auto* bottom = new QHBoxLayout;
  vstTakes->setObjectName(QStringLiteral("vstTakes"));
  vstTakes->setColumnCount(3);
  vstTakes->setHeaderHidden(true);
  vstTakes->setRootIsDecorated(false);
  vstTakes->setSelectionMode(QAbstractItemView::SingleSelection);
  vstTakes->setMinimumHeight(80);
  bottom->addWidget(vstTakes, 2);
  auto* side = new QGridLayout;
  edTitle->setObjectName(QStringLiteral("edTitle"));
  side->addWidget(new QLabel(Translate("Title:"), this), 0, 0);
  side->addWidget(edTitle, 0, 1, 1, 3);
  btnEdit = NewButton(this, "btnEdit", Translate("EDIT"));
  btnSave = NewButton(this, "btnSave", Translate("SAVE"));
  btnCancel = NewButton(this, "btnCancel", Translate("CANCEL"));
  // No take is focused yet; FocusedTakeChanged enables both buttons when one is.
  btnEdit->setEnabled(false);
  btnSave->setEnabled(false);
  side->addWidget(btnEdit, 1, 1);
  side->addWidget(btnSave, 1, 2);
  side->addWidget(btnCancel, 1, 3);
  side->setRowStretch(2, 1);
  bottom->addLayout(side, 3);
  layout->addLayout(bottom);
  layout->addWidget(StatusBar);
  resize(820, 560);

  lblTitleA->setVisible(fModule->GetOptions().Contains(vtoShowTitle));
  lblTitleB->setVisible(fModule->GetOptions().Contains(vtoShowTitle));
  // 5: the title of the voice.
  edTitle->setText(FormatText(QStringLiteral("VoiceTrack-%s"),
                              {DateTimeToQDateTime(Clock().Now()).toString(QStringLiteral("yyyyMMdd-HHmmss"))}));

  // The numbers are the cases of DoAction. ExecuteCommand sends the same ones, so a button and its
  // remote command take the same path. ShowingErrors returns a callable and the trailing () runs
  // it; an exception must not escape from a slot into Qt's event handling.
  const auto connectAction = [this](QPushButton* iButton, int iAction) {
    connect(iButton, &QPushButton::clicked, this, [this, iAction] { ShowingErrors([this, iAction] { DoAction(iAction); })(); });
  };
  connectAction(btnPlayerAStart, 0);
  connectAction(btnPlayerAFadeOut, 1);
  connectAction(btnPlayerAStop, 2);
  connectAction(btnPlayerBStart, 3);
  connectAction(btnPlayerBFadeOut, 4);
  connectAction(btnPlayerBStop, 5);
  connectAction(btnRecordStart, 6);
  connectAction(btnRecordStop, 7);
  connectAction(btnRecordCancel, 8);
  connect(btnSave, &QPushButton::clicked, this, [this] { ShowingErrors([this] { Save(); })(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { ShowingErrors([this] { Cancel(); })(); });
  connect(btnEdit, &QPushButton::clicked, this, [this] { ShowingErrors([this] { Edit(); })(); });
  connect(vstTakes, &QTreeWidget::itemDoubleClicked, this, [this] { ShowingErrors([this] { Edit(); })(); });
  connect(vstTakes, &QTreeWidget::currentItemChanged, this, [this] { FocusedTakeChanged(); });
  for (const TVTSlot slot : {slotA, slotB}) {
    fSlots[slot].VolumeTrackBar = slot == slotA ? tbVolumeA : tbVolumeB;
    connect(fSlots[slot].VolumeTrackBar, &QSlider::valueChanged, this, [this, slot] { FaderMoved(slot); });
  }

  // 6-9: devices, players, waveforms, meters.
  const Ref<IAudioDeviceConfig> devices = Instance()->GetDeviceConfig();
  // Without a device configuration both references stay null. OpenMicrophone reports that, as does
  // OpenSlot for a slot with an item, and the form still opens.
  if (devices) {
    fRecordDevice = devices->GetRecordDevice(kVTMicDevice);
    fMonitorDevice = devices->GetPlaybackDevice(kVTMicDevice);
  }
  OpenSlot(slotA, kVTPlayerADevice);
  OpenSlot(slotB, kVTPlayerBDevice);
  for (const TVTSlot slot : {slotA, slotB}) {
    TVTSlotData& data = fSlots[slot];
    data.Waveform->SetItem(data.ClonedItem);
    // The levels come from the player, so this has to follow OpenSlot, which creates it.
    data.Peakmeter->SetLevelInfo(Supports<ILevelInfo>(data.SourceControl));
  }
  fPeakmeterMic->SetLevelInfo(Supports<ILevelInfo>(fRecordDevice));
  // 10-11: the microphone and its monitor.
  OpenMicrophone();
  // 12: remotes and faders.
  if (const Ref<IRemoteController> controller = Instance()->GetRemoteController())
    controller->AddObserver(MessageQueue().GetHandle());
  // Starts both slots at 0 dB. The sliders already stand at 0, their unity position, so the source
  // "GUI" fits: it skips moving them but still sets the tooltip and broadcasts the level.
  SetSlotVolume(slotA, QStringLiteral("GUI"), 0);
  SetSlotVolume(slotB, QStringLiteral("GUI"), 0);
  // 13: the cartwall.
  TakeOverCartwall();
  // 14.
  timTimer->setInterval(100);
  // This timer refreshes clocks, meters and the strip ten times a second; the other one calls
  // CaptureFaders at the same rate.
  connect(timTimer, &QTimer::timeout, this, [this] { UpdateDisplays(); });
  timTimer->start();
  timEnvelope->setInterval(100);
  connect(timEnvelope, &QTimer::timeout, this, [this] { CaptureFaders(); });
  timEnvelope->start();
  // ResizeRecordStrip ignores resize events until the microphone has been acquired, so the strip
  // gets its width and the device's format here.
  ResizeRecordStrip();
  UpdateControls();
}

// Undoes what the constructor set up, and the order matters: timers and observers go before the
// players are stopped, and recorder and monitor source go before the record device is released.
// Parts that may be absent, such as a player, the microphone or the cartwall, are tested first,
// because the form also opens without them.
TVTRecorderForm::~TVTRecorderForm() {
  timTimer->stop();
  timEnvelope->stop();
  if (isWindow()) SaveFormPosition(Instance(), kVTPositionSection, *this);
  if (const Ref<IRemoteController> controller = Instance()->GetRemoteController())
    controller->RemoveObserver(MessageQueue().GetHandle());
  for (TVTSlotData& slot : fSlots) {
    if (slot.Peakmeter) slot.Peakmeter->SetLevelInfo({});
    if (!slot.SourceControl) continue;
    // Removed before Stop, so that the change of state caused by stopping is not reported to a
    // form that is going away.
    slot.SourceControl->RemoveObserver(MessageQueue().GetHandle());
    slot.SourceControl->Stop();
  }
  if (fPeakmeterMic) fPeakmeterMic->SetLevelInfo({});
  if (fStarted) fModule->VTStopped();
  fRecorder = {};
  if (fMonitorSource) fMonitorSource->Stop();
  fMonitorSource = {};
  fMonitorDevice = {};
  if (fCartwallControl) {
    // TakeOverCartwall saves the earlier mode whenever it sets fCartwallControl, so a control
    // found here comes with a valid mode to put back.
    fCartwallControl->RemoveObserver(MessageQueue().GetHandle());
    fCartwallControl->SetOnAirModeEx(fCartwallLastOnAirMode, true);
  }
  // Balances the Acquire in OpenMicrophone. If Acquire threw, the flag was never set and there is
  // nothing to release.
  if (fRecordDeviceAcquired) fRecordDevice->ReleaseDevice();
  if (gVTRecorder == this) gVTRecorder = nullptr;
}

// Lays out one player row and wires its callbacks. The closures capture the slot number, not the
// player, so they see SourceControl as it is when they run, although OpenSlot sets it only after
// the row has been built.
QWidget* TVTRecorderForm::BuildSlotRow(TVTSlot iSlot, QLabel*& oTitle, QSlider*& oFader, QLabel*& oTime,
                                       QWidget*& oProgress, std::array<QPushButton*, 3>& oButtons) {
  const QString name = QLatin1String(SlotName(iSlot));
  auto* row = new QWidget(this);
  auto* grid = new QGridLayout(row);
  grid->setContentsMargins(0, 0, 0, 0);
  auto* caption = new QLabel(name, row);
  QFont big = caption->font();
  big.setPointSize(big.pointSize() * 2);
  big.setBold(true);
  caption->setFont(big);
  caption->setAlignment(Qt::AlignCenter);
  grid->addWidget(caption, 0, 0, 3, 1);
  oTitle = new QLabel(row);
  oTitle->setObjectName(QStringLiteral("lblTitle") + name);
  grid->addWidget(oTitle, 0, 1);
  TVTSlotData& data = fSlots[iSlot];
  data.Waveform = new TWaveformDisplay(row, Instance());
  data.Waveform->setMinimumHeight(50);
  data.Waveform->OnGetPosition = [this, iSlot]() -> TTimeValue {
    return fSlots[iSlot].SourceControl ? fSlots[iSlot].SourceControl->GetPosition() : -1;
  };
  data.Waveform->OnSetPosition = [this, iSlot](TTimeValue iPosition) {
    // During a recording a position chosen in the waveform is ignored, so the player runs on
    // undisturbed under the voice.
    if (fIsRecording || !fSlots[iSlot].SourceControl) return;
    fSlots[iSlot].SourceControl->SetPosition(iPosition);
  };
  grid->addWidget(data.Waveform, 1, 1, 2, 1);
  data.Peakmeter = new TPeakmeter(row, Instance());
  data.Peakmeter->SetOrientation(poVertical);
  data.Peakmeter->setFixedWidth(14);
  grid->addWidget(data.Peakmeter, 0, 2, 3, 1);
  oFader = new QSlider(Qt::Vertical, row);
  oFader->setObjectName(QStringLiteral("tbVolume") + name);
  oFader->setRange(0, kFaderMaximum);
  oFader->setTickInterval(6);
  oFader->setTickPosition(QSlider::TicksBothSides);
  // Position 0 is the top of the fader: unity gain.
  oFader->setInvertedAppearance(true);
  grid->addWidget(oFader, 0, 3, 3, 1);
  auto* side = new QVBoxLayout;
  oTime = new QLabel(QStringLiteral("00:00:00"), row);
  oTime->setObjectName(QStringLiteral("pnlPlayer") + name + QStringLiteral("Time"));
  oTime->setAlignment(Qt::AlignCenter);
  oTime->setFrameShape(QFrame::Panel);
  side->addWidget(oTime);
  auto* progress = new TVTPaintBox(row);
  progress->setObjectName(QStringLiteral("pbPlayer") + name + QStringLiteral("ProgressBar"));
  progress->setMinimumHeight(14);
  progress->OnPaint = [this, iSlot](QPainter& ioPainter) { PaintProgressBar(iSlot, ioPainter); };
  oProgress = progress;
  side->addWidget(progress);
  auto* buttons = new QHBoxLayout;
  const QString prefix = QStringLiteral("btnPlayer") + name;
  // The temporary Latin-1 buffer lives until the end of the statement, and NewButton turns the
  // name into a string of its own, so the raw pointer is not used after the buffer is gone.
  oButtons[0] = NewButton(row, (prefix + QStringLiteral("Start")).toLatin1().constData(), Translate("Start"));
  oButtons[1] = NewButton(row, (prefix + QStringLiteral("FadeOut")).toLatin1().constData(), Translate("Fade Out"));
  oButtons[2] = NewButton(row, (prefix + QStringLiteral("Stop")).toLatin1().constData(), Translate("Stop"));
  for (QPushButton* button : oButtons) buttons->addWidget(button);
  side->addLayout(buttons);
  grid->addLayout(side, 0, 4, 3, 1);
  grid->setColumnStretch(1, 1);
  return row;
}

QWidget* TVTRecorderForm::BuildMicRow() {
  auto* row = new QWidget(this);
  auto* grid = new QGridLayout(row);
  grid->setContentsMargins(0, 0, 0, 0);
  auto* caption = new QLabel(QStringLiteral("M"), row);
  QFont big = caption->font();
  big.setPointSize(big.pointSize() * 2);
  big.setBold(true);
  caption->setFont(big);
  caption->setAlignment(Qt::AlignCenter);
  grid->addWidget(caption, 0, 0);
  auto* strip = new TVTPaintBox(row);
  strip->setObjectName(QStringLiteral("pbWaveformMic"));
  strip->setMinimumHeight(50);
  strip->OnPaint = [this](QPainter& ioPainter) { PaintMicStrip(ioPainter); };
  // A new width means another number of samples per column, so the peaks collected so far no
  // longer fit and the strip starts over with each resize.
  strip->OnResize = [this] { ResizeRecordStrip(); };
  pbWaveformMic = strip;
  grid->addWidget(strip, 0, 1);
  fPeakmeterMic = new TPeakmeter(row, Instance());
  fPeakmeterMic->SetOrientation(poVertical);
  fPeakmeterMic->setFixedWidth(14);
  grid->addWidget(fPeakmeterMic, 0, 2);
  auto* side = new QVBoxLayout;
  pnlMicTime = new QLabel(QStringLiteral("--"), row);
  pnlMicTime->setObjectName(QStringLiteral("pnlMicTime"));
  pnlMicTime->setAlignment(Qt::AlignCenter);
  pnlMicTime->setFrameShape(QFrame::Panel);
  side->addWidget(pnlMicTime);
  auto* buttons = new QHBoxLayout;
  btnRecordStart = NewButton(row, "btnRecordStart", Translate("Record"));
  btnRecordStop = NewButton(row, "btnRecordStop", Translate("Done"));
  btnRecordCancel = NewButton(row, "btnRecordCancel", Translate("Discard"));
  for (QPushButton* button : {btnRecordStart, btnRecordStop, btnRecordCancel}) buttons->addWidget(button);
  side->addLayout(buttons);
  grid->addLayout(side, 0, 3);
  grid->setColumnStretch(1, 1);
  return row;
}

// Creates the player for a slot's clone and cues it. The slot's fields are set only after position
// and options were accepted, and a failure empties them again. The rest of the form thus sees a
// slot without a player, not one that is half set up.
void TVTRecorderForm::OpenSlot(TVTSlot iSlot, const QString& iDeviceID) {
  TVTSlotData& slot = fSlots[iSlot];
  if (!slot.ClonedItem) return;
  try {
    const Ref<IAudioDeviceConfig> devices = Instance()->GetDeviceConfig();
    if (!devices) throw Exception(Translate("No audio device configuration"));
    const Ref<ISourceControl> control =
        MakeRef<TVTPlayerSourceControl>(Instance(), slot.ClonedItem, devices->GetPlaybackDevices(iDeviceID));
    if (iSlot == slotA) {
      // Item A is cued the preroll before its playback end, but not before its cue-in. With an end
      // at 200 s and a preroll of 10 it stands at 190 s; with an end at 8 s the difference is -2,
      // so a cue-in of 0.5 s wins.
      control->SetPosition(std::max(slot.ClonedItem->GetCuePosition(ptCueIn),
                                    slot.ClonedItem->GetEffectivePlaybackEnd() - fPreroll));
      TSourceControlOptions options{scoAutoCueOut};
      if (fModule->GetOptions().Contains(vtoAutoFadeOutPlayerA)) options.Include(scoAutoFadeOut);
      control->SetOptions(options);
    } else {
      control->SetOptions({scoAutoCueOut});
    }
    slot.SourceControl = control;
    slot.Source = control->GetSource();
    // Changes of the player now arrive in DoProcessMessage, which refreshes the controls. The
    // destructor removes this observer.
    control->AddObserver(MessageQueue().GetHandle());
    (iSlot == slotA ? lblTitleA : lblTitleB)->setText(FormatItemDisplayTitle(TemplateItemOf(slot.ClonedItem)));
  } catch (const std::exception& iError) {
    slot.SourceControl = {};
    slot.Source = {};
    ShowMessage(FormatText(Translate("Error opening %s: %s"), {slot.ClonedItem->GetSummary(), QString::fromUtf8(iError.what())}));
  }
}

// Opens the input in two steps that fail separately. Without the device nothing can be recorded; a
// failure in the monitor is reported too, but leaves the device acquired and recording possible.
void TVTRecorderForm::OpenMicrophone() {
  if (!fRecordDevice) {
    ShowMessage(FormatText(Translate("Error opening record device %s: %s"),
                           {kVTMicDevice, Translate("No record device assigned")}));
    return;
  }
  try {
    fRecordDevice->Acquire();
    // Set only once Acquire has returned. DoAction, UpdateControls, ResizeRecordStrip and the
    // destructor go by this flag, because fRecordDevice is also set when acquiring it failed.
    fRecordDeviceAcquired = true;
  } catch (const std::exception& iError) {
    ShowMessage(FormatText(Translate("Error opening record device %s: %s"), {fRecordDevice->GetID(), QString::fromUtf8(iError.what())}));
    return;
  }
  try {
    const Ref<IStreamSourceBuilder> builder = Supports<IStreamSourceBuilder>(fMonitorDevice);
    if (!builder) throw Exception(Translate("The device cannot monitor an input"));
    // A live input has no playlist item of its own, so a dummy item fills that argument.
    fMonitorSource = builder->BuildRecordDeviceSource(CreateDummyPlaylistItem(Instance()), fRecordDevice, 0, 0, 0);
    fMonitorSource->Start();
  } catch (const std::exception& iError) {
    fMonitorSource = {};
    ShowMessage(FormatText(Translate("Error setting up monitoring on device %s: %s"),
                           {fMonitorDevice ? fMonitorDevice->GetID() : kVTMicDevice, QString::fromUtf8(iError.what())}));
  }
}

// Switches the cartwall to voice-track mode if the instance supports playout, the cartwall module
// is there and the option is on. Otherwise fCartwallControl stays null, which DoAction and the
// destructor take to mean that there is nothing to stop or restore.
void TVTRecorderForm::TakeOverCartwall() {
  const Ref<IPlayoutInstance> playout = Supports<IPlayoutInstance>(Instance());
  if (!playout || !GetModule<IVTCartwallModule>(Instance(), false) || !fModule->GetOptions().Contains(vtoCartwall))
    return;
  fCartwallControl = Supports<ICartwallControl>(playout->GetCartwallControl());
  if (!fCartwallControl) return;
  // Has to be read before the mode is changed, or the destructor would put back oamVT instead of
  // the earlier mode.
  fCartwallLastOnAirMode = fCartwallControl->GetOnAirMode();
  fCartwallControl->SetOnAirMode(oamVT);
  fCartwallControl->AddObserver(MessageQueue().GetHandle());
  const Ref<IMessageDispatcher> dispatcher = Instance()->GetMessageDispatcher();
  for (const QString& type : {kCartPlayerControlStart, kCartPlayerControlFadeOut, kCartPlayerControlStop})
    dispatcher->SubscribeToMessage(MessageQueue().GetHandle(), type);
}

// Only a form that is a window has a screen position of its own; inside another widget the parent
// decides. The destructor saves under the same condition.
void TVTRecorderForm::RestorePosition() {
  if (isWindow()) RestoreFormPosition(Instance(), kVTPositionSection, *this, false);
}

// A slot without a player counts as not playing, and so does one that is fading. Code that also
// means a fading player has to test scsFading itself, as the stop case of DoAction does.
bool TVTRecorderForm::IsPlaying(TVTSlot iSlot) const {
  const Ref<ISourceControl>& control = fSlots[iSlot].SourceControl;
  return control && control->GetState() == scsPlaying;
}

// Carries out a numbered action: 0 to 2 start, fade and stop A, 3 to 5 do the same for B, 6 to 8
// start, finish and discard a recording. A remote can send an action whose button is disabled,
// hence the checks of player and recording state inside the cases. A refused action also ends in
// UpdateControls.
void TVTRecorderForm::DoAction(int iAction) {
  const Ref<ISourceControl> a = fSlots[slotA].SourceControl;
  const Ref<ISourceControl> b = fSlots[slotB].SourceControl;
  const auto state = [](const Ref<ISourceControl>& iControl) { return iControl ? iControl->GetState() : scsStopped; };
  switch (iAction) {
    case 0:
      if (!a) break;
      // Kept for the stop case, which puts A back to where it was started, ready for another try.
      fItemAStartPos = a->GetPosition();
      if (!fIsRecording) a->Play();
      break;
    case 1:
      if (state(a) != scsPlaying) break;
      a->FadeOut();
      // Taken from the same clock as RecordStartTime, so the difference of the two places the fade
      // within the recording.
      if (fIsRecording) fTimes.FadeOutTime = Clock().Ticks();
      break;
    case 2:
      if (state(a) != scsPlaying && state(a) != scsFading) break;
      a->Stop();
      a->SetPosition(fItemAStartPos);
      if (fIsRecording) fTimes.StopTime = Clock().Ticks();
      break;
    case 3:
      if (!b) break;
      if (fIsRecording) {
        // B starts once per recording. A time of 0 means it has not been started yet; a second
        // start would overwrite the first time.
        if (fTimes.PlayerBStartTime > 0) break;
        fTimes.PlayerBStartTime = Clock().Ticks();
      }
      b->Play();
      break;
    case 4:
      // Fading and stopping B are ignored during a recording, even though its buttons stay
      // enabled.
      if (b && !fIsRecording) b->FadeOut();
      break;
    case 5:
      if (b && !fIsRecording) b->Stop();
      break;
    case 6:
      // Without an open microphone there is nothing to record ("VT RECORD START" from a remote).
      if (fIsRecording || !fRecordDeviceAcquired) break;
      if (fCartwallControl) fCartwallControl->StopAllPlayers();
      // Remembers whether A runs under the voice. B is left alone here: the speaker starts it
      // through case 3, which notes the time.
      fIsRecordingWithPlayback = bool(a);
      if (a) a->Play();
      StartRecording();
      break;
    case 7:
      if (!fIsRecording) break;
      // The recording is ended first, so BuildTake works on a finished one. Case 8 ends it the
      // same way but makes no take of it.
      StopRecording();
      BuildTake();
      break;
    case 8:
      StopRecording();
      break;
    default:
      break;
  }
  UpdateControls();
}

// Common path for a slot's level in decibels, from the slider ("GUI") or a console ("REMOTE"). The
// level is stored in the slot in either case, but reaches the player only with
// vtoAdjustPlayerVolume. The broadcast names the source, so a receiver can tell a moved slider
// from a console.
void TVTRecorderForm::SetSlotVolume(TVTSlot iSlot, const QString& iSource, float iDecibel) {
  if (fNoFeedback) return;
  TVTSlotData& slot = fSlots[iSlot];
  slot.Volume = iDecibel;
  if (slot.SourceControl && fModule->GetOptions().Contains(vtoAdjustPlayerVolume)) slot.SourceControl->SetVolume(iDecibel);
  if (iSource != QLatin1String("GUI")) {
    // setValue emits valueChanged at once, which calls FaderMoved. Without the flag the level
    // would be set a second time, rounded to one of the slider's 101 steps and reported as coming
    // from the GUI.
    fNoFeedback = true;
    try {
      // A fader position of 0.75 gives (1 - 0.75) * 100 = slider 25. Rounding matters because a
      // product such as 24.999 would otherwise be cut to 24.
      const int position = int(std::lround((1.0 - DecibelToFaderPosition(0, iDecibel)) * kFaderMaximum));
      slot.VolumeTrackBar->setValue(std::clamp(position, 0, kFaderMaximum));
    } catch (...) {
      // The flag has to be cleared on failure too. Left set, it would make SetSlotVolume and
      // FaderMoved ignore all later changes.
      fNoFeedback = false;
      throw;
    }
    fNoFeedback = false;
  }
  slot.VolumeTrackBar->setToolTip(QString::number(double(iDecibel), 'f', 1) + QStringLiteral(" dB"));
  Instance()->GetMessageDispatcher()->BroadcastMessage(MakeRef<TBaseMessage>(
      kVTVolume, QVariantList{QString::fromLatin1(SlotName(iSlot)), double(iDecibel), iSource},
      std::int64_t(MessageQueue().GetHandle())));
}

// Converts the slider to a level: slider 25 becomes fader position 0.75 and then decibels. The
// tooltip is shown after SetSlotVolume, which has just written the new level into it, and only
// while the handle is being dragged.
void TVTRecorderForm::FaderMoved(TVTSlot iSlot) {
  if (fNoFeedback) return;
  QSlider& fader = *fSlots[iSlot].VolumeTrackBar;
  SetSlotVolume(iSlot, QStringLiteral("GUI"),
                float(FaderPositionToDecibel(0, 1.0 - double(fader.value()) / kFaderMaximum)));
  if (fader.isSliderDown()) QToolTip::showText(QCursor::pos(), fader.toolTip(), &fader);
}

// Runs a command given as text and returns whether it was recognised. True does not mean that it
// had an effect: a start that DoAction refuses returns true as well.
bool TVTRecorderForm::ExecuteCommand(const QString& iCommand) {
  // The index in this list is the action number passed to DoAction, so its order must follow the
  // cases there: "VT RECORD START" is entry 6 and runs case 6.
  static const QStringList actions{QStringLiteral("VT PLAYER A START"), QStringLiteral("VT PLAYER A FADEOUT"),
                                   QStringLiteral("VT PLAYER A STOP"),  QStringLiteral("VT PLAYER B START"),
                                   QStringLiteral("VT PLAYER B FADEOUT"), QStringLiteral("VT PLAYER B STOP"),
                                   QStringLiteral("VT RECORD START"),   QStringLiteral("VT RECORD STOP"),
                                   QStringLiteral("VT RECORD CANCEL")};
  if (const int action = int(actions.indexOf(iCommand)); action >= 0) {
    DoAction(action);
    return true;
  }
  if (iCommand == QLatin1String("VT SAVE")) {
    Save();
    return true;
  }
  if (iCommand == QLatin1String("VT CANCEL")) {
    Cancel();
    return true;
  }
  if (iCommand == QLatin1String("VT EDIT")) {
    Edit();
    return true;
  }
  // A volume comes as decibels, as in "VT PLAYER A VOLUME -6.5", or as a fraction of the fader's
  // travel, as in "VT PLAYER B VOLUME 3/4". The end anchor keeps the first pattern from taking the
  // 3 of 3/4 as a level.
  static const QRegularExpression level(QStringLiteral("VT PLAYER (A|B) VOLUME\\s+((\\-)?\\d+(\\.\\d+)?)$"));
  static const QRegularExpression fraction(QStringLiteral("VT PLAYER (A|B) VOLUME\\s+(\\d+)/(\\d+)$"));
  if (const QRegularExpressionMatch match = level.match(iCommand); match.hasMatch()) {
    // The fader's range: a console cannot raise a player above unity or below silence.
    const double decibel = std::clamp(StrToFloatInvariant(match.captured(2)), -200.0, 0.0);
    SetSlotVolume(match.captured(1) == QLatin1String("A") ? slotA : slotB, QStringLiteral("REMOTE"), float(decibel));
    return true;
  }
  if (const QRegularExpressionMatch match = fraction.match(iCommand); match.hasMatch()) {
    const double denominator = match.captured(3).toDouble();
    // A fraction over zero is accepted but changes nothing. Dividing would give infinity, or for
    // 0/0 a NaN that the clamp does not catch.
    if (denominator == 0) return true;
    // 3/4 gives position 0.75; 5/4 is held at 1, the top of the fader.
    const double position = std::clamp(match.captured(2).toDouble() / denominator, 0.0, 1.0);
    SetSlotVolume(match.captured(1) == QLatin1String("A") ? slotA : slotB, QStringLiteral("REMOTE"),
                  float(FaderPositionToDecibel(0, position)));
    return true;
  }
  return false;
}

// The base class gets each message first. Changes of items and players only trigger a refresh,
// because UpdateControls reads the states from the players and not from the message. Remote
// commands arrive as "EXECUTE" with the text as first value.
void TVTRecorderForm::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TBaseInstanceForm::DoProcessMessage(iMessage);
  const QString type = iMessage->GetMessageType();
  if (type == QLatin1String("PLAYLISTITEM_CHANGE")) {
    UpdateControls();
  } else if (type == kSourceControlChange) {
    if (iMessage->GetData(0).toUInt() == 1) UpdateControls();
  } else if (type == kCartPlayerControlStart || type == kCartPlayerControlFadeOut || type == kCartPlayerControlStop) {
    HandleCartMessage(iMessage);
  } else if (type == QLatin1String("EXECUTE")) {
    ShowingErrors([this, command = iMessage->GetData(0).toString()] { ExecuteCommand(command); })();
  }
}

// Keeps the state in the dynamic property "active", where IsButtonActive reads it, and skips the
// palette when nothing changes. The isValid test matters on the first call: a property never set
// reads as false, so SetActive(false) would otherwise return without storing it.
void TVTRecorderForm::SetActive(QPushButton& ioButton, bool iActive) {
  if (ioButton.property("active").toBool() == iActive && ioButton.property("active").isValid()) return;
  ioButton.setProperty("active", iActive);
  QPalette colors = ioButton.palette();
  colors.setColor(QPalette::Button, iActive ? (&ioButton == btnRecordStart ? kRecordActiveColor : kActiveColor)
                                            : palette().color(QPalette::Button));
  ioButton.setPalette(colors);
}

bool TVTRecorderForm::IsButtonActive(const QPushButton& iButton) {
  return iButton.property("active").toBool();
}

// Brings buttons and colours in line with the players and the recording. A cannot be started by
// hand while recording, as action 6 has already started it; B's controls depend only on its
// player, because B is started while the voice is being recorded.
void TVTRecorderForm::UpdateControls() {
  const bool hasA = bool(fSlots[slotA].SourceControl), hasB = bool(fSlots[slotB].SourceControl);
  const bool playingA = IsPlaying(slotA), playingB = IsPlaying(slotB);
  tbVolumeA->setEnabled(hasA);
  btnPlayerAStop->setEnabled(hasA && playingA);
  btnPlayerAFadeOut->setEnabled(hasA && playingA);
  btnPlayerAStart->setEnabled(hasA && !fIsRecording);
  for (QWidget* control : std::initializer_list<QWidget*>{tbVolumeB, btnPlayerBStop, btnPlayerBFadeOut, btnPlayerBStart})
    control->setEnabled(hasB);
  btnRecordStart->setEnabled(fRecordDeviceAcquired && !fIsRecording);
  btnRecordStop->setEnabled(fIsRecording);
  btnRecordCancel->setEnabled(fIsRecording);
  SetActive(*btnPlayerAStart, playingA);
  SetActive(*btnPlayerBStart, playingB);
  SetActive(*btnPlayerAStop, hasA && !playingA);
  SetActive(*btnPlayerBStop, hasB && !playingB);
  SetActive(*btnRecordStart, fIsRecording && fIsRecordingWithPlayback);
  for (QPushButton* button : {btnPlayerAFadeOut, btnPlayerBFadeOut, btnRecordStop, btnRecordCancel})
    SetActive(*button, false);
  update();
  UpdateDisplays();
}

// Refreshes whatever changes with time; timTimer calls it, and so does UpdateControls after a
// change of state. A's clock counts down to its display end and is held at zero beyond it.
void TVTRecorderForm::UpdateDisplays() {
  const Ref<ISourceControl>& a = fSlots[slotA].SourceControl;
  if (a)
    pnlPlayerATime->setText(
        QStringLiteral("- ") +
        FormatDuration(kTimePattern, true,
                       std::max(0.0, fSlots[slotA].ClonedItem->GetEffectiveDisplayEnd() - a->GetPosition())));
  else
    pnlPlayerATime->clear();
  const Ref<ISourceControl>& b = fSlots[slotB].SourceControl;
  if (b) {
    const TTimeValue position = b->GetPosition();
    // While this text is not empty, B's clock shows the ramp countdown, marked R; otherwise it
    // shows the position in the item, marked with a plus.
    const QString ramps =
        FormatRampCountdown(fSlots[slotB].ClonedItem, position, kTimePattern, QStringLiteral("/"), false, true, false);
    pnlPlayerBTime->setText(ramps.isEmpty() ? QStringLiteral("+ ") + FormatDuration(kTimePattern, true, position)
                                            : QStringLiteral("R ") + ramps);
  } else {
    pnlPlayerBTime->clear();
  }
  // Ticks count milliseconds, so a difference of 12500 is shown as 12.5 seconds.
  pnlMicTime->setText(fIsRecording ? FormatDuration(kTimePattern, true,
                                                    double(Clock().Ticks() - fTimes.RecordStartTime) / 1000.0)
                                   : QStringLiteral("--"));
  StatusBar->showMessage(FormatText(Translate("RAM: %d MB"), {int(GetAvailablePhysicalMemory() / 1048576)}));
  // BuildSlotRow makes a meter for both slots, with or without an item, so no test for null is
  // needed.
  for (TVTSlotData& slot : fSlots) slot.Peakmeter->Poll();
  fPeakmeterMic->Poll();
  pbWaveformMic->update();
  pbPlayerAProgressBar->update();
  pbPlayerBProgressBar->update();
}

void TVTRecorderForm::PaintProgressBar(TVTSlot iSlot, QPainter& ioPainter) {
  const QWidget& box = iSlot == slotA ? *pbPlayerAProgressBar : *pbPlayerBProgressBar;
  // A slot keeps its clone when its player could not be opened. The player therefore decides:
  // without one, the bar is drawn for an empty item.
  DrawItemProgressBar(fSlots[iSlot].SourceControl ? fSlots[iSlot].ClonedItem : Ref<IPlaylistItem>(),
                      fSlots[iSlot].Source, true, fProgressBarOptions, fProgressBarColors, box.rect(), ioPainter);
}

// Starts the strip over for the current width and device format. A resize while recording clears
// only the picture, not the recorded data.
void TVTRecorderForm::ResizeRecordStrip() {
  if (!fRecordDeviceAcquired) return;
  fRecordStrip.Reset(pbWaveformMic->width(), fRecordDevice->GetSamplerate(), fRecordDevice->GetChannelCount(),
                     fRecordDevice->GetSampleFormat());
}

void TVTRecorderForm::PaintMicStrip(QPainter& ioPainter) {
  static const TWaveformSkin skin;
  const QRect area = pbWaveformMic->rect();
  // The paint box is opaque, so the whole area is filled before the peaks are drawn.
  ioPainter.fillRect(area, ToQColor(skin.GetColor(wcBackground)));
  ioPainter.setPen(ToQColor(skin.GetColor(wcNormal)));
  const std::vector<float> columns = fRecordStrip.Columns();
  const int m = area.height() - 2;
  // The strip may still hold columns for another width than the widget now has; the smaller number
  // is drawn.
  const int count = std::min(area.width(), int(columns.size()));
  for (int i = 0; i < count; ++i) {
    // Each peak becomes a line mirrored about the middle. With a height of 52, m is 50 and a peak
    // of 0.5 runs from y 12 to 37. Silence runs from 25 to 26, because the lower end is kept at
    // least one pixel below the middle. Peaks up to 2 are let through and run past the edge of the
    // widget.
    const double v = std::clamp(double(columns[std::size_t(i)]), -2.0, 2.0);
    const int y1 = int(m / 2.0 * (1 - v));
    const int y2 = std::max(int(m / 2.0 * (1 + v)), m / 2 + 1);
    ioPainter.drawLine(i, y1, i, y2);
  }
}

// Finds the take by row number, so the rows of vstTakes and the entries of fTakes must stay in the
// same order. Null means that no row is current or that the row has no take. The take remains
// owned by fTakes.
TVTTake* TVTRecorderForm::FocusedTake() const {
  const QTreeWidgetItem* row = vstTakes->currentItem();
  if (!row) return nullptr;
  const int index = vstTakes->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(row));
  return index >= 0 && index < int(fTakes.size()) ? fTakes[std::size_t(index)].get() : nullptr;
}

void TVTRecorderForm::FocusedTakeChanged() {
  const bool focused = FocusedTake() != nullptr;
  btnEdit->setEnabled(focused);
  btnSave->setEnabled(focused);
}

// Hands over the focused take and closes the form. It asks first only if other takes would be
// lost. If fOnSuccess returns false, the form stays open with its takes, and Save can be called
// again.
void TVTRecorderForm::Save() {
  TVTTake* take = FocusedTake();
  if (!take) return;
  if (fTakes.size() > 1 &&
      !ConfirmYesNo(FormatText(Translate("Use Take %d and save? This will discard all other takes."), {take->TakeNo}),
                    true))
    return;
  // Set before fOnSuccess runs, because the callback receives the form itself and can only find
  // the result there.
  fFinalItemA = take->ItemA;
  fFinalItemB = take->ItemB;
  fFinalItemMic = take->ItemMic;
  fFinalItemVT = take->ItemVT;
  fFinalItemMic->SetTitle(edTitle->text());
  fFinalItemVT->SetTitle(edTitle->text());
  if (fOnSuccess && !fOnSuccess(*this)) return;
  // A modal dialog has to end through accept, so that its event loop returns a result; a modeless
  // one hides and deletes itself.
  if (testAttribute(Qt::WA_ShowModal))
    accept();
  else
    Release();
}

// Asks before takes or a running recording are lost and closes without a question when there are
// none. The Cancel button, Escape, the window frame and "VT CANCEL" all come through here.
void TVTRecorderForm::Cancel() {
  if ((!fTakes.empty() || fIsRecording) &&
      !ConfirmYesNo(Translate("Cancel Voice Tracking? This will discard all recorded takes."), false))
    return;
  if (testAttribute(Qt::WA_ShowModal))
    QDialog::reject();
  else
    Release();
}

// The form may be inside one of its own signal handlers, such as the click on Save, so deletion
// waits for the event loop.
void TVTRecorderForm::Release() {
  hide();
  deleteLater();
}

void TVTRecorderForm::reject() {
  // Escape asks as CANCEL does.
  ShowingErrors([this] { Cancel(); })();
}

void TVTRecorderForm::closeEvent(QCloseEvent* iEvent) {
  // The frame's close asks as CANCEL does; No keeps the window and its takes.
  iEvent->ignore();
  ShowingErrors([this] { Cancel(); })();
}

// Opens the focused take in the mix editor as a short playlist of A, voice and B, leaving out what
// the take lacks. The editor runs modally on the stack, so the form cannot be used until it
// closes.
void TVTRecorderForm::Edit() {
  TVTTake* take = FocusedTake();
  if (!take) return;
  const Ref<IPlaylist> playlist = CreatePlaylist(Instance());
  double voice = 0;
  if (take->ItemA) playlist->Add(take->ItemA);
  if (take->ItemVT) {
    playlist->Add(take->ItemVT);
    voice = take->ItemVT->GetDuration();
  }
  if (take->ItemB) playlist->Add(take->ItemB);
  TMixEditorForm editor(this, Instance());
  editor.SetMode(wemPlaylistExpanded);
  editor.SetPlaylist(playlist);
  if (take->ItemA) {
    const TTimeValue end = take->ItemA->GetEffectivePlaybackEnd();
    // Shows the voice with a second of margin on either side: with A ending at 180 s and a voice
    // of 12 s, the zoom gets 179 and 14. Playback starts at A's end, or at 0 when there is no A.
    if (voice > 0) editor.WaveformEditor().ZoomTo(end - 1, voice + 2);
    editor.PlayFrom(end);
  } else {
    if (voice > 0 && take->ItemB) editor.WaveformEditor().ZoomTo(0, voice + 1);
    editor.PlayFrom(0);
  }
  editor.exec();
}
