// Starts of a playback control scheduled on a frame of the device's mixer. A pass reacts to a
// Start Next marker or a fixed time only after the mixer has mixed past it (the marker reaches
// the pass as messages, the time as a delayed message), so a start made there comes late by up to
// a block of the output. Scheduled ahead, the audio begins on the exact frame, and the pass that
// then starts the item takes the playback over where it is.
#include "modules/Playout/TPlaybackControl.h"

#include "modules/Playout/ISourceControl.h"
#include "modules/Playout/TPlaybackControlItemMetadata.h"
#include "Playlist/IAudioSource.h"

void TPlaybackControl::ScheduleFixedStartAudio(int iPlayer, TDateTime iMoment) {
  const Ref<ISourceControl> control = Player(iPlayer).Control().GetOnAirSourceControl();
  if (!control || (fScheduledStart.Control == control && !fScheduledStart.Leader)) return;
  CancelScheduledStart();
  const TAudioStartTarget target{iMoment, {}};
  if (!control->CanPlayAt(target)) return;
  Player(iPlayer).DoStart(target);
  if (control->IsStartScheduled()) fScheduledStart = {control, {}};
}

void TPlaybackControl::UpdateScheduledStart() {
  // Taken over by the pass that started the item, or cancelled by its owner.
  if (fScheduledStart.Control && !fScheduledStart.Control->IsStartScheduled()) fScheduledStart = {};
  if (fScheduledStart.Control && !fScheduledStart.Leader) {
    // A fixed start stays while its time is pending in running automation.
    if (fAutomation && fAutomationPlaying && fFixedStartItem &&
        fFixedStartItem == fScheduledStart.Control->GetItem())
      return;
    CancelScheduledStart();
  }
  int player = -1;
  Ref<ISourceControl> control;
  Ref<IAudioSource> leader;
  FindSegue(player, control, leader);
  if (fScheduledStart.Control && (fScheduledStart.Control != control || fScheduledStart.Leader != leader))
    CancelScheduledStart();
  if (!control || fScheduledStart.Control) return;
  const TAudioStartTarget target{0, leader};
  if (!control->CanPlayAt(target)) return;
  if (player >= 0)
    Player(player).DoStart(target);
  else
    control->Play(target);
  if (control->IsStartScheduled()) fScheduledStart = {control, leader};
}

bool TPlaybackControl::FindSegue(int& oPlayer, Ref<ISourceControl>& oControl, Ref<IAudioSource>& oLeader) {
  if (!fAutomation || !fAutomationPlaying || IsDeleting()) return false;
  // One player plays before its Start Next; StartNextStep starts the next item when it passes it.
  int running = -1;
  bool automationPlayers = false;
  for (int p = 0; p < PlayerCount(); ++p) {
    IPlaylistPlayerControl& control = Player(p).Control();
    const TPlayerState state = control.GetState();
    if (control.GetOptions().Contains(poUseInAutomation)) automationPlayers = true;
    if (state == psLoading) return false;
    if (!control.IsActive()) continue;
    if (state != psPlaying || running >= 0) return false;
    running = p;
  }
  if (running < 0 || !automationPlayers) return false;
  const Ref<ISourceControl> runningControl = Player(running).Control().GetOnAirSourceControl();
  if (!runningControl || runningControl->IsAfterStartNext()) return false;

  // Only an item that that pass starts as it is: not skipped, consumed, waited for or played
  // without a player.
  const int next = NextStartIndex();
  if (next < 0) return false;
  const Ref<IPlaylistItem> item = ItemAt(next);
  const TPlaylistItemStatusFlags flags = MetadataAt(next).GetStatusFlags();
  const TPlaylistItemOptions options = item->GetOptions();
  if (flags.Contains(pisfOverflow) ||
      (flags.Contains(pisfFixedStart) && flags.Contains(pisfFixedStartWait)) ||
      options.Contains(pioSkipInAutomation) || options.Contains(pioNoOverlap) || !item->IsPlayable() ||
      item->GetPadding() > 0)
    return false;
  const int holder = GetPlayerOfItem(item);
  if (holder >= 0) {
    if (PlayerState(holder) != psLoaded) return false;
    oPlayer = holder;
    oControl = Player(holder).Control().GetOnAirSourceControl();
  } else {
    // The automation's one player opens the item with its prebuffered control at the start.
    if (fAutomationPlayer != running) return false;
    oControl = MetadataAt(next).GetSourceControl();
  }
  oLeader = runningControl->GetSource();
  return oControl != nullptr;
}

void TPlaybackControl::CancelScheduledStart() {
  const Ref<ISourceControl> control = std::exchange(fScheduledStart.Control, nullptr);
  fScheduledStart.Leader = nullptr;
  if (control && control->IsStartScheduled()) control->Stop();
}
