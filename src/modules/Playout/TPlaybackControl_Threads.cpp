// The update and prebuffer threads of a playback control, its jumps and its answers to the
// playlist's timing pass.
#include "modules/Playout/TPlaybackControl.h"

#include "modules/Playout/ISourceControl.h"
#include "modules/Playout/OnAirSourceControls.h"
#include "modules/Playout/TPlaybackControlItemMetadata.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/IInterface.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/TClock.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Base/TSimpleThread.h"
#include "Classes/Base/Translate.h"
#include "Classes/Devices/IAudioDeviceConfig.h"
#include "Classes/Formats/PlayingStates.h"
#include "Classes/Objects/TReadGuard.h"
#include "Classes/Objects/TUpdateGuard.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>

namespace {

constexpr std::uint32_t kUpdateCycle = 100;
// Passes of the update thread between two recomputations of the times while the clock matters.
constexpr int kPassesPerRecomputation = 10;
// The shortest sleep before a fixed time: a clock that does not move (the tests' own) is not looked
// at more often.
constexpr std::uint32_t kMinimumFixedTimeWait = 5;

}  // namespace

// The timing hooks.

TBacktimingOptions TPlaybackControl::GetBacktimingOptions() {
  TBacktimingOptions options;
  if (fOptions.Contains(plcoFixedTimeWaitHard)) options += TBacktimingOptions{btoWaitHard};
  if (fOptions.Contains(plcoFixedTimeWaitSoft)) options += TBacktimingOptions{btoWaitSoft};
  if (fOptions.Contains(plcoLiveBacktiming) || fAutomation) options += TBacktimingOptions{btoLiveRemaining};
  return options;
}

TDateTime TPlaybackControl::GetTimingBaseTime() {
  return fAutomation || fOptions.Contains(plcoLiveBacktiming) ? Instance()->FakeNow() : 0;
}

bool TPlaybackControl::IsExcludedFromTiming(const Ref<IPlaylistItem>& iItem) {
  return fAutomation && iItem->GetOptions().Contains(pioSkipInAutomation);
}

void TPlaybackControl::TimingPassStarting() {
  fPassPlayers.clear();
  for (int p = 0; p < PlayerCount(); ++p) {
    IPlaylistPlayerControl& control = Player(p).Control();
    if (Ref<IPlaylistItem> item = control.GetItem()) {
      const TPlayerState state = control.GetState();
      const void* identity = ObjectIdentity(item.Get());
      fPassPlayers.push_back({std::move(item), identity, p, IsPlayingOrFading(state)});
    }
  }
}

void TPlaybackControl::TimingPassEnded() {
  fPassPlayers.clear();
}

TTimingPlaybackInfo TPlaybackControl::GetPlaybackInfo(int iIndex) {
  TTimingPlaybackInfo info;
  if (fPassPlayers.empty()) return info;
  const void* item = ObjectIdentity(Entries()[std::size_t(iIndex)].Item.Get());
  for (const TPassPlayer& player : fPassPlayers) {
    if (player.Identity != item) continue;
    if (!player.OnAir) return info;
    const Ref<ISourceControl> source = Player(player.Index).Control().GetOnAirSourceControl();
    if (!source) return info;
    info.Playing = true;
    info.Position = source->IsCueable() ? source->GetPosition() : 0;
    info.StartPosition = source->GetStartPosition();
    info.StartTime = source->GetStartTime();
    return info;
  }
  return info;
}

// Jumps.

void TPlaybackControl::DoAutomationJump(const Ref<IPlaylistItem>& iItem, bool iSoft) {
  TUpdateGuard guard(*this);
  if (!fAutomation) return;
  const int target = IndexOf(iItem);
  if (target < 0) throw Exception(Translate("AutomationJump: Invalid item"));
  {
    TUpdateGuard skipping(*this);
    for (int i = 0; i < target; ++i) {
      if (StateAt(i) != pisNormal) continue;
      bool allowed = true;
      CanDelete(ItemAt(i), DoGetPlaylistItemMetadata(i), i, false, allowed);
      if (allowed) SetStateAt(i, pisSkipped);
    }
  }
  if (!iSoft) AutomationNext();
}

// The update thread.

void TPlaybackControl::UpdateThreadProc() {
  TSimpleThread& thread = *TSimpleThread::Current();
  fTimeCorrection = Instance()->GetTimeCorrection();
  // The thread sleeps until its next recomputation or the next fixed time is due, not a cycle at
  // a time (ten wake-ups a second in automation, most of a playing station's cost beside its
  // decoding); a check counts the cycles that passed while it slept.
  auto counted = std::chrono::steady_clock::now();
  while (!thread.Terminated() && !IsDeleting()) {
    // Rounded: a wake-up a hair before its time still counts the cycles it slept for.
    const auto cycles = (std::chrono::steady_clock::now() - counted + std::chrono::milliseconds(kUpdateCycle / 2)) /
                        std::chrono::milliseconds(kUpdateCycle);
    counted += cycles * std::chrono::milliseconds(kUpdateCycle);
    std::uint32_t wait = kUpdateCycle;
    try {
      wait = UpdateCheck(static_cast<int>(std::min<decltype(cycles)>(cycles, kPassesPerRecomputation)));
    } catch (const Exception& error) {
      // The pass that ended the check failed (no player for the next item): reported, and the
      // next check tries again.
      Log(lcError, error.Message());
    }
    if (fUpdateCycleNeeded.load()) {
      thread.WaitForEvent(std::min(wait, MillisecondsToFixedTime()));
    } else {
      thread.WaitForEvent(kInfinite);
      // Woken because the passes are needed again: the first check counts one cycle.
      counted = std::chrono::steady_clock::now() - std::chrono::milliseconds(kUpdateCycle);
    }
  }
}

void TPlaybackControl::CheckNow() {
  UpdateCheck(1);
}

std::uint32_t TPlaybackControl::UpdateCheck(int iCycles) {
  // Routine work may wait for the next cycle when a view or a command holds the lock; a due hard
  // fixed time may not, so then the check waits for the lock, bounded so that the thread is never
  // lost to a lock that is not given back, and says so in the log once per fixed time.
  std::optional<TUpdateGuard> guard(std::in_place, *this, kUpdateCycle);
  if (!guard->Owns()) {
    if (!FixedTimeDueUnlocked()) return kUpdateCycle;
    const std::uint32_t wait = fFixedTimeLockWait.load();
    guard.emplace(*this, wait);
    if (!guard->Owns()) {
      const TDateTime due = fPublishedNextFixedTime.load(std::memory_order_acquire);
      if (fFixedTimeReportedLate.exchange(due) != due)
        Log(lcWarning, FormatText(Translate("Playlist %d: a fixed time is due, but the playlist stayed locked for %d ms; "
                                            "the next check tries again"),
                                  {fIndex + 1, static_cast<int>(wait)}));
      return kUpdateCycle;
    }
  }
  if (IsDeleting()) return kUpdateCycle;
  const TDateTime correction = Instance()->GetTimeCorrection();
  if (correction != fTimeCorrection) {
    fTimeCorrection = correction;
    Invalidate();
  } else if (fAutomation && fOptions.Contains(plcoHandleFixedTime) && fNextFixedTimeItem &&
             Instance()->FakeNow() >= fNextFixedTime) {
    try {
      DoAutomationJump(fNextFixedTimeItem, false);
      Invalidate();
    } catch (const Exception&) {
      // The jump is tried again at the next check.
      return kUpdateCycle;
    }
  }
  if (fAutomation || fOptions.Contains(plcoLiveBacktiming)) {
    fPassCounter += iCycles;
    if (fPassCounter >= kPassesPerRecomputation) {
      fPassCounter = 0;
      Invalidate();
    }
  }
  return static_cast<std::uint32_t>(kPassesPerRecomputation - fPassCounter) * kUpdateCycle;
}

std::uint32_t TPlaybackControl::MillisecondsToFixedTime() {
  const TDateTime due = fPublishedNextFixedTime.load(std::memory_order_acquire);
  if (!fHandlesFixedTime.load() || due < 0) return kInfinite;
  const double milliseconds = (due - Instance()->FakeNow()) * double(kMSecsPerDay);
  // A due one is tried again at the old cycle.
  if (milliseconds <= 0) return kUpdateCycle;
  return static_cast<std::uint32_t>(std::clamp(std::ceil(milliseconds), double(kMinimumFixedTimeWait),
                                               double(kPassesPerRecomputation * kUpdateCycle)));
}

void TPlaybackControl::NextFixedTimeChanged() {
  // The update thread may sleep past the new time: it computes its wait anew.
  if (fHandlesFixedTime.load() && fUpdateThread && !IsDeleting()) fUpdateThread->SignalEvent();
}

bool TPlaybackControl::FixedTimeDueUnlocked() {
  const TDateTime due = fPublishedNextFixedTime.load(std::memory_order_acquire);
  return fHandlesFixedTime.load() && due >= 0 && Instance()->FakeNow() >= due;
}

void TPlaybackControl::PublishFixedTimeHandling() {
  fHandlesFixedTime.store(fAutomation && fOptions.Contains(plcoHandleFixedTime));
  // Without automation or live backtiming the times do not move with the clock (the timing's base
  // time is 0) and no fixed time is handled: the passes would only read the clock. The time
  // correction is compared again at the first pass once they are needed.
  const bool needed = fAutomation || fOptions.Contains(plcoLiveBacktiming);
  if (!fUpdateCycleNeeded.exchange(needed) && needed && fUpdateThread) fUpdateThread->SignalEvent();
}

// The prebuffer thread.

void TPlaybackControl::PrebufferThreadProc() {
  TSimpleThread& thread = *TSimpleThread::Current();
  // What it would build changes only in the control's passes, which wake it: no time-out.
  while (!thread.Terminated() && !IsDeleting()) {
    if (!PrebufferOne()) thread.WaitForEvent(kInfinite);
  }
}

void TPlaybackControl::PrebufferNow() {
  while (PrebufferOne()) {
  }
}

Ref<IPlaylistItem> TPlaybackControl::NextToPrebuffer() {
  TReadGuard guard(*this);
  if (fPrebufferCount <= 0 || IsDeleting()) return nullptr;
  int count = 0;
  for (int i = 0; i < GetCount(); ++i) {
    TPlaybackControlItemMetadata& metadata = MetadataAt(i);
    if (IsHistory(i)) {
      if (metadata.GetSourceControl()) metadata.SetSourceControl(nullptr);
      continue;
    }
    const Ref<IPlaylistItem> item = ItemAt(i);
    const TPlaylistItemStatusFlags flags = metadata.GetStatusFlags();
    if (item->GetOptions().Contains(pioNoPrebuffering) || flags.Contains(pisfOverflow) ||
        !item->IsPlayable() || GetPlayerOfItem(item) >= 0)
      continue;
    // An entry that could not be prebuffered holds its place among those prebuffered ahead: a
    // list of missing files was tried to its end, each entry with three timing passes of the
    // whole list under its lock (100,000 entries held the window for a minute).
    if (flags.Contains(pisfPrebufferError)) {
      if (++count >= fPrebufferCount) return nullptr;
      continue;
    }
    const Ref<ISourceControl> control = metadata.GetSourceControl();
    if (!control) return item;
    if (control->GetState() == scsStopped && ++count >= fPrebufferCount) return nullptr;
  }
  return nullptr;
}

bool TPlaybackControl::PrebufferOne() {
  const std::lock_guard prebuffering(fPrebufferMutex);
  const Ref<IPlaylistItem> chosen = NextToPrebuffer();
  if (!chosen) return false;

  const auto setPrebuffering = [this, &chosen](bool iOn) {
    TUpdateGuard guard(*this);
    const int index = IndexOf(chosen);
    if (index < 0) return;
    TPlaybackControlItemMetadata& metadata = MetadataAt(index);
    const TPlaylistItemStatusFlags flags = metadata.GetStatusFlags();
    metadata.SetStatusFlags(iOn ? flags + TPlaylistItemStatusFlags{pisfPrebuffering}
                                : flags - TPlaylistItemStatusFlags{pisfPrebuffering});
  };
  setPrebuffering(true);
  const QString hash = chosen->GetHash(0);
  Ref<ISourceControl> built;
  QString error;
  try {
    built = BuildPrebufferSourceControl(chosen);
  } catch (const Exception& exception) {
    error = exception.Message();
  } catch (...) {
  }
  if (!built && error.isEmpty()) error = Translate("Unknown error");
  setPrebuffering(false);
  // PrebufferNow runs on a thread of the caller's, not a TSimpleThread.
  const TSimpleThread* thread = TSimpleThread::Current();
  if (IsDeleting() || (thread && thread->Terminated())) return false;

  TUpdateGuard guard(*this);
  const int index = IndexOf(chosen);
  if (index < 0 || IsHistory(index) || MetadataAt(index).GetSourceControl() || chosen->GetHash(0) != hash)
    return true;
  TPlaybackControlItemMetadata& metadata = MetadataAt(index);
  if (!built) {
    Log(lcWarning, FormatText(Translate("Error prebuffering item \"%s\": %s"), {chosen->GetTitle(), error}));
    metadata.SetStatusFlags(metadata.GetStatusFlags() + TPlaylistItemStatusFlags{pisfPrebufferError});
    return true;
  }
  {
    TUpdateGuard metadataGuard(metadata);
    metadata.SetSourceControl(built);
    metadata.SetStatusFlags(metadata.GetStatusFlags() - TPlaylistItemStatusFlags{pisfError, pisfPrebufferError});
  }
  ItemChanged(32, chosen->GetObjectID());
  return true;
}

Ref<ISourceControl> TPlaybackControl::BuildPrebufferSourceControl(const Ref<IPlaylistItem>& iItem) {
  int player;
  {
    TReadGuard guard(*this);
    player = fAutomation && fAutomationPlayer >= 0 ? fAutomationPlayer : 0;
  }
  return CreateOnAirSourceControl(Instance(), iItem, PlayerDevices(player));
}
