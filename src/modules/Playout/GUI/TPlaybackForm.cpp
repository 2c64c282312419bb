/*
 * Builds and drives the panel of one playlist inside the main window: a control bar, an edit bar
 * and the tree view of the items. Clicks on the control bar mostly become calls to the playback
 * control, and the bar reads its automation state back from there instead of remembering it.
 * Refreshes come from two sides: the control's messages, and a timer that moves the clock-driven
 * parts along. Selection changes in the view are put off to the event loop, so they are handled
 * outside the view's own update.
 */
#include "modules/Playout/GUI/TPlaybackForm.h"

#include "modules/Playout/GUI/EventScheduler.h"
#include "modules/Playout/GUI/PlaybackTreeView/TPlaybackTreeView.h"

#include "GUI/FormAttributes.h"
#include "GUI/MessageDialogs.h"
#include "GUI/SkinCategory.h"
#include "GUI/TALButtonSkin.h"
#include "GUI/TWaveformDisplay.h"

#include "Actions/IPlaybackControl.h"
#include "Actions/IPlayoutInstance.h"
#include "Playlist/IEventList.h"
#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/TClock.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TMessageQueue.h"

#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kControlBarOptionsCategory = QStringLiteral("gui");
// The control bar's options unless the configuration says otherwise: visible at the top, ASSIST
// and AUTO apart, NEXT also in assist mode, AUTO flashing, the event and end-time boxes.
constexpr std::uint32_t kDefaultControlBarOptions = 1005;
constexpr int kControlBarHeight = 36;
// In milliseconds, the same length as one flash phase in UpdateControlBar; a longer interval would
// skip phases and make AUTO flash unevenly.
constexpr int kTimerInterval = 500;

}  // namespace

const TFormClass& TPlaybackForm::FormClassInfo() {
  static const auto info = TFormClass::Declare<TPlaybackForm, TBaseInstanceForm>(
      QStringLiteral("TPlaybackForm"),
      {PNGImageSizeAttribute(22), PNGImageAttribute(QStringLiteral("timing_hard")),
       PNGImageAttribute(QStringLiteral("toolbar_controlbar_moveup")),
       PNGImageAttribute(QStringLiteral("toolbar_controlbar_movedown")), PNGUseDisabledImagesAttribute()});
  return info;
}

TPlaybackForm::TPlaybackForm(QWidget* iOwner, const Ref<IPlaybackControl>& iPlaybackControl,
                             const Ref<IPlayoutInstance>& iInstance)
    : TBaseInstanceForm(FormClassInfo(), iOwner, Ref<IInstanceData>(iInstance)),
      fPOInstance(iInstance),
      fPlaybackControl(iPlaybackControl),
      fIndex(iPlaybackControl->GetIndex()) {
  // The window lives inside the main window's layout.
  setWindowFlags(Qt::Widget);
  // The main window divides its room among the playlists; the bars' own widths do not decide.
  setMinimumSize(120, 80);
  // Read before the widgets are made: the options decide whether the bar goes above or below the
  // list, and CreateControlBar takes the visibility of several buttons from them. Index 0 reads
  // the entry "ControlBar0".
  fControlBarOptions = TControlBarOptions::FromConfig(*Instance()->GetConfig(), kControlBarOptionsCategory,
                                                      QStringLiteral("ControlBar%1").arg(fIndex),
                                                      TControlBarOptions::FromBits(kDefaultControlBarOptions));
  auto* formLayout = new QVBoxLayout(this);
  formLayout->setContentsMargins(0, 0, 0, 0);
  formLayout->setSpacing(0);
  pnlControlBar = new QWidget(this);
  pnlControlBar->setObjectName(QStringLiteral("pnlControlBar"));
  pnlControlBar->setFixedHeight(kControlBarHeight);
  pnlMain = new QWidget(this);
  pnlMain->setObjectName(QStringLiteral("pnlMain"));
  auto* mainLayout = new QVBoxLayout(pnlMain);
  mainLayout->setContentsMargins(0, 0, 0, 0);
  mainLayout->setSpacing(0);
  // The layout stacks widgets in the order they are added, so the same bar is added either before
  // or after the main panel. The stretch of 1 gives the main panel the height that the bar's fixed
  // 36 pixels leave.
  const bool bottom = fControlBarOptions.Contains(cboBottom);
  if (!bottom) formLayout->addWidget(pnlControlBar);
  formLayout->addWidget(pnlMain, 1);
  if (bottom) formLayout->addWidget(pnlControlBar);

  // Both bars come before the view and LoadSkins: the view's options callback updates the control
  // bar, and LoadSkins reaches into the skins of both.
  CreateControlBar();
  CreateEditBar();
  fTreeView = new TPlaybackTreeView(pnlMain, fPlaybackControl, Instance());
  mainLayout->addWidget(fTreeView, 1);
  // The view changes its selection while it synchronises with the playback control under the
  // control's lock. What the edit bar does then may wait for that lock (the waveform lets go of its
  // peak analyser, which joins a worker reading the item), so it runs once the view is done.
  const auto queueSelectionChanged = [this] {
    // The flag folds a burst of signals into one run: selectionChanged and currentChanged raised
    // by one click queue a single call. It is cleared before SelectionChanged, so a change made
    // inside that call queues a new run instead of being lost.
    if (std::exchange(fSelectionChangeQueued, true)) return;
    QMetaObject::invokeMethod(this, [this] {
      fSelectionChangeQueued = false;
      SelectionChanged();
    }, Qt::QueuedConnection);
  };
  connect(fTreeView->selectionModel(), &QItemSelectionModel::selectionChanged, this, queueSelectionChanged);
  connect(fTreeView->selectionModel(), &QItemSelectionModel::currentChanged, this, queueSelectionChanged);
  fTreeView->OnOptionsChange = [this] { UpdateControlBar(); };
  LoadSkins();

  timTimer = new QTimer(this);
  timTimer->setInterval(kTimerInterval);
  connect(timTimer, &QTimer::timeout, this, [this] { TimerTick(); });
  timTimer->start();
  // Messages lead to updates of both bars, so observing starts only once they are built; the calls
  // below fill in the first state.
  MessageQueue().BeginObserve(fPlaybackControl.Get());
  UpdateControlBar();
  UpdateEndTimeButton();
  // The next event's time shows from the start, not only from the timer's first tick.
  UpdateEventButton();
  UpdateMoveAndEditBar();
}

TPlaybackForm::~TPlaybackForm() {
  // The timer is a child object that the base class deletes later, so it is stopped here first.
  // The reference to the control lasts until this body ends, which EndObserve relies on.
  timTimer->stop();
  MessageQueue().EndObserve(fPlaybackControl.Get());
}

void TPlaybackForm::CreateControlBar() {
  pnlControlBar->setContentsMargins(0, 0, 0, 0);
  // The controller must exist before the next line, which uses the panel's layout: nothing else
  // here gives the panel one.
  fControlBar = std::make_unique<TALButtonToolbarController<TControlBarButton2>>(*pnlControlBar);
  pnlControlBar->layout()->setContentsMargins(1, 3, 1, 3);
  fControlBar->OnButtonClick = [this](TALButtonToolbarController<TControlBarButton2>&, TControlBarButton2 iButton,
                                      Qt::KeyboardModifiers iShiftState) {
    ControlBarButtonClick(iButton, iShiftState);
  };
  // The automation buttons' colours: red while automation runs, green for the operator's hand.
  constexpr TColor red = 3951847;
  // Colours hold blue in the high byte and red in the low one: 7457838 is 0x71CC2E, so red 0x2E,
  // green 0xCC and blue 0x71.
  constexpr TColor green = 7457838;
  constexpr TColor yellow = 1033457;
  fControlBar->GetSkin(cbbAssistAuto).SetColor(bsActive, red);
  fControlBar->GetSkin(cbbAssistAuto).SetColor(bsInactive, green);
  fControlBar->GetSkin(cbbAuto).SetColor(bsActive, red);
  fControlBar->GetSkin(cbbAssist).SetColor(bsActive, green);
  fControlBar->GetSkin(cbbEvent).SetColor(bsInactive, yellow);
  // These four follow the configured options and not the playback state, so UpdateControlBar
  // leaves their visibility alone.
  fControlBar->SetVisible(cbbEvent, fControlBarOptions.Contains(cboShowEvents));
  fControlBar->SetVisible(cbbEndTime, fControlBarOptions.Contains(cboShowDuration));
  fControlBar->SetVisible(cbbMoveUp, fControlBarOptions.Contains(cboUpDownButtons));
  fControlBar->SetVisible(cbbMoveDown, fControlBarOptions.Contains(cboUpDownButtons));
  pnlControlBar->setVisible(fControlBarOptions.Contains(cboVisible));
}

void TPlaybackForm::LoadSkins() {
  IConfiguration& config = *Instance()->GetConfig();
  const QStringList sections{QStringLiteral("PlaylistToolbar%1").arg(fIndex), QStringLiteral("PlaylistToolbar")};
  fControlBar->LoadSkin(config, sections);
  static const char* const kEditBarKeys[] = {"EditTiming", "EditHourlyFixTime", "EditMoveUp", "EditMoveDown"};
  // Each skin is loaded twice, first with the key the edit bar's buttons share and then with its
  // own, "EditTimingButton" for index 0. kEditBarKeys must keep the order of fEditBarButtonSkin
  // and have a name for each of its entries, since that array sets the loop's end.
  for (int i = 0; i < int(fEditBarButtonSkin.size()); ++i) {
    fEditBarButtonSkin[i]->LoadSkin(config, SkinCategory(), sections, QStringLiteral("Button"));
    fEditBarButtonSkin[i]->LoadSkin(config, SkinCategory(), sections,
                                    QString::fromLatin1(kEditBarKeys[i]) + QStringLiteral("Button"));
  }
  // The buttons take their skins when the window's set-up ends (UpdateMoveAndEditBar).
}

// Reads the whole state from the control and keeps none of it, so the timer, the messages and the
// view's callback can call it in any order.
void TPlaybackForm::UpdateControlBar() {
  const bool automation = fPlaybackControl->GetAutomation();
  const bool playing = fPlaybackControl->GetAutomationPlaying();
  const TPlaybackControlOptions options = fPlaybackControl->GetOptions();
  const bool allowed = options.Contains(plcoAllowAutomation);
  const bool separate = fControlBarOptions.Contains(cboSeparateAutomationButtons);
  TALButtonToolbarController<TControlBarButton2>& bar = *fControlBar;
  // Without plcoAllowAutomation none of these three buttons shows; with it, either the combined
  // button or the separate pair does, never both.
  bar.SetVisible(cbbAssistAuto, allowed && !separate);
  bar.SetVisible(cbbAssist, allowed && separate);
  bar.SetVisible(cbbAuto, allowed && separate);
  bar.SetVisible(cbbStop, automation);
  bar.SetVisible(cbbPlay, automation);
  bar.SetVisible(cbbNext, automation || fControlBarOptions.Contains(cboAssistNextButton));
  bar.GetButton(cbbAssistAuto).setText(automation ? QStringLiteral("AUTO") : QStringLiteral("ASSIST"));
  bar.SetActive(cbbAssist, !automation);
  bar.SetActive(cbbAssistAuto, automation);
  // AUTO flashes while automation plays: on for 500 ms, off for 500 ms.
  const bool flashOff = fControlBarOptions.Contains(cboAutomationFlash) && playing && (Clock().Ticks() / 500) % 2 != 0;
  // At 1200 ticks the quotient is 2 and AUTO is lit, at 1700 it is 3 and AUTO goes dark. When
  // nothing plays or flashing is switched off, it stays lit for as long as automation is on.
  bar.SetActive(cbbAuto, automation && !flashOff);
  bar.SetActive(cbbStop, !playing);
  bar.SetActive(cbbPlay, playing);
  bar.SetActive(cbbAutoFloat, options.Contains(plcoAutoFloat));
  bar.SetActive(cbbEditBar, EditBarVisible());
}

// fDurationButtonType chooses one of three views. The total view covers the whole list: 12 items
// of 3725 seconds together give "12 / 01:02:05". The other two count the remaining items and show
// either the clock time of the end or the time left.
void TPlaybackForm::UpdateEndTimeButton() {
  QString caption;
  QString hint;
  if (fDurationButtonType == dbtTotalTime) {
    const int count = fPlaybackControl->GetCount();
    const QString duration = FormatDuration(QStringLiteral("hh:nn:ss"), false, fPlaybackControl->GetEffectiveDuration());
    caption = FormatText(QStringLiteral("%d / %s"), {count, duration});
    hint = FormatText(Translate("%d items, total duration %s"), {count, duration});
  } else {
    const int remaining = fPlaybackControl->GetRemainingCount();
    const TDateTime end = fPlaybackControl->GetEndTime();
    // -1 for a broken time line; a time line that no day anchors (0 and before) has no end either.
    const bool known = end > 0;
    QString shown = QStringLiteral("--:--:--");
    if (known && fDurationButtonType == dbtEndTime) {
      shown = FormatDateTimeEx(QStringLiteral("tt"), end);
    } else if (known) {
      // Dates count in days, so the difference is scaled to seconds: 0.25 days become 21600 and
      // show as 06:00:00.
      const TTimeValue left = (end - Instance()->FakeNow()) * kSecsPerDay;
      shown = FormatDuration(QStringLiteral("hh:nn:ss"), false, left);
    }
    caption = FormatText(QStringLiteral("%d / %s"), {remaining, shown});
    if (fDurationButtonType == dbtEndTime)
      hint = known ? FormatText(Translate("%d items remaining, playing until %s"), {remaining, shown})
                   : FormatText(Translate("%d items remaining, end of playback unknown"), {remaining});
    else
      hint = known ? FormatText(Translate("%d items remaining, remaining duration %s"), {remaining, shown})
                   : FormatText(Translate("%d items remaining, remaining duration unknown"), {remaining});
  }
  TALGraphicButton& button = fControlBar->GetButton(cbbEndTime);
  button.setText(caption);
  button.setToolTip(hint);
  button.update();
}

void TPlaybackForm::TimerTick() {
  UpdateControlBar();
  UpdateEndTimeButton();
  UpdateEventButton();
}

void TPlaybackForm::UpdateEventButton() {
  // A negative value means there is no time to show, and the button gets dashes.
  const TDateTime next = fPOInstance->GetEventList()->GetNextExecution();
  fControlBar->GetButton(cbbEvent).setText(
      next < 0 ? QStringLiteral("E  --:--:--") : QStringLiteral("E  ") + FormatDateTimeEx(QStringLiteral("tt"), next));
}

void TPlaybackForm::ControlBarButtonClick(TControlBarButton2 iButton, Qt::KeyboardModifiers iShiftState) {
  switch (iButton) {
    case cbbAssistAuto:
      fPlaybackControl->SetAutomation(!fPlaybackControl->GetAutomation());
      break;
    case cbbAssist:
      fPlaybackControl->SetAutomation(false);
      break;
    case cbbAuto:
      fPlaybackControl->SetAutomation(true);
      break;
    case cbbStop:
      fPlaybackControl->AutomationStop();
      break;
    case cbbPlay:
      fPlaybackControl->AutomationPlay();
      break;
    case cbbNext:
      NextClick(iShiftState);
      break;
    case cbbEvent:
      ShowEventScheduler();
      break;
    case cbbEndTime:
      // Steps through the three views and wraps round: 0, 1, 2, then 0 again. The caption is
      // refreshed at once instead of waiting for the timer.
      fDurationButtonType = static_cast<TDurationButtonType>((fDurationButtonType + 1) % 3);
      UpdateEndTimeButton();
      break;
    case cbbAutoFloat: {
      // A local copy is changed and written back whole, so the other options keep their values;
      // nothing takes effect before SetOptions.
      TPlaybackControlOptions options = fPlaybackControl->GetOptions();
      if (options.Contains(plcoAutoFloat))
        options.Exclude(plcoAutoFloat);
      else
        options.Include(plcoAutoFloat);
      fPlaybackControl->SetOptions(options);
      break;
    }
    case cbbEditBar:
      ToggleEditBar();
      break;
    case cbbMoveUp:
    case cbbMoveDown:
      // Up is -1 and down is 1; the view is forced to update only when MoveItem returns true.
      if (MoveItem(iButton == cbbMoveUp ? -1 : 1)) fTreeView->ForceUpdate();
      break;
  }
}

// In automation the step runs directly, and Shift turns it into a forced one. In assist mode
// AssistNext runs and Shift makes no difference, unless cboAssistNextButtonAutomation asks for an
// automation step.
void TPlaybackForm::NextClick(Qt::KeyboardModifiers iShiftState) {
  const auto step = [&] {
    if (iShiftState.testFlag(Qt::ShiftModifier))
      fPlaybackControl->AutomationForceNext();
    else
      fPlaybackControl->AutomationNext();
  };
  if (fPlaybackControl->GetAutomation()) return step();
  if (!fControlBarOptions.Contains(cboAssistNextButtonAutomation)) return fPlaybackControl->AssistNext();
  // One automation step from assist mode; assist mode comes back whatever the step does.
  fPlaybackControl->SetAutomation(true);
  // An error from the step still reaches the caller, but only after automation is off again.
  try {
    step();
  } catch (...) {
    fPlaybackControl->SetAutomation(false);
    throw;
  }
  fPlaybackControl->SetAutomation(false);
}

void TPlaybackForm::ShowEventScheduler() {
  EditEventList(this, Instance());
}

void TPlaybackForm::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TBaseInstanceForm::DoProcessMessage(iMessage);
  const QString type = iMessage->GetMessageType();
  if (type == QLatin1String("PLAYLIST_CHANGE")) {
    UpdateControlBar();
    UpdateEndTimeButton();
    // Repaints the edit bar's buttons once, after their states are set.
    UpdateMoveAndEditBar();
  } else if ((type == QLatin1String("PLAYLIST_ITEMCHANGE") || type == QLatin1String("PLAYLIST_METADATACHANGE")) &&
             fEditItem && iMessage->GetDataCount() > 0 &&
             iMessage->GetData(0).toLongLong() == fEditItem->GetObjectID()) {
    // The first data value is the object ID of the changed item; the fields are reloaded only when
    // it is the item in the edit bar, so changes to other items leave them alone.
    LoadEditFields();
    RepaintEditBarButtons();
  }
}
