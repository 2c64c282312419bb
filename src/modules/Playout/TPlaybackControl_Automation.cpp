// The update pass of a playback control and its automation steps.
#include "modules/Playout/TPlaybackControl.h"

#include "modules/Playout/ISourceControl.h"
#include "modules/Playout/StandardActionLists.h"
#include "modules/Playout/IPlaylistContentInfo.h"
#include "modules/Playout/TPlaybackControlItemMetadata.h"
#include "Playlist/IActionList.h"
#include "Playlist/IContainerLikePlaylistItem.h"
#include "Playlist/IContainerPlaylistItem.h"
#include "Playlist/IHookContainerPlaylistItems.h"
#include "Playlist/IPlaylistItemKinds.h"
#include "Playlist/IRecycleBinPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/TSimpleThread.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Devices/IAudioDeviceConfig.h"
#include "Classes/Formats/PlayingStates.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/TBaseMessage.h"
#include "Classes/Objects/TUpdateGuard.h"

#include <cmath>
#include <vector>

namespace {

// A chain of steps that keeps changing something this often is looping, not working.
constexpr int kMaxChainRuns = 10000;
// Long enough to outlast any wait for a fixed time: the fixed-time jump ends it.
constexpr TTimeValue kInfiniteSilenceDuration = 86400;
// Differences of TDateTime values are in days; this turns them into seconds.
constexpr double kSecondsPerDay = 86400;
// A fixed start this close counts as due (the day fractions of the times do not add up exactly).
constexpr TTimeValue kDueWithin = 0.001;

}  // namespace

// Repeats the chain from its first step until a run changes nothing, since a later step can give
// an earlier one new work. The reference time is taken before the chain, so the final times refer
// to the start of the pass however long the steps took.
void TPlaybackControl::UpdatePass() {
  TPlaylist::UpdatePass();
  if (IsDeleting()) return;
  const TDateTime referenceTime = GetTimingBaseTime();
  for (int run = 0; run < kMaxChainRuns; ++run) {
    const bool changed = fAutomation ? RunAutomationChain() : RunAssistChain();
    if (!changed) break;
  }
  EndOfPass(referenceTime);
}

// The steps are joined by ||, so the first one that changes something ends the run, and the next
// run begins with fresh times. StartNextStep relies on them for fixed starts.
bool TPlaybackControl::RunAutomationChain() {
  CalculateTimes(GetTimingBaseTime());
  bool changed = UnpackEmbeddedPlaylistsStep() || CloseFinishedPlayersStep() || StartNextStep() || LoadStep();
  // Runs even after a change, because entries that were started, skipped or inserted alter the
  // link flags of the entries after them.
  UpdateLinkFlags();
  if (!changed) changed = RepeatStep();
  if (!changed && fOptions.Contains(plcoCleanUpHistory)) changed = CleanUpHistoryStep();
  return changed;
}

// AssistLinksStep must come before AssistAutoLoadStep: it sets the slave flags by which
// PlayerAutoLoad leaves link slaves out. The clean-up steps run only once the steps before them
// have settled.
bool TPlaybackControl::RunAssistChain() {
  bool changed = UnpackEmbeddedPlaylistsStep() || AssistPlayersStep() || AssistLinksStep() ||
                 AssistAutoLoadStep() || RepeatStep();
  if (!changed && fOptions.Contains(plcoCleanUpNonPlayables)) changed = CleanUpNonPlayablesStep();
  if (!changed && fOptions.Contains(plcoCleanUpHistory)) changed = CleanUpHistoryStep();
  return changed;
}

// Publishes the result of the pass. The order matters: the hook containers get their songs before
// the times are calculated, and the next items are listed after that, since they copy the
// calculated start times.
void TPlaybackControl::EndOfPass(TDateTime iReferenceTime) {
  UpdateAutoHookContainers();
  CalculateTimes(iReferenceTime);
  UpdateNextPlayer();
  UpdateNextItems();
  if (fOptions.Contains(plcoAutoFloat)) BalanceFixTimes();
  if (fToRecycleBin->GetCount() > 0) {
    if (const Ref<IRecycleBinPlaylist> recycleBin = RecycleBinOf(Instance())) recycleBin->InsertList(0, fToRecycleBin, true);
    // Emptied even if there is no recycle bin to take the items, so they do not pile up from pass
    // to pass.
    fToRecycleBin->Clear();
  }
  ReleaseFinishedBackgroundSources();
  CheckModified();
  UpdateScheduledStart();
  // A forced start holds for one pass; the next fixed start is waited for again.
  fForceNext = false;
  // Woken only when there is something to build: woken at every pass, it found the lock still held
  // by the pass, waited for it, and found nothing to build most of the time (three wake-ups a
  // second of a playing station, for nothing).
  if (fPrebufferThread && NextToPrebuffer()) fPrebufferThread->SignalEvent();
}

// Replaces embedded playlists by their contents. The check flag is cleared first, so later runs
// skip the search through the list until the flag is raised again.
bool TPlaybackControl::UnpackEmbeddedPlaylistsStep() {
  if (!fEmbeddedPlaylistsCheck) return false;
  fEmbeddedPlaylistsCheck = false;
  if (!fOptions.Contains(plcoAutoUnpackEmbeddedPlaylists)) return false;
  bool unpacked = false;
  for (int i = 0; i < GetCount();) {
    const Ref<IPlaylistItem> item = ItemAt(i);
    if (!Supports<IEmbeddedPlaylistPlaylistItem>(item)) {
      ++i;
      continue;
    }
    UnpackEmbeddedPlaylist(item);
    unpacked = true;
    // The unpacked items (and a dummy) now stand at i; an embedded one among them is unpacked too.
    if (fOptions.Contains(plcoUnpackEmbeddedPlaylistsDummy)) ++i;
  }
  return unpacked;
}

// Frees one player per call and returns true for it; UpdatePass and LoadStep call again until no
// player is left to close.
bool TPlaybackControl::CloseFinishedPlayersStep() {
  for (int p = 0; p < PlayerCount(); ++p) {
    const TPlayerState state = PlayerState(p);
    if (state == psEOF || state == psError || state == psStopped) {
      // A player in error never aired its item: an open that failed after automation came on (a
      // load begun in assist mode) is skipped with its warning, as at any other automation step.
      if (state == psError) {
        if (const Ref<IPlaylistItem> item = Player(p).Control().GetItem()) LogSkippedError(p, item->GetTitle());
        MarkPlayerItem(p, pisSkipped);
      } else {
        MarkPlayerItem(p, pisPlayed);
      }
      Player(p).DoStop();
      Player(p).DoClose();
      return true;
    }
    if (state == psLoaded) {
      const int index = PlayerItemIndex(p);
      // An item that has come to overflow would block the player: LoadAutomationPlayers does not
      // load such items, so closing frees the place for one that will be played.
      if (index >= 0 && MetadataAt(index).GetStatusFlags().Contains(pisfOverflow)) {
        Player(p).DoClose();
        return true;
      }
    }
  }
  return false;
}

// Starts the next item once no player is active any more. The loop consumes skipped, non-playable
// and padded items until a playable one starts, the list runs out or a wait is needed. A false
// result means nothing more can be done now, and the chain may go on to loading.
bool TPlaybackControl::StartNextStep() {
  bool automationPlayers = false, overlapping = false, active = false;
  for (int p = 0; p < PlayerCount(); ++p) {
    IPlaylistPlayerControl& control = Player(p).Control();
    const TPlayerState state = control.GetState();
    if (control.GetOptions().Contains(poUseInAutomation)) automationPlayers = true;
    const bool afterStartNext = control.IsAfterStartNext();
    // A player past its start-next point no longer holds back the next item but still overlaps it,
    // which matters to items with pioNoOverlap. A fading player that is still active counts as
    // both.
    if ((state == psPlaying && afterStartNext) || state == psFading) overlapping = true;
    if ((state == psPlaying && !afterStartNext) || (state == psFading && control.IsActive())) active = true;
  }
  bool result = false;
  while (automationPlayers && !active && fAutomationPlaying && GetCount() > 0) {
    result = true;
    // NextStartIndex passes over an item whose player is still loading, so going on now could
    // start a later item ahead of it.
    for (int p = 0; p < PlayerCount(); ++p)
      if (PlayerState(p) == psLoading) return false;

    const int next = NextStartIndex();
    if (next < 0) {
      // Warning, message and action list go out once; later passes find the flag set and leave
      // quietly.
      if (fPlaylistEmptySent) return false;
      Log(lcWarning, FormatText(Translate("Playlist %d ran empty."), {fIndex + 1}));
      fPlaylistEmptySent = true;
      SendMessageWithData(kPlaybackControlPlaylistEmpty, {fIndex});
      RunStandardActionList(Instance(), salPlaylistEmpty, fIndex);
      return false;
    }

    const Ref<IPlaylistItem> item = ItemAt(next);
    const TPlaylistItemStatusFlags flags = MetadataAt(next).GetStatusFlags();
    // AutomationNext raises fIgnoreOverflowCount, so an item asked for by hand starts in spite of
    // the overflow flag. Otherwise the item is skipped and its player is freed.
    if ((flags.Contains(pisfOverflow) && fIgnoreOverflowCount == 0) ||
        item->GetOptions().Contains(pioSkipInAutomation)) {
      const int player = GetPlayerOfItem(item);
      if (player >= 0) Player(player).DoClose();
      SetStateAt(next, pisSkipped);
      continue;
    }
    // The item stays next in line and is looked at again in a later pass, when the overlapping
    // player may have finished.
    if (item->GetOptions().Contains(pioNoOverlap) && overlapping) return false;
    // A fixed start due within half a second: the pass at its time starts it; its audio, where
    // the source can, is scheduled on the mixer's frame of that time below.
    TDateTime fixedStart = 0;
    // A wait of 0.0005 s counts as due and the item starts now; 0.3 s posts a message and
    // schedules the audio; 2 s puts silence in front. With fForceNext set, the wait is passed
    // over.
    if (!fForceNext && flags.Contains(pisfFixedStart) && flags.Contains(pisfFixedStartWait)) {
      const TDateTime due = MetadataAt(next).GetStartTime(sttCalculated);
      const TTimeValue wait = (due - Instance()->FakeNow()) * kSecondsPerDay;
      if (wait > kDueWithin && wait < 0.5) {
        ScheduleFixedStart(next, wait);
        // These items are not started through a player, so there is no player audio to schedule;
        // the delayed message brings the pass that handles them.
        if (!item->IsPlayable() || item->GetPadding() > 0) return false;
        fixedStart = due;
      }
      if (wait >= 0.5) {
        Log(lcDebug, FormatText(Translate("Infinite wait: %s vs. %s"),
                                {FormatDateTimePlain(QStringLiteral("hh:nn:ss.zzz"), MetadataAt(next).GetStartTime(sttCalculated)),
                                 FormatDateTimePlain(QStringLiteral("hh:nn:ss.zzz"), Instance()->FakeNow())}));
        const Ref<IPlaylistItem> silence = CreateSilencePlaylistItem(Instance());
        silence->SetDuration(kInfiniteSilenceDuration);
        // The silence takes the place of the waiting item, which moves down by one. Returning true
        // repeats the chain, and the silence is then the next item to start.
        Insert(next, silence);
        return true;
      }
    }
    if (!item->IsPlayable()) {
      // The position is looked up again after this call instead of using next, so the state lands
      // on the right entry even if the list has changed.
      ConsumeNonPlayable(item);
      // A break ends automatic playing: with fAutomationPlaying false, the loop does not start the
      // items after it until AutomationPlay or AutomationNext sets it again.
      if (Supports<IBreakPlaylistItem>(item)) {
        fAutomationPlaying = false;
        FadeOutOthersFor(item);
        SetStateAt(IndexOf(item), pisPlayed);
        break;
      }
      if (const Ref<ICommandPlaylistItem> command = Supports<ICommandPlaylistItem>(item)) {
        Instance()->GetRemoteController()->ExecuteCommand(command->GetCommand());
        FadeOutOthersFor(item);
      }
      SetStateAt(IndexOf(item), pisPlayed);
      continue;
    }
    if (item->GetPadding() > 0) {
      // Without a fixed automation player the value is -1, and the devices of player 0 are used.
      PlayLinkedDetached(item, fAutomationPlayer < 1 ? 0 : fAutomationPlayer);
      continue;
    }

    // If no player holds the item, one is chosen in this order: the single automation player, an
    // empty automation player, the holder of an item that is no longer active, and last a loaded
    // or paused one. Among holders, the one whose item stands first in the list wins.
    int player = GetPlayerOfItem(item);
    if (player < 0) {
      player = fAutomationPlayer;
      for (int p = 0; player < 0 && p < PlayerCount(); ++p)
        if (Player(p).Control().GetOptions().Contains(poUseInAutomation) && PlayerState(p) == psEmpty) player = p;
      for (int i = 0; player < 0 && i < GetCount(); ++i) {
        const int holder = GetPlayerOfItem(ItemAt(i));
        if (holder >= 0 && !Player(holder).Control().IsActive()) player = holder;
      }
      for (int i = 0; player < 0 && i < GetCount(); ++i) {
        const int holder = GetPlayerOfItem(ItemAt(i));
        if (holder >= 0 && (PlayerState(holder) == psLoaded || PlayerState(holder) == psPaused)) player = holder;
      }
      if (player < 0) throw Exception(Translate("Fatal error: Did not find a player!"));
      // Opens synchronously, so the state read below already tells whether the open worked.
      ReopenPlayer(player, next);
    }
    const TPlayerState state = PlayerState(player);
    if (fixedStart != 0 && (state == psLoaded || state == psPaused)) {
      ScheduleFixedStartAudio(player, fixedStart);
      return false;
    }
    if (state == psLoaded || state == psPaused) {
      // The others fade out only after the new item was told to start, so there is no gap between
      // them.
      if (Player(player).DoStart()) MarkItemStarted(IndexOf(item));
      FadeOutOthersFor(item);
      break;
    }
    // The item is marked skipped and its player closed, and the loop then tries the next item in
    // the same call.
    if (state == psError) {
      LogSkippedError(player, item->GetTitle());
      MarkPlayerItem(player, pisSkipped);
      Player(player).DoClose();
    }
  }
  return result;
}

// Finds the first normal entry that is in no player, or in one that is loaded or paused; -1 means
// there is nothing to start.
int TPlaybackControl::NextStartIndex() {
  // With this option, commands and other non-playables are left in place once no playable item
  // remains: a list of two commands alone gives -1 and neither is executed.
  if (fOptions.Contains(plcoAutomationKeepNonPlayables)) {
    bool mayExist = false;
    for (int i = 0; i < GetCount() && !mayExist; ++i)
      mayExist = StateAt(i) == pisNormal && ItemAt(i)->IsPlayable() &&
                 !ItemAt(i)->GetOptions().Contains(pioSkipInAutomation);
    if (!mayExist) return -1;
  }
  for (int i = 0; i < GetCount(); ++i) {
    if (StateAt(i) != pisNormal) continue;
    const int player = GetPlayerOfItem(ItemAt(i));
    if (player < 0 || PlayerState(player) == psLoaded || PlayerState(player) == psPaused) return i;
  }
  return -1;
}

// Posts one delayed message per waiting item. Passes that come during the wait find the same item
// in fFixedStartItem and post nothing more.
bool TPlaybackControl::ScheduleFixedStart(int iItemIndex, TTimeValue iWait) {
  const Ref<IPlaylistItem> item = ItemAt(iItemIndex);
  if (fFixedStartItem == item) return false;
  fFixedStartItem = item;
  // The wait runs on the delay line, not on this thread under the lock: the next pass at the
  // fixed time starts the item.
  // To the nearest millisecond: the times are day fractions, so a wait of 300 ms reads 300.000001.
  const auto milliseconds = static_cast<std::uint32_t>(std::max(1L, std::lround(iWait * 1000)));
  Instance()->GetMessageDispatcher()->PostMessageDelayed(
      GetMessageHandle(), milliseconds, MakeRef<TBaseMessage>(kFixedStartMessage, GetObjectID()));
  return true;
}

// Puts another item into a player that may still be sounding. The old source joins the background
// list before the close, so that fade-outs and StopBackgroundSourcesOfPlayer still reach it.
void TPlaybackControl::ReopenPlayer(int iPlayer, int iItemIndex) {
  TOwnedPlayer& player = Player(iPlayer);
  if (player.Control().GetItem()) MarkPlayerItem(iPlayer, pisPlayed);
  const TPlayerState state = player.Control().GetState();
  if (IsPlayingOrFading(state)) AddBackgroundSourceControl(iPlayer, player.Control().GetOnAirSourceControl());
  player.DoClose();
  TPlaybackControlItemMetadata& metadata = MetadataAt(iItemIndex);
  // Taken out of the metadata before the open, as in the other places that load an item, so the
  // source is handed over once.
  const Ref<ISourceControl> prebuffered = metadata.GetSourceControl();
  metadata.SetSourceControl(nullptr);
  player.DoOpen(ItemAt(iItemIndex), DoGetPlaylistItemMetadata(iItemIndex), false, prebuffered);
}

void TPlaybackControl::LogSkippedError(int iPlayer, const QString& iTitle) {
  Log(lcWarning, FormatText(Translate("Skipping erroneous item \"%s\": %s"),
                            {iTitle, Player(iPlayer).Control().GetErrorMessage()}));
}

// Loads and closes in turn until no player is left in error, at its end or with an overflowing
// item. The work is then complete, so false is returned and the chain is not repeated for it.
bool TPlaybackControl::LoadStep() {
  do LoadAutomationPlayers();
  while (CloseFinishedPlayersStep());
  return false;
}

// Fills empty automation players with the first items that can be played. If fAutomationPlayer
// names a single player, the others stay empty; -1 lets them all take part.
void TPlaybackControl::LoadAutomationPlayers() {
  for (int p = 0; p < PlayerCount();) {
    IPlaylistPlayerControl& control = Player(p).Control();
    if (control.GetOptions().Contains(poUseInAutomation) && control.GetState() == psEmpty &&
        (p == fAutomationPlayer || fAutomationPlayer == -1)) {
      const int index = FindFirstItem({picPlayable}, TPlaylistItemTypes::AllValues(), {pioSkipInAutomation},
                                      {pisfOverflow});
      if (index >= 0) {
        const Ref<IPlaylistItem> item = ItemAt(index);
        TPlaybackControlItemMetadata& metadata = MetadataAt(index);
        const Ref<ISourceControl> prebuffered = metadata.GetSourceControl();
        metadata.SetSourceControl(nullptr);
        Player(p).DoOpen(item, DoGetPlaylistItemMetadata(index), false, prebuffered);
        if (control.GetState() == psError) {
          LogSkippedError(p, item->GetTitle());
          Player(p).DoClose();
          SetStateAt(index, pisSkipped);
          // The index p is not advanced, so the same player tries the next candidate.
          continue;
        }
      }
    }
    ++p;
  }
}

// Returns the first entry outside the history that is in no player and fits the filters, or -1.
// Items with pisfError are left out whatever the caller excludes.
int TPlaybackControl::FindFirstItem(const TPlaylistItemCapabilities& iCapabilities, const TPlaylistItemTypes& iTypes,
                                    const TPlaylistItemOptions& iExcludedOptions,
                                    const TPlaylistItemStatusFlags& iExcludedFlags) {
  for (int i = 0; i < GetCount(); ++i) {
    if (IsHistory(i)) continue;
    const TPlaylistItemStatusFlags flags = MetadataAt(i).GetStatusFlags();
    if (flags.Contains(pisfError) || !(flags * iExcludedFlags).IsEmpty()) continue;
    const Ref<IPlaylistItem> item = ItemAt(i);
    // One shared capability is enough, and an empty set accepts every item. An empty set of types,
    // by contrast, accepts none.
    if (!iCapabilities.IsEmpty() && (item->GetCapabilities() * iCapabilities).IsEmpty()) continue;
    if (int(item->GetItemType()) > 31 || !iTypes.Contains(item->GetItemType())) continue;
    if (!(item->GetOptions() * iExcludedOptions).IsEmpty()) continue;
    if (GetPlayerOfItem(item) >= 0) continue;
    return i;
  }
  return -1;
}

// The link flags follow from the options, padding, cueability and state of each entry and of the
// entries before it. Items fill in while a long list is in use (the import's analysis), and this
// runs at every step of every pass: it reads the inputs the timing pass keeps in the playlist's
// array (read again only where an item or metadata changed) and writes only the flags that change.
void TPlaybackControl::UpdateLinkFlags() {
  // Must come first: the loop reads the state, options, padding and flags from the array and not
  // from the items.
  RefreshTimingInputs();
  const TPlaylistItemStatusFlags linkFlags{pisfInLinkChain, pisfLinkSlave, pisfLinkSlavePadded};
  const TEntries& entries = Entries();
  fLinkSlaves.clear();
  fReleasedLinkSlaves.clear();
  bool previousLinked = false, carry = false;
  for (int i = 0, count = int(entries.size()); i < count; ++i) {
    const TPlaylistEntryTiming& timing = entries[std::size_t(i)].Timing;
    TPlaylistItemStatusFlags computed;
    // Played and skipped entries get no link flags and leave both carried values as they are, so a
    // chain reaches across them.
    if (timing.State != pisPlayed && timing.State != pisSkipped) {
      const bool linked = timing.Options.Contains(pioLinked);
      const bool padded = timing.Cueable && timing.Padding > 0;
      if (previousLinked) computed += TPlaylistItemStatusFlags{pisfInLinkChain};
      if (linked && padded) computed += TPlaylistItemStatusFlags{pisfLinkSlave, pisfLinkSlavePadded};
      // A linked item that is not padded carries the chain on: the next one is its slave.
      if (carry) computed += TPlaylistItemStatusFlags{pisfLinkSlave};
      // For A linked, B linked and padded, C plain: A sets carry, B becomes a padded slave and
      // keeps it, and C becomes a slave and ends it. If B stands first, carry stays false, and C
      // is in the chain but no slave.
      carry = linked && (carry || !padded);
      previousLinked = linked;
    }
    // The timing inputs hold the metadata's flags as last read or set here (the timing pass leaves
    // these alone).
    const TPlaylistItemStatusFlags known = timing.Times.Flags * linkFlags;
    // Compared with the old flags before they are overwritten: an entry that has just lost
    // pisfLinkSlave is listed once, for AssistLinksStep to reload the players behind it.
    if (computed.Contains(pisfLinkSlave))
      fLinkSlaves.push_back(i);
    else if (known.Contains(pisfLinkSlave))
      fReleasedLinkSlaves.push_back(i);
    if (computed != known) SetEntryStatusFlags(i, linkFlags, computed);
  }
}

// Moves history items from the top to the end and makes them normal again: played A, played B, C
// becomes C, A, B. The count taken at the start limits the loop to one round.
bool TPlaybackControl::RepeatStep() {
  if (!fOptions.Contains(plcoRepeatMode)) return false;
  bool moved = false;
  for (int guard = GetCount(); guard > 0 && GetCount() > 0 && IsHistory(0); --guard) {
    SetStateAt(0, pisNormal);
    Move(0, GetCount() - 1);
    moved = true;
  }
  return moved;
}

// Deletes history entries from the top until fMaxHistoryCount are left. It does nothing in repeat
// mode, where RepeatStep uses these entries again.
bool TPlaybackControl::CleanUpHistoryStep() {
  if (fOptions.Contains(plcoRepeatMode)) return false;
  bool changed = false;
  for (int i = 0; i < GetCount();) {
    // With a maximum of 3 and 5 entries in the history, two are deleted before this ends the loop.
    // A maximum of 0 never ends it, so the whole history is up for deletion.
    if (fMaxHistoryCount != 0 && fMaxHistoryCount >= GetTotalHistoryCount()) break;
    if (IsHistory(i)) {
      bool allowed = true;
      CanDelete(ItemAt(i), DoGetPlaylistItemMetadata(i), i, false, allowed);
      if (allowed && Delete(i)) {
        changed = true;
        // The next entry has moved up to i, so i must not be advanced. An entry that may not be
        // deleted is stepped over below.
        continue;
      }
    } else if (fOptions.Contains(plcoCleanUpHistoryTop)) {
      break;
    }
    ++i;
  }
  return changed;
}

// Marks the loaded player whose item stands first in the list, the same choice AssistNext makes,
// and clears the mark on the others. With no loaded player, none is marked.
void TPlaybackControl::UpdateNextPlayer() {
  int next = -1, nextIndex = -1;
  for (int p = 0; p < PlayerCount(); ++p) {
    if (PlayerState(p) != psLoaded) continue;
    const int index = PlayerItemIndex(p);
    if (index >= 0 && (next < 0 || index < nextIndex)) {
      next = p;
      nextIndex = index;
    }
  }
  for (int p = 0; p < PlayerCount(); ++p) Player(p).Control().SetIsNext(p == next);
}

// Gives each automatic hook container that is still to be played the songs that come after it in
// the list.
void TPlaybackControl::UpdateAutoHookContainers() {
  // Every pass ends here: a list without containers is not searched for them.
  if (fAutoHookContainerCount == 0) return;
  const int count = GetCount();
  for (int i = 0; i < count; ++i) {
    const Ref<IAutoHookContainerPlaylistItem> container = Supports<IAutoHookContainerPlaylistItem>(ItemAt(i));
    if (!container || StateAt(i) != pisNormal) continue;
    // The songs follow the container, or a marker placed before the next automatic hook container.
    int first = i + 1;
    for (int j = i + 1; j < count && !Supports<IAutoHookContainerPlaylistItem>(ItemAt(j)); ++j) {
      if (Supports<IAutoHookContainerMarkerPlaylistItem>(ItemAt(j))) {
        first = j + 1;
        break;
      }
    }
    const int wanted = container->GetCount();
    const Ref<IPlaylist> songs = CreateTemporaryPlaylist(Instance());
    {
      TUpdateGuard guard(*songs);
      // Only normal music entries count: for a container that wants 2 and is followed by a song, a
      // marker, a command and three songs, the first two songs after the marker are taken. Near
      // the end of the list it may get fewer.
      for (int j = first; j < count && songs->GetCount() < wanted; ++j)
        if (StateAt(j) == pisNormal && ItemAt(j)->GetItemType() == pitMusic) songs->Add(ItemAt(j));
    }
    container->SetCurrentItems(songs);
  }
}

// Lists the coming items with their expected start times, up to fNextItemsLimit entries; a limit
// of 0 leaves the list alone.
void TPlaybackControl::UpdateNextItems() {
  if (fNextItemsLimit == 0) return;
  std::vector<Ref<IPlaylistItem>> items;
  std::vector<TDateTime> starts;
  // Whether the list may grow: it ends once it holds the limit (a negative one gives one entry).
  const auto add = [&](const Ref<IPlaylistItem>& iItem, TDateTime iStart) {
    items.push_back(iItem);
    starts.push_back(iStart);
    return int(starts.size()) < fNextItemsLimit;
  };
  bool more = true;
  for (int i = 0; i < GetCount() && more; ++i) {
    if (IsHistory(i) || MetadataAt(i).GetStatusFlags().Contains(pisfOverflow)) continue;
    const Ref<IPlaylistItem> item = ItemAt(i);
    const TDateTime start = MetadataAt(i).GetStartTime(sttCalculated);
    // The limit counts inner items too: with 3, a container of five items gives the container and
    // its first two items, and both loops end.
    more = add(item, start);
    // A container's own items follow it, timed from its start.
    const Ref<IContainerPlaylistItem> container = Supports<IContainerPlaylistItem>(item);
    const Ref<IPlaylist> inner = container ? container->GetPlaylist() : nullptr;
    for (int j = 0; inner && j < inner->GetCount() && more; ++j)
      more = add(inner->GetItem(j), inner->GetMetadata(j)->GetStartTime(sttCalculated) + start);
  }
  TUpdateGuard guard(*fNextItems);
  // The usual pass finds the same items at the same times (a playout that keeps to its times):
  // the list and its observers are then left alone instead of being sent a new copy every pass.
  bool same = fNextItems->GetCount() == int(items.size());
  for (int i = 0; same && i < fNextItems->GetCount(); ++i)
    same = fNextItems->GetItem(i).Get() == items[std::size_t(i)].Get() &&
           fNextItems->GetMetadata(i)->GetStartTime(sttExpected) == starts[std::size_t(i)];
  if (same) return;
  const Ref<IPlaylist> copy = CreateTemporaryPlaylist(Instance());
  {
    TUpdateGuard copyGuard(*copy);
    for (const Ref<IPlaylistItem>& item : items) copy->Add(item);
  }
  fNextItems->Assign(copy);
  // The times are written after Assign, because the copy was built from the items alone.
  for (int i = 0; i < fNextItems->GetCount() && std::size_t(i) < starts.size(); ++i)
    fNextItems->GetMetadata(i)->SetStartTime(sttExpected, starts[std::size_t(i)]);
}

// Drops background sources that no longer sound. Observation ends before the erase, while the
// entry still holds its reference to the control.
void TPlaybackControl::ReleaseFinishedBackgroundSources() {
  for (auto info = fBackgroundSourceControls.begin(); info != fBackgroundSourceControls.end();) {
    ISourceControl& control = *info->SourceControl;
    if (IsPlayingOrFading(control.GetState())) {
      ++info;
      continue;
    }
    if (MessageQueue()) MessageQueue()->EndObserve(&control);
    info = fBackgroundSourceControls.erase(info);
  }
}

// Sets the modified flag once the content digest differs from the base hash. With the flag already
// set, the digest is not computed again.
void TPlaybackControl::CheckModified() {
  const TPlaylistContentStatusFlags flags = fContentInfo->GetStatusFlags();
  if (flags.Contains(pcsfModifiedLocally) || fContentDigest.Of(static_cast<IPlaylist&>(*this)) == fBaseContentHash) return;
  fContentInfo->SetStatusFlags(flags + TPlaylistContentStatusFlags{pcsfModifiedLocally});
}

// Logs the item if the option asks for it and runs its start and stop actions one after the other,
// as it has no playing time between them. The state is left to the caller.
void TPlaybackControl::ConsumeNonPlayable(const Ref<IPlaylistItem>& iItem) {
  if (fOptions.Contains(plcoLogNonPlayables))
    if (const Ref<ILogger> logger = Instance()->GetLogger()) logger->StartLog(iItem, 0, fFirstPlayerDeviceID);
  if (const Ref<IActionList> actions = iItem->GetStartActions()) actions->ExecuteAsync(fIndex, 0);
  if (const Ref<IActionList> actions = iItem->GetStopActions()) actions->ExecuteAsync(fIndex, 0);
}

// Records that an item went on air. An index of -1, for an item that is not in the list, is
// ignored.
void TPlaybackControl::MarkItemStarted(int iIndex) {
  if (iIndex < 0) return;
  // When its audio began: a scheduled start is taken over after it.
  TDateTime started = Instance()->FakeNow();
  const int player = GetPlayerOfItem(ItemAt(iIndex));
  if (const Ref<ISourceControl> control =
          player >= 0 ? Player(player).Control().GetOnAirSourceControl() : nullptr)
    started = control->GetStartTime();
  TPlaybackControlItemMetadata& metadata = MetadataAt(iIndex);
  // Groups state, start time and flag into one update of the metadata.
  TUpdateGuard guard(metadata);
  metadata.SetState(pisPlaying);
  metadata.SetStartTime(sttStarted, started);
  metadata.SetStatusFlags(metadata.GetStatusFlags() + TPlaylistItemStatusFlags{pisfWasStarted});
}

// Plays a clone of the item in a container of its own, on the player's devices but without
// occupying the player. The original is marked played at once, so it is not started a second time.
void TPlaybackControl::PlayLinkedDetached(const Ref<IPlaylistItem>& iItem, int iPlayerIndex) {
  const Ref<IPlaylistItem> container = CreateContainerPlaylistItem(Instance());
  InterfaceCast<IContainerLikePlaylistItem>(container)->GetPlaylist()->Add(iItem->Clone());
  PlayItemDetached(container, PlayerDevices(iPlayerIndex));
  SetItemState(iItem, pisPlayed);
}

// The devices are found by name: playlist 0 and player 1 give "Player0_1".
TPlaybackDeviceArray TPlaybackControl::PlayerDevices(int iPlayer) {
  return Instance()->GetDeviceConfig()->GetPlaybackDevices(QStringLiteral("Player%1_%2").arg(fIndex).arg(iPlayer));
}

// Works only for items with pioFadeOutAll. The item's own player is spared, while background
// sources fade as well, since they belong to earlier items.
void TPlaybackControl::FadeOutOthersFor(const Ref<IPlaylistItem>& iItem) {
  if (!iItem->GetOptions().Contains(pioFadeOutAll)) return;
  for (int p = 0; p < PlayerCount(); ++p)
    if (PlayerState(p) == psPlaying && Player(p).Control().GetItem() != iItem) Player(p).DoFadeOut();
  for (const TBackgroundSourceControlInfo& info : fBackgroundSourceControls) info.SourceControl->FadeOut();
}

// Time left up to the effective end of the item, or 0 for an empty player or an item that cannot
// be cued.
TTimeValue TPlaybackControl::GetPlayerRemainingTime(int iPlayer) {
  const Ref<IPlaylistItem> item = Player(iPlayer).Control().GetItem();
  if (!item || !item->IsCueable()) return 0;
  return item->GetEffectivePlaybackEnd() - Player(iPlayer).Control().GetPosition();
}

// Continues a link chain on the same player and returns true once the player was reopened with the
// next item. False means the player did not change hands, and the caller may treat its end as
// usual.
bool TPlaybackControl::StartLinkedNext(int iPlayer) {
  const Ref<IPlaylistItem> item = Player(iPlayer).Control().GetItem();
  if (!item || !item->GetOptions().Contains(pioLinked)) return false;
  const int start = IndexOf(item);
  if (start < 0) return false;
  int target = -1;
  // Padded slaves on the way are played detached over the chain; the first slave without padding
  // becomes the target. For A, padded B and C, B is played detached and C takes over the player.
  for (int i = start + 1; i < GetCount() && target < 0; ++i) {
    const TPlaylistItemStatusFlags flags = MetadataAt(i).GetStatusFlags();
    if (flags.Contains(pisfLinkSlavePadded))
      PlayLinkedDetached(ItemAt(i), iPlayer);
    else if (flags.Contains(pisfLinkSlave))
      target = i;
  }
  if (target < 0) return false;
  const Ref<IPlaylistItem> next = ItemAt(target);
  if (!next->IsPlayable()) {
    ConsumeNonPlayable(next);
    SetStateAt(target, pisPlayed);
    return false;
  }
  const int holder = GetPlayerOfItem(next);
  if (holder >= 0 && holder != iPlayer) {
    const TPlayerState state = PlayerState(holder);
    // Another player may give up the target only while it is not using it; a paused or playing one
    // keeps it and the chain does not go on here.
    if (state != psLoaded && state != psEOF && state != psError) return false;
    Player(holder).DoClose();
  }
  // The position is looked up again, since marking and closing above may have changed the list.
  ReopenPlayer(iPlayer, IndexOf(next));
  if (Player(iPlayer).DoStart()) MarkItemStarted(IndexOf(next));
  return true;
}

// Switches between assist mode and automation. Waiting players are emptied in both directions, so
// the steps of the new mode choose what to load. Automation carries on by itself if a player is
// playing at the switch; otherwise it waits for AutomationPlay.
void TPlaybackControl::SetAutomation(bool iValue) {
  TUpdateGuard guard(*this);
  if (!fOptions.Contains(plcoAllowAutomation) || iValue == fAutomation) return;
  fAutomation = iValue;
  PublishFixedTimeHandling();
  fAutomationPlaying = false;
  fAutomationPlayer = -1;
  const bool singlePlayer = fOptions.Contains(plcoAutomationSinglePlayer);
  for (int p = 0; p < PlayerCount(); ++p) {
    IPlaylistPlayerControl& control = Player(p).Control();
    // PFL stays on only in players that may use it independently, the same condition
    // PlayerPlayerCommand applies during automation.
    if (control.GetPFL() && !control.GetOptions().Contains(poIndependentPFL)) Player(p).DoSetPFL(false);
    control.SetAutoFadeOut(fAutomation);
    const TPlayerState state = control.GetState();
    if (control.GetItem() && (state == psEOF || state == psError)) {
      if (state == psError) {
        Log(lcWarning, FormatText(Translate("Skipping erroneous item \"%s\": %s"),
                                  {control.GetItem()->GetSummary(), control.GetErrorMessage()}));
      }
      MarkPlayerItem(p, pisSkipped);
      Player(p).DoClose();
    } else if (state == psLoaded) {
      Player(p).DoClose();
    }
    if (fAutomation && control.GetState() == psPlaying) {
      fAutomationPlaying = true;
      // With a single automation player, the playing one with the most time left is kept: of two
      // with 20 s and 90 s to go, the second is chosen.
      if (singlePlayer &&
          (fAutomationPlayer < 0 || GetPlayerRemainingTime(p) > GetPlayerRemainingTime(fAutomationPlayer)))
        fAutomationPlayer = p;
    }
  }
  // With nothing playing, the first player meant for automation takes the role.
  if (singlePlayer && fAutomationPlayer < 0)
    for (int p = 0; p < PlayerCount() && fAutomationPlayer < 0; ++p)
      if (Player(p).Control().GetOptions().Contains(poUseInAutomation)) fAutomationPlayer = p;
  AddChanged(kPlaybackControlAutomationChanged);
  SendMessageWithData(fAutomation ? kPlaybackControlAutomationOn : kPlaybackControlAutomationOff, {fIndex});
}

// Only sets the flag; StartNextStep does the starting in the update pass. Outside automation it
// does nothing.
void TPlaybackControl::AutomationPlay() {
  TUpdateGuard guard(*this);
  if (!fAutomation) return;
  if (!HasAutomationPlayer())
    Log(lcWarning,
        FormatText(Translate("Playlist %d has no player that is used in automation; nothing plays."),
                   {fIndex + 1}));
  fAutomationPlaying = true;
  AddChanged(kPlaybackControlAutomationPlayingChanged);
}

// The flag is cleared so that StartNextStep starts nothing after the fade-outs. Background sources
// have left their players and must be faded separately.
void TPlaybackControl::AutomationStop() {
  TUpdateGuard guard(*this);
  if (!fAutomation) return;
  fAutomationPlaying = false;
  for (int p = 0; p < PlayerCount(); ++p)
    if (PlayerState(p) == psPlaying) Player(p).DoFadeOut();
  for (const TBackgroundSourceControlInfo& info : fBackgroundSourceControls) info.SourceControl->FadeOut();
  AddChanged(kPlaybackControlAutomationPlayingChanged);
}

// Fades out what is on air and runs a pass at once to start the next item. It also sets automation
// playing if it was stopped.
void TPlaybackControl::AutomationNext() {
  TUpdateGuard guard(*this);
  if (!fAutomation) return;
  fAutomationPlaying = true;
  // An item with pioNoFadeOut plays on. With pioNoFadeOutAfterStartNext it does so only past its
  // start-next point; before that it is faded. A missing item has no options and may fade.
  const auto mayFade = [](const Ref<IPlaylistItem>& iItem, bool iAfterStartNext) {
    const TPlaylistItemOptions options = iItem ? iItem->GetOptions() : TPlaylistItemOptions{};
    return !options.Contains(pioNoFadeOut) && !(iAfterStartNext && options.Contains(pioNoFadeOutAfterStartNext));
  };
  for (int p = 0; p < PlayerCount(); ++p) {
    IPlaylistPlayerControl& control = Player(p).Control();
    if (control.GetState() == psPlaying && mayFade(control.GetItem(), control.IsAfterStartNext()))
      Player(p).DoFadeOut();
  }
  for (const TBackgroundSourceControlInfo& info : fBackgroundSourceControls)
    if (info.SourceControl->GetState() == scsPlaying &&
        mayFade(info.SourceControl->GetItem(), info.SourceControl->IsAfterStartNext()))
      info.SourceControl->FadeOut();
  AddChanged(kPlaybackControlAutomationPlayingChanged);
  // The pass is run here directly because the raised count must hold while StartNextStep decides;
  // it is lowered again on an exception too, or later passes would go on ignoring overflow.
  ++fIgnoreOverflowCount;
  try {
    UpdatePass();
  } catch (...) {
    --fIgnoreOverflowCount;
    throw;
  }
  --fIgnoreOverflowCount;
}

// Like AutomationNext, but does not wait for a fixed start time. The flag must be set before the
// call, whose pass reads it in StartNextStep and clears it in EndOfPass.
void TPlaybackControl::AutomationForceNext() {
  TUpdateGuard guard(*this);
  fForceNext = true;
  AutomationNext();
}
