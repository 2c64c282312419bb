// Starts of a playback control scheduled on a frame of the device's mixer. A pass reacts to a
// Start Next marker, an item's end or a fixed time only after the mixer has mixed past it (the
// marker and the end reach the pass as messages, the time as a delayed message), so a start made
// there comes late by up to a block of the output. Scheduled ahead, the audio begins on the exact
// frame, and the pass that then starts the item takes the playback over where it is.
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
  TAudioStartTarget target;
  FindSegue(player, control, target);
  if (fScheduledStart.Control &&
      (fScheduledStart.Control != control || fScheduledStart.Leader != target.Leader ||
       fScheduledStart.LeaderPoint != target.LeaderPoint))
    CancelScheduledStart();
  if (!control || fScheduledStart.Control) return;
  if (!control->CanPlayAt(target)) return;
  if (player >= 0)
    Player(player).DoStart(target);
  else
    control->Play(target);
  if (control->IsStartScheduled()) fScheduledStart = {control, target.Leader, target.LeaderPoint};
}

bool TPlaybackControl::FindSegue(int& oPlayer, Ref<ISourceControl>& oControl, TAudioStartTarget& oTarget) {
  if (!fAutomation || !fAutomationPlaying || IsDeleting() || !HasAutomationPlayer()) return false;
  // One player plays before its Start Next; StartNextStep starts the next item when it passes it.
  int running = -1;
  for (int p = 0; p < PlayerCount(); ++p) {
    IPlaylistPlayerControl& control = Player(p).Control();
    const TPlayerState state = control.GetState();
    if (state == psLoading) return false;
    if (!control.IsActive()) continue;
    if (state != psPlaying || running >= 0) return false;
    running = p;
  }
  if (running < 0) return false;
  const Ref<ISourceControl> runningControl = Player(running).Control().GetOnAirSourceControl();
  if (!runningControl || runningControl->IsAfterStartNext()) return false;
  // The pass starts the next item at the running one's Start Next, else when it has ended: at its
  // Cue Out or the end of its audio, or at the end of the fade that its Fade Out begins, which
  // starts with the pass that reacts to the marker and so has no frame to schedule on.
  // An item without a time line (an infinite silence or stream) reaches neither: it is followed
  // only when the next start is forced.
  const Ref<IPlaylistItem> runningItem = runningControl->GetItem();
  if (!runningItem->IsCueable()) return false;
  oTarget.Leader = runningControl->GetSource();
  if (runningItem->GetEffectiveCuePosition(ptStartNext) > 0) {
    oTarget.LeaderPoint = lptStartNext;
  } else {
    const TTimeValue fadeOut = runningItem->GetEffectiveCuePosition(ptFadeOut);
    const TTimeValue cueOut = runningItem->GetEffectiveCuePosition(ptCueOut);
    if (fadeOut > 0 && (cueOut <= 0 || fadeOut < cueOut)) return false;
    oTarget.LeaderPoint = lptEnd;
  }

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
  return oControl != nullptr;
}

void TPlaybackControl::CancelScheduledStart() {
  const Ref<ISourceControl> control = std::exchange(fScheduledStart.Control, nullptr);
  fScheduledStart.Leader = nullptr;
  fScheduledStart.LeaderPoint = lptStartNext;
  if (control && control->IsStartScheduled()) control->Stop();
}
