// The owner's operations of a player: open (with the build thread), inherit, close, start, stop,
// pause, reset, fade out and PFL.
#include "modules/Playout/TPlayerControl.h"

#include "modules/Playout/TOnAirSourceControl.h"
#include "modules/Playout/TPFLSourceControl.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/IPlaylistItemMetadata.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TAsyncThread.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/PlayingStates.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TBaseMessage.h"
#include "Classes/Objects/TMessageActivity.h"
#include "Classes/Objects/TMessageQueue.h"
#include "Classes/Objects/TStandaloneDispatcherScope.h"

#include <utility>

// One asynchronous open: what the build thread builds, and what it produced. The player keeps the
// request it waits for; a report that answers another request is dropped.
struct TPlayerControl::TBuild {
  std::uint64_t Serial = 0;
  Ref<IInstanceData> Instance;
  // Copied into the request so that the build thread can report without touching the player, which
  // may be gone by then.
  Ref<IMessageDispatcher> Dispatcher;
  TMessageHandle Handle = 0;
  Ref<IPlaylistItem> Item;
  TPlaybackDeviceArray Devices;
  // Written by the build thread before it reports; read by the player after the report.
  Ref<ISourceControl> SourceControl;
  bool Success = false;
  QString Error;
};

QString TPlayerControl::ErrorText(const std::exception& iError) {
  if (const auto* error = dynamic_cast<const Exception*>(&iError)) return error->Message();
  return QString::fromUtf8(iError.what());
}

void TPlayerControl::RunBuild(std::function<void()> iBuild, const QString& iThreadName) {
  TAsyncThread::Run(std::move(iBuild), iThreadName);
}

void TPlayerControl::RunBuildRequest(const std::shared_ptr<TBuild>& iBuild) {
  try {
    iBuild->SourceControl = MakeRef<TOnAirSourceControl>(iBuild->Instance, iBuild->Item, iBuild->Devices);
    iBuild->Success = true;
  } catch (const std::exception& error) {
    iBuild->Error = ErrorText(error);
  }
  iBuild->Item = nullptr;
  iBuild->Devices.clear();
  try {
    // The message carries only the serial number. The control waits in the shared request and is
    // released with it if the player no longer takes it.
    iBuild->Dispatcher->PostMessage(
        iBuild->Handle,
        MakeRef<TBaseMessage>(kPlayerControlBuildReady,
                              QVariantList{QVariant::fromValue<qulonglong>(iBuild->Serial)}, 0));
  } catch (const std::exception&) {
    // A player whose queue is gone no longer waits for the result.
  }
  // The build counted as work in flight since the open: the report is queued now.
  TMessageActivity::End();
}

void TPlayerControl::DoOpen(const Ref<IPlaylistItem>& iItem, const Ref<IPlaylistItemMetadata>& iMetadata,
                            bool iAsynchronous, const Ref<ISourceControl>& iPrebuffered) {
  TUpdateGuard guard(*this);
  // A player that is loading, loaded or playing ignores the open; DoClose has to come first.
  if (fPFL || (fState != psEmpty && fState != psError)) return;
  try {
    fItem = iItem;
    fMetadata = iMetadata;
    fItem->CheckMaxAge();
    if (iPrebuffered) {
      try {
        const Ref<IAudioSource> source = iPrebuffered->GetSource();
        // The inner try also covers DoInheritSourceControl, so a failure at any step of the reuse
        // falls through to a new build below.
        if (source->CanChangeDevices(fOnAirDevices)) {
          source->ChangeDevices(fOnAirDevices);
          // A control whose start is scheduled (and may have begun) keeps it: the player takes it
          // over with its next start.
          if (!iPrebuffered->IsStartScheduled()) iPrebuffered->Stop();
          DoInheritSourceControl(iPrebuffered);
          return;
        }
      } catch (const std::exception&) {
        // A prebuffered control that cannot move is replaced by a new build.
      }
    }
    if (iAsynchronous) {
      auto build = std::make_shared<TBuild>();
      // A new number for each request keeps a late report apart: after open, close and open again,
      // the player waits for number 2 and drops the report of number 1.
      build->Serial = ++fBuildCount;
      build->Instance = Instance();
      build->Dispatcher = DispatcherOf(Instance());
      build->Handle = GetMessageHandle();
      build->Item = iItem;
      build->Devices = fOnAirDevices;
      // The state and fBuild are set before the build starts, so even a very quick report finds
      // the request it answers.
      SetState(psLoading);
      fBuild = build;
      TMessageActivity::Begin();
      try {
        RunBuild([build] { RunBuildRequest(build); },
                 FormatText(QStringLiteral("PlayerControl BuildThread %s"), {iItem->GetSummary()}));
      } catch (...) {
        // When the build cannot be started, RunBuildRequest is not there to end the activity. The
        // outer handler then turns the exception into psError.
        TMessageActivity::End();
        fBuild = nullptr;
        throw;
      }
      return;
    }
    DoInheritSourceControl(MakeRef<TOnAirSourceControl>(Instance(), iItem, fOnAirDevices));
  } catch (const std::exception& error) {
    fErrorMessage = ErrorText(error);
    SetState(psError);
  }
}

void TPlayerControl::TakeBuildResult(const Ref<IBaseMessage>& iMessage) {
  if (!fBuild || iMessage->GetData(0).toULongLong() != fBuild->Serial) return;
  const std::shared_ptr<TBuild> build = std::exchange(fBuild, nullptr);
  const Ref<ISourceControl> control = std::exchange(build->SourceControl, nullptr);
  bool opened = false;
  if (build->Success) {
    try {
      DoInheritSourceControl(control);
      opened = true;
    } catch (const std::exception& error) {
      fErrorMessage = ErrorText(error);
    }
  } else {
    fErrorMessage = build->Error;
  }
  if (!opened) SetState(psError);
  // Read and cleared in one step, because ExecutePlayerCommand sets the flag anew. The waiting
  // start goes to the owner's handler rather than straight to DoStart; if the open failed, a
  // warning is logged instead.
  if (!std::exchange(fStartWhenLoaded, false)) return;
  if (opened) {
    ExecutePlayerCommand(pcStart);
  } else if (const Ref<ILogger> logger = Instance()->GetLogger()) {
    logger->SystemLog(
        lcWarning, FormatText(Translate("Cannot start player \"%s\": %s"), {fCaption, fErrorMessage}), false);
  }
}

void TPlayerControl::DoInheritSourceControl(const Ref<ISourceControl>& iSourceControl) {
  TUpdateGuard guard(*this);
  // Must come before fItem changes, or the queue would go on observing the old item.
  if (fItem && MessageQueue()) MessageQueue()->EndObserve(fItem.Get());
  fItem = iSourceControl->GetItem();
  fOnAirSourceControl = iSourceControl;
  ApplySettings();
  ObserveSourceControl(iSourceControl);
  MessageQueue()->BeginObserve(fItem.Get());
  SetState(psLoaded);
  AddChanged(kPlayerChangedSources);
}

void TPlayerControl::DoClose() {
  TUpdateGuard guard(*this);
  // A build that is still running is not stopped. Its report no longer finds a request to answer,
  // and the control it made goes with the request.
  fBuild = nullptr;
  fStartWhenLoaded = false;
  // Has to run before the state becomes psEmpty, in which DoSetPFL does nothing.
  DoSetPFL(false);
  ReleaseSourceControl(fOnAirSourceControl);
  ReleaseSourceControl(fPFLSourceControl);
  ReleaseItem();
  SetState(psEmpty);
  // With poResetLoop, looping lasts for one item: the close switches poLoopAudio off and leaves
  // poResetLoop on for the next item.
  if (fOptions.Contains(poResetLoop) && fOptions.Contains(poLoopAudio)) {
    fOptions.Exclude(poLoopAudio);
    AddChanged(kPlayerChangedSettings);
  }
  AddChanged(kPlayerChangedSources);
}

bool TPlayerControl::DoStart(const TAudioStartTarget& iAt) {
  TUpdateGuard guard(*this);
  if (fPFL && !fOptions.Contains(poIndependentPFL)) return false;
  // A stopped player is not started directly; DoReset has to bring it back to psLoaded first.
  if ((fState != psLoaded && fState != psPaused) || !fOnAirSourceControl) return false;
  fOnAirSourceControl->Play(iAt);
  // A start that is only scheduled changes no state and sends no start message; the later call
  // that takes the playback over does both.
  if (fOnAirSourceControl->IsStartScheduled()) return false;
  SetState(psPlaying);
  SendPlayerMessage(kPlayerControlStart, {ItemData()});
  return true;
}

bool TPlayerControl::DoPause() {
  TUpdateGuard guard(*this);
  if (!IsPlayingOrFading(fState) || !fOnAirSourceControl) return false;
  const double played = PlayedSeconds();
  fOnAirSourceControl->Pause();
  // A pause is reported as a stop, and the next DoStart reports a start again, so each stretch of
  // playback is announced separately. The played time is taken before the control pauses.
  SendPlayerMessage(kPlayerControlStop, {played, ItemData()});
  SetState(psPaused);
  return true;
}

void TPlayerControl::DoStop() {
  TUpdateGuard guard(*this);
  if ((!IsPlayingOrFading(fState) && fState != psEOF && fState != psPaused) || !fOnAirSourceControl) return;
  const double played = PlayedSeconds();
  fOnAirSourceControl->Stop();
  // A paused player already sent this message in DoPause, so it is sent here only from playing or
  // fading. SetState must come after this test, which needs the old state.
  if (IsPlayingOrFading(fState)) SendPlayerMessage(kPlayerControlStop, {played, ItemData()});
  SetState(psStopped);
}

void TPlayerControl::DoReset() {
  TUpdateGuard guard(*this);
  // A playing or fading player is left alone; psLoaded, psPaused, psStopped and psEOF all end in
  // psLoaded.
  if ((!IsResting(fState) && fState != psEOF) || !fOnAirSourceControl) return;
  fOnAirSourceControl->Stop();
  SetState(psLoaded);
}

void TPlayerControl::DoFadeOut() {
  TUpdateGuard guard(*this);
  if (fState != psPlaying || !fOnAirSourceControl) return;
  fOnAirSourceControl->FadeOut();
  fWasManualFade = true;
  SetState(psFading);
}

Ref<ISourceControl> TPlayerControl::GetPFLSourceControl() {
  TUpdateGuard guard(*this);
  if (fPFLSourceControl) return fPFLSourceControl;
  if (!fItem) throw Exception(Translate("No item"));
  try {
    // The on-air devices are taken only while the player is at rest or at the end of its item. The
    // choice is made once, when the control is built.
    const bool onAirDevices =
        fOptions.Contains(poPFLOutputPlayback) && (IsResting(fState) || fState == psEOF);
    const Ref<ISourceControl> control =
        MakeRef<TPFLSourceControl>(Instance(), fItem, onAirDevices ? fOnAirDevices : fPFLDevices);
    ObserveSourceControl(control);
    fPFLSourceControl = control;
    // A new control takes the player's volume, fade and loop at once, not at the next change.
    ApplySettings();
  } catch (const std::exception& error) {
    // A control that was stored before ApplySettings failed must not be returned by the next call.
    ReleaseSourceControl(fPFLSourceControl);
    throw Exception(FormatText(Translate("Error opening PFL source: %s"), {ErrorText(error)}));
  }
  return fPFLSourceControl;
}

void TPlayerControl::DoSetPFL(bool iValue) {
  TUpdateGuard guard(*this);
  if (iValue == fPFL || fState == psEmpty || fState == psError) return;
  // Fetched before anything changes, so an exception leaves fPFL and the remote controller as they
  // were.
  const Ref<ISourceControl> pfl = GetPFLSourceControl();
  const Ref<IRemoteController> remote = Instance()->GetRemoteController();
  if (iValue) {
    if (!fOptions.Contains(poIndependentPFL) && !IsResting(fState)) return;
    // Goes through the owner's handler and may change fState, which the next test reads again.
    ExecutePlayerCommand(pcReset);
    if (fOptions.Contains(poIndependentPFLEndMon) && !IsResting(fState))
      pfl->EndMon(-1);
    else
      pfl->Play();
    // Set only after the control was told to play: an exception above leaves PFL off, and BeginPFL
    // stays paired with the EndPFL below.
    fPFL = true;
    if (remote) remote->BeginPFL();
    SendPlayerMessage(kPlayerControlPFLOn);
  } else {
    pfl->Stop();
    const Ref<IAudioSource> source = pfl->GetSource();
    if (source->GetCapabilities().Contains(ascCueMode)) source->CueModeOff();
    // The control's devices were chosen when it was built; releasing it lets the next PFL choose
    // again by the state of that moment.
    if (fOptions.Contains(poPFLOutputPlayback)) ReleaseSourceControl(fPFLSourceControl);
    fPFL = false;
    if (remote) remote->EndPFL();
    SendPlayerMessage(kPlayerControlPFLOff);
  }
  AddChanged(kPlayerChangedState | kPlayerChangedSources);
}
