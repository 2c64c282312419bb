/*
 * Plays a single item for pre-listening, with a position bar, buttons and a time display. Items
 * arrive by two ways, drags from the program's own views through the Qt drag events and outside
 * ones through the drop target, and both end in LoadItem, which swaps the source control. That
 * control is the one shared state: buttons, bar and timer act on it when it is set, and
 * UpdateControls derives the look of the window from it. Since the bar both shows and sets the
 * position, moves made by the code must block its signals.
 */
#include "modules/CoreGUI/ScreenObjects/TPFLToolWindowForm.h"

#include "modules/Playout/ISourceControl.h"
#include "modules/Playout/TExtPFLSourceControl.h"

#include "GUI/ISerializableListDragSource.h"
#include "GUI/IPngImage.h"
#include "GUI/TPNGStore.h"
#include "GUI/TPlaylistDropTarget.h"

#include "Playlist/IContainerPlaylistItem.h"
#include "Playlist/IHookContainerPlaylistItems.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Devices/IAudioDeviceConfig.h"
#include "Classes/Logging/ILogger.h"

#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// One step more than the scale: positions are mapped to 0 … 1000, and a bar at 1001 is read as
// 1000.
constexpr int kBarEnd = 1001;
constexpr int kBarScale = 1000;
constexpr int kButtonSize = 29;

QToolButton* NewButton(QWidget* iParent, const QString& iName, const QString& iIcon, const QString& iHint) {
  auto* button = new QToolButton(iParent);
  button->setObjectName(iName);
  button->setAutoRaise(true);
  button->setFixedSize(kButtonSize, kButtonSize);
  button->setToolTip(iHint);
  button->setIcon(QPixmap::fromImage(
      PNGStore().GetPNG(QStringLiteral("trevalon__16__") + iIcon, 16, false, false, true)->GetImage()));
  return button;
}

// Hours only when there are any, leading zeros stripped.
QString PFLTime(TTimeValue iSeconds) {
  return FormatDuration(QStringLiteral("hh:nn:ss"), true, iSeconds);
}

}  // namespace

const TFormClass& TPFLToolWindowForm::FormClassInfo() {
  static const auto info = TFormClass::Declare<TPFLToolWindowForm, TBaseToolWindowForm>(
      QStringLiteral("TPFLToolWindowForm"),
      {ClassIDAttribute(QStringLiteral("PFLPlayer")), ClassDescriptionAttribute(QStringLiteral("PFL Player"))});
  return info;
}

// Members are initialised in the order the header declares them, so pnlBottom must stay declared
// ahead of the buttons and the label that take it as parent.
TPFLToolWindowForm::TPFLToolWindowForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBaseToolWindowForm(FormClassInfo(), iOwner, iInstance),
      tbPFLPosition(new QSlider(Qt::Horizontal, pnlMain)),
      pnlBottom(new QWidget(pnlMain)),
      btnPFLStart(NewButton(pnlBottom, QStringLiteral("btnPFLStart"), QStringLiteral("play"),
                            Translate("Start playback"))),
      btnPFLPause(NewButton(pnlBottom, QStringLiteral("btnPFLPause"), QStringLiteral("pause"),
                            Translate("Pause playback"))),
      btnPFLEndMon(NewButton(pnlBottom, QStringLiteral("btnPFLEndMon"), QStringLiteral("endbar"),
                             Translate("Jump to the end of the item"))),
      pnlPFLTime(new QLabel(pnlBottom)),
      btnPFLClose(NewButton(pnlBottom, QStringLiteral("btnPFLClose"), QStringLiteral("close"),
                            Translate("Close item"))),
      timPFL(new QTimer(this)) {
  resize(296, 73);
  tbPFLPosition->setObjectName(QStringLiteral("tbPFLPosition"));
  tbPFLPosition->setRange(0, kBarEnd);
  tbPFLPosition->setPageStep(10);
  tbPFLPosition->setTickInterval(20);
  tbPFLPosition->setTickPosition(QSlider::TicksBelow);
  pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
  pnlPFLTime->setObjectName(QStringLiteral("pnlPFLTime"));
  pnlPFLTime->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  pnlPFLTime->setAlignment(Qt::AlignCenter);
  // A click toggles a checkable button by itself; the UpdateControls call in each handler then
  // sets both buttons to what the source control reports.
  for (QToolButton* button : {btnPFLStart, btnPFLPause}) button->setCheckable(true);
  auto* bottom = new QHBoxLayout(pnlBottom);
  bottom->setContentsMargins(0, 0, 0, 0);
  bottom->setSpacing(2);
  for (QWidget* part : {static_cast<QWidget*>(btnPFLStart), static_cast<QWidget*>(btnPFLPause),
                        static_cast<QWidget*>(btnPFLEndMon)})
    bottom->addWidget(part);
  bottom->addWidget(pnlPFLTime, 1);
  bottom->addWidget(btnPFLClose);
  auto* layout = new QVBoxLayout(pnlMain);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(tbPFLPosition, 1);
  layout->addWidget(pnlBottom);
  // Connected to clicked and not to toggled, because setChecked in UpdateControls emits toggled
  // and would issue play or pause commands of its own.
  connect(btnPFLStart, &QToolButton::clicked, this, [this] {
    if (fPFLSourceControl) fPFLSourceControl->Play();
    UpdateControls();
  });
  connect(btnPFLPause, &QToolButton::clicked, this, [this] {
    if (fPFLSourceControl) fPFLSourceControl->Pause();
    UpdateControls();
  });
  connect(btnPFLEndMon, &QToolButton::clicked, this, [this] {
    if (fPFLSourceControl) fPFLSourceControl->EndMon(-1);
    UpdateControls();
  });
  connect(btnPFLClose, &QToolButton::clicked, this, [this] { ClosePFL(); });
  // valueChanged also fires when code moves the bar, which is why timPFLTimer blocks signals;
  // otherwise each tick would seek and restart playback.
  connect(tbPFLPosition, &QSlider::valueChanged, this, [this] { tbPFLPositionChange(); });
  timPFL->setInterval(100);
  connect(timPFL, &QTimer::timeout, this, [this] { timPFLTimer(); });
  // Runs for the whole life of the window; a tick with nothing loaded returns at once.
  timPFL->start();
  // Drags of the program's views; those from outside come through the drop target.
  setAcceptDrops(true);
  UpdateControls();
}

TPFLToolWindowForm::~TPFLToolWindowForm() {
  // Still null if the window was never shown, which delete permits.
  delete fDropTarget;
}

void TPFLToolWindowForm::showEvent(QShowEvent* iEvent) {
  TBaseToolWindowForm::showEvent(iEvent);
  // A window can be hidden and shown many times, but it gets one drop target, made at the first
  // show.
  if (!fFirstShow) return;
  fFirstShow = false;
  fDropTarget = new TPlaylistDropTarget(Instance(), *this);
  // OnDrop below takes item 0 without looking at the count and so relies on this test.
  fDropTarget->OnCanDrop = [](TPlaylistDropTarget&, const Ref<IPlaylist>& iItems, bool& oAccept) {
    oAccept = iItems->GetCount() == 1;
  };
  fDropTarget->OnDrop = [this](TPlaylistDropTarget&, const Ref<IPlaylist>& iItems) { LoadItem(iItems->GetItem(0)); };
}

void TPFLToolWindowForm::LoadItem(const Ref<IPlaylistItem>& iItem) {
  try {
    const Ref<IAudioDeviceConfig> devices = Instance()->GetDeviceConfig();
    // Without a device configuration the control gets an empty device array.
    const TPlaybackDeviceArray playbackDevices =
        devices ? devices->GetPlaybackDevices(QStringLiteral("PFLScreenObject")) : TPlaybackDeviceArray{};
    // Kept in a local until Play has returned: if creating or starting it throws, the assignment
    // is skipped and the previous control stays in place. For a moment both controls exist side by
    // side.
    const Ref<ISourceControl> control = MakeRef<TExtPFLSourceControl>(Instance(), iItem, playbackDevices);
    control->Play();
    // Releasing the previous control stops it.
    fPFLSourceControl = control;
  } catch (const Exception& error) {
    // A drop that cannot play leaves what plays; the station's log says why.
    if (const Ref<ILogger> logger = Instance()->GetLogger())
      logger->SystemLog(lcError, FormatText(Translate("Error loading PFL player: %s"), {error.Message()}), false);
  }
  UpdateControls();
}

void TPFLToolWindowForm::ClosePFL() {
  fPFLSourceControl = {};
  UpdateControls();
}

// Can be called at any time, as it reads everything afresh from the source control. The timer
// calls it too, so a state that changes without a click, such as playback coming to an end, shows
// at the next tick.
void TPFLToolWindowForm::UpdateControls() {
  const bool loaded = bool(fPFLSourceControl);
  const bool cueable = loaded && fPFLSourceControl->IsCueable();
  const bool playing = loaded && fPFLSourceControl->IsPlaying();
  btnPFLStart->setEnabled(loaded);
  btnPFLPause->setEnabled(loaded);
  btnPFLClose->setEnabled(loaded);
  tbPFLPosition->setEnabled(cueable);
  btnPFLEndMon->setEnabled(cueable);
  // While an item is loaded exactly one of the two buttons is down; with none loaded both are up.
  btnPFLStart->setChecked(loaded && playing);
  btnPFLPause->setChecked(loaded && !playing);
  if (!loaded) {
    const QSignalBlocker quiet(tbPFLPosition);
    tbPFLPosition->setValue(0);
    pnlPFLTime->setText(Translate("Drag item here"));
  } else if (!cueable) {
    // For a cueable source the text is left alone here, since timPFLTimer writes its times.
    pnlPFLTime->setText(QStringLiteral("---"));
  }
}

void TPFLToolWindowForm::timPFLTimer() {
  if (!fPFLSourceControl) return;
  // The bar's moves below are no user's.
  const QSignalBlocker quiet(tbPFLPosition);
  if (fPFLSourceControl->IsCueable()) {
    const TTimeValue position = fPFLSourceControl->GetPosition();
    const TTimeValue duration = fPFLSourceControl->GetDuration();
    // Rounding up moves the bar off 0 as soon as playback has begun: 30 s of 240 s gives 125, and
    // 0.1 s gives 1 instead of 0. A duration of 0 would divide by zero, so the bar then stays
    // where it is.
    if (duration > 0) tbPFLPosition->setValue(int(std::ceil(position / duration * kBarScale)));
    // The second figure is the time left, not the length: at 30 s of 240 s it stands for 210 s.
    pnlPFLTime->setText(PFLTime(position) + QStringLiteral(" / ") + PFLTime(duration - position));
  }
  UpdateControls();
}

void TPFLToolWindowForm::tbPFLPositionChange() {
  if (!fPFLSourceControl || !fPFLSourceControl->IsCueable()) return;
  const int share = std::min(tbPFLPosition->value(), kBarScale);
  // With a duration of 245.5 s and share 500 this is 122.75, rounded down to 122. The
  // multiplication has to come first: share / kBarScale alone is an integer division and gives 0
  // for every share below 1000.
  fPFLSourceControl->SetPosition(std::floor(fPFLSourceControl->GetDuration() * share / kBarScale));
  // Also starts an item that was paused, so moving the bar always leads to playback.
  fPFLSourceControl->Play();
  UpdateControls();
}

// Qt reports a null source for drags from other programs; the cast then yields null and the drag
// is refused here. Only the first item is checked for being playable, the rest of a longer list is
// not.
bool TPFLToolWindowForm::AcceptsDrag(QObject* iSource) {
  auto* source = dynamic_cast<ISerializableListDragSource*>(iSource);
  if (!source || iSource == this || !source->HasDragData(IPlaylist::IID)) return false;
  const Ref<IPlaylist> items = Supports<IPlaylist>(source->GetDragData(IPlaylist::IID));
  return items && items->GetCount() > 0 && items->GetItem(0)->IsPlayable();
}

Ref<IPlaylistItem> TPFLToolWindowForm::DroppedItem(const Ref<IPlaylist>& iItems, Qt::KeyboardModifiers iModifiers) {
  // Tested before the count, so even a single item becomes a hook container when Shift is held.
  if (iModifiers.testFlag(Qt::ShiftModifier)) return CreateHookContainer(Instance(), iItems);
  if (iItems->GetCount() == 1) return Supports<IPlaylistItem>(iItems->GetItem(0)->Clone());
  return CreateContainerFromPlaylist(Instance(), iItems, true);
}

void TPFLToolWindowForm::DropFrom(QObject* iSource, Qt::KeyboardModifiers iModifiers) {
  // As a public method this can be called without the test in dropEvent. A yes from AcceptsDrag is
  // what allows the cast and the list below to be used unchecked.
  if (!AcceptsDrag(iSource)) return;
  const Ref<IPlaylist> items =
      Supports<IPlaylist>(dynamic_cast<ISerializableListDragSource*>(iSource)->GetDragData(IPlaylist::IID));
  LoadItem(DroppedItem(items, iModifiers));
}

// Qt sends move events only after the enter event was accepted, so both apply the same test.
void TPFLToolWindowForm::dragEnterEvent(QDragEnterEvent* iEvent) {
  dragMoveEvent(iEvent);
}

void TPFLToolWindowForm::dragMoveEvent(QDragMoveEvent* iEvent) {
  if (AcceptsDrag(iEvent->source()))
    iEvent->acceptProposedAction();
  else
    iEvent->ignore();
}

void TPFLToolWindowForm::dropEvent(QDropEvent* iEvent) {
  if (!AcceptsDrag(iEvent->source())) {
    iEvent->ignore();
    return;
  }
  // Accepted before loading: LoadItem logs a failure and returns nothing, so the drop counts as
  // taken even if the item cannot play.
  iEvent->acceptProposedAction();
  DropFrom(iEvent->source(), iEvent->modifiers());
}
