// The assist steps of a playback control and its answers to its players' requests.
#include "modules/Playout/TPlaybackControl.h"

#include "modules/Playout/ISourceControl.h"
#include "modules/Playout/TPlaybackControlItemMetadata.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/ERangeError.h"
#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/PlayingStates.h"
#include "Classes/Objects/TReadGuard.h"
#include "Classes/Objects/TUpdateGuard.h"


// Applies the end-of-playback options to the players in assist mode. It returns false even after
// closing a player, so RunAssistChain goes on to the link step in the same run.
bool TPlaybackControl::AssistPlayersStep() {
  bool someActive = false;
  // Taken before the loop below changes a player, so the order of the players does not decide
  // whether a paused one is released.
  for (int p = 0; p < PlayerCount(); ++p) someActive = someActive || Player(p).Control().IsActive();
  for (int p = 0; p < PlayerCount(); ++p) {
    TOwnedPlayer& player = Player(p);
    const TPlayerControlOptions options = player.Control().GetOptions();
    // The item is marked while the player still holds it; after DoClose it could no longer be
    // found through the player.
    const auto release = [&] {
      if (options.Contains(poAutoUnloadSTOP)) {
        MarkPlayerItem(p, pisPlayed);
        player.DoClose();
      } else {
        player.DoReset();
      }
    };
    switch (player.Control().GetState()) {
      case psPlaying:
      case psFading:
        // A player that still sounds but is no longer active hands over to its linked successor;
        // ReopenPlayer keeps the old source in the background list.
        if (!player.Control().IsActive()) StartLinkedNext(p);
        break;
      case psEOF:
        // The successor takes over this same player, so the unload options must not run after it:
        // they would close the item just started.
        if (StartLinkedNext(p)) break;
        if (options.Contains(poAutoUnloadEOF)) {
          MarkPlayerItem(p, pisPlayed);
          player.DoClose();
        } else if (options.Contains(poAutoStopOnEOF)) {
          player.DoReset();
        }
        break;
      case psError:
        if (options.Contains(poAutoUnloadError)) {
          MarkPlayerItem(p, pisSkipped);
          player.DoClose();
        }
        break;
      case psPaused:
        if (someActive && options.Contains(poAutoReleasePause)) release();
        break;
      case psStopped: release(); break;
      default: break;
    }
  }
  return false;
}

// Takes link slaves out of waiting players and reloads players whose order a released slave has
// upset. Closing is enough here: the change makes the chain run again, and AssistAutoLoadStep
// fills the empty players.
bool TPlaybackControl::AssistLinksStep() {
  UpdateLinkFlags();
  bool changed = false;
  // An item that is no slave any more may be loaded again: players that auto-loaded later items
  // reload in order.
  for (const int released : fReleasedLinkSlaves) {
    for (int p = 0; p < PlayerCount(); ++p) {
      const TPlayerState state = PlayerState(p);
      // With item 4 released, a player waiting with item 6 is closed so that item 4 can be loaded
      // before it. A player waiting with item 2 keeps it.
      if (Player(p).Control().GetOptions().Contains(poAutoLoad) && (state == psLoaded || state == psError) &&
          PlayerItemIndex(p) > released) {
        Player(p).DoClose();
        changed = true;
      }
    }
  }
  // A slave is started through the item before it (StartLinkedNext, PlayLinkedDetached), so no
  // player may hold it ready by itself. One that is already playing is left alone.
  for (const int slave : fLinkSlaves) {
    const int player = GetPlayerOfItem(ItemAt(slave));
    if (player >= 0 && (PlayerState(player) == psLoaded || PlayerState(player) == psError)) {
      Player(player).DoClose();
      changed = true;
    }
  }
  for (int p = 0; p < PlayerCount(); ++p) {
    const Ref<IPlaylistItem> item = Player(p).Control().GetItem();
    if (item && IndexOf(item) >= 0) Player(p).Control().SetAutoFadeOut(item->GetOptions().Contains(pioLinked));
  }
  return changed;
}

// Starts at most one load per run. The true result repeats the chain, and by then FindFirstItem
// passes over the item just taken, so the next empty player gets the one after it.
bool TPlaybackControl::AssistAutoLoadStep() {
  for (int p = 0; p < PlayerCount(); ++p) {
    IPlaylistPlayerControl& control = Player(p).Control();
    const TPlayerControlOptions options = control.GetOptions();
    if (control.GetState() != psEmpty || !options.Contains(poAutoLoad)) continue;
    if (options.Contains(poAutoLoadSingle)) {
      bool othersBusy = false;
      // psLoading counts as busy because loads from here are asynchronous; without it a second
      // player would fill while the first is still opening.
      for (int q = 0; q < PlayerCount(); ++q) {
        const TPlayerState state = PlayerState(q);
        othersBusy = othersBusy || (Player(q).Control().GetOptions().Contains(poAutoLoad) &&
                                    (state == psLoading || state == psLoaded));
      }
      if (othersBusy) continue;
    }
    if (PlayerAutoLoad(p, true)) return true;
  }
  return false;
}

// Consumes the non-playable items that stand between the history and the first playable item. The
// loop ends at that playable item, so commands further down wait for their turn.
bool TPlaybackControl::CleanUpNonPlayablesStep() {
  bool changed = false;
  for (int i = GetHistoryCount(); i < GetCount(); ++i) {
    const Ref<IPlaylistItem> item = ItemAt(i);
    if (item->IsPlayable()) break;
    if (item->GetOptions().Contains(pioDontMoveToHistory) || IsHistory(i)) continue;
    ConsumeNonPlayable(item);
    SetStateAt(i, pisPlayed);
    changed = true;
  }
  return changed;
}

void TPlaybackControl::StopBackgroundSourcesOfPlayer(int iPlayer) {
  for (const TBackgroundSourceControlInfo& info : fBackgroundSourceControls)
    if (info.PlayerIndex == iPlayer) info.SourceControl->Stop();
}

// Starts the loaded player whose item stands first in the list and fades out the others. With
// items 7 and 3 loaded, the player with item 3 starts.
void TPlaybackControl::AssistNext() {
  TUpdateGuard guard(*this);
  if (fAutomation) return;
  int next = -1, nextIndex = -1;
  for (int p = 0; p < PlayerCount(); ++p) {
    if (PlayerState(p) != psLoaded) continue;
    const int index = PlayerItemIndex(p);
    if (index >= 0 && (next < 0 || index < nextIndex)) {
      next = p;
      nextIndex = index;
    }
  }
  if (next < 0) return;
  Player(next).Control().Start();
  // If the start failed, the other players are not faded out, so what is on air goes on.
  if (PlayerState(next) != psPlaying) return;
  for (int p = 0; p < PlayerCount(); ++p)
    if (p != next && PlayerState(p) == psPlaying) Player(p).DoFadeOut();
}

// Exchanges the items of two players, neither of which may be playing. A negative index throws,
// while one past the last player or two equal ones do nothing.
void TPlaybackControl::SwapPlayers(int iPlayer1, int iPlayer2) {
  TUpdateGuard guard(*this);
  if (iPlayer1 < 0 || iPlayer2 < 0) throw ERangeError(Translate("Range check error"));
  if (iPlayer1 >= PlayerCount() || iPlayer2 >= PlayerCount() || iPlayer1 == iPlayer2) return;
  TOwnedPlayer& a = Player(iPlayer1);
  TOwnedPlayer& b = Player(iPlayer2);
  TUpdateGuard guardA(a.Control());
  TUpdateGuard guardB(b.Control());
  if (a.Control().GetState() == psPlaying || b.Control().GetState() == psPlaying) return;
  // Items and positions are read before the closes, and both players are closed before either
  // opens, so no item is held by two players at once.
  const int indexA = PlayerItemIndex(iPlayer1), indexB = PlayerItemIndex(iPlayer2);
  const Ref<IPlaylistItem> itemA = a.Control().GetItem(), itemB = b.Control().GetItem();
  a.DoClose();
  b.DoClose();
  const auto reopen = [this](TOwnedPlayer& iPlayer, const Ref<IPlaylistItem>& iItem, int iIndex) {
    if (!iItem) return;
    Ref<IPlaylistItemMetadata> metadata;
    Ref<ISourceControl> prebuffered;
    // An item that is not in the list has neither metadata nor a prebuffered source here and is
    // opened without them.
    if (iIndex >= 0) {
      metadata = DoGetPlaylistItemMetadata(iIndex);
      prebuffered = MetadataAt(iIndex).GetSourceControl();
      MetadataAt(iIndex).SetSourceControl(nullptr);
    }
    iPlayer.DoOpen(iItem, metadata, false, prebuffered);
  };
  reopen(a, itemB, indexB);
  reopen(b, itemA, indexA);
}

// Loads the first suitable item into an empty player and tries the next one when an open fails.
// Returns false if the player is not empty or no candidate is left.
bool TPlaybackControl::PlayerAutoLoad(int iPlayer, bool iAsync) {
  TUpdateGuard guard(*this);
  if (iPlayer < 0 || iPlayer >= PlayerCount()) throw ERangeError(Translate("Range check error"));
  TOwnedPlayer& player = Player(iPlayer);
  if (player.Control().GetState() != psEmpty) return false;
  for (;;) {
    const int index = FindFirstItem({picPlayable}, player.Control().GetAutoLoadItemTypes(), {}, {pisfLinkSlave});
    if (index < 0) return false;
    TPlaybackControlItemMetadata& metadata = MetadataAt(index);
    try {
      // The source is taken out of the metadata before the open, so a second open of this item
      // cannot use it again.
      const Ref<ISourceControl> prebuffered = metadata.GetSourceControl();
      metadata.SetSourceControl(nullptr);
      player.DoOpen(ItemAt(index), DoGetPlaylistItemMetadata(index), iAsync, prebuffered);
      // An asynchronous open counts as success at this point; if it fails later, the player shows
      // psError and AssistPlayersStep deals with it.
      if (iAsync || player.Control().GetState() != psError) return true;
    } catch (const Exception&) {
    }
    // FindFirstItem passes over items with pisfError, so each failure shortens the list of
    // candidates and the loop comes to an end.
    metadata.SetStatusFlags(metadata.GetStatusFlags() + TPlaylistItemStatusFlags{pisfError});
    if (player.Control().GetState() != psEmpty) player.DoClose();
  }
}

// Decides whether a player may open an item by hand; the answer stays false unless a branch below
// sets it. Automation, a sounding player and a non-playable item rule it out, as does a link
// slave.
void TPlaybackControl::PlayerCanOpen(IPlayerControl* iSender, const Ref<IPlaylistItem>& iItem, bool& oAccept) {
  oAccept = false;
  TReadGuard guard(*iSender);
  const TPlayerState state = iSender->GetState();
  if (IsPlayingOrFading(state) || fAutomation || !iItem || !iItem->IsPlayable()) return;
  const int index = IndexOf(iItem);
  if (index < 0) {
    oAccept = state == psEmpty || state == psLoaded || state == psError || state == psPaused;
    return;
  }
  if (MetadataAt(index).GetStatusFlags().Contains(pisfLinkSlave)) return;
  const int holder = GetPlayerOfItem(iItem);
  if (holder < 0) {
    oAccept = true;
    return;
  }
  if (&Player(holder).Control() == iSender) return;
  // The item may be taken from another player only while it is not on air there.
  const TPlayerState holderState = PlayerState(holder);
  oAccept = holderState == psLoaded || holderState == psError || holderState == psPaused;
}

// Repeats the check of PlayerCanOpen under the update guard, then moves the item to the asking
// player. An item from outside the list is cloned and inserted at the next position, or at 0 if
// there is none.
void TPlaybackControl::PlayerOpen(IPlayerControl* iSender, const Ref<IPlaylistItem>& iItem,
                                  const Ref<IPlaylistItemMetadata>& iMetadata, const Ref<ISourceControl>&) {
  TUpdateGuard guard(*this);
  bool accept = false;
  PlayerCanOpen(iSender, iItem, accept);
  if (!accept) throw EMessage(Translate("Cannot open item."));
  const int asking = PlayerIndexOf(iSender);
  if (asking < 0) throw EMessage(Translate("Cannot open item."));
  Ref<IPlaylistItem> item = iItem;
  int index = IndexOf(item);
  if (index < 0) {
    item = InterfaceCast<IPlaylistItem>(iItem->Clone());
    index = std::max(GetNextIndex(), 0);
    InsertWithMetadata(index, item, iMetadata);
  } else {
    for (int p = PlayerCount() - 1; p >= 0; --p)
      if (Player(p).Control().GetItem() == item) {
        Player(p).DoClose();
        break;
      }
  }
  // Looked up again, since the insert or the close above may have left the item at another
  // position.
  index = IndexOf(item);
  SetStateAt(index, pisNormal);
  if (Player(asking).Control().GetState() != psEmpty) Player(asking).DoClose();
  TPlaybackControlItemMetadata& metadata = MetadataAt(index);
  const Ref<ISourceControl> prebuffered = metadata.GetSourceControl();
  metadata.SetSourceControl(nullptr);
  Player(asking).DoOpen(item, DoGetPlaylistItemMetadata(index), true, prebuffered);
}

// Carries out a player's button command. The PFL commands come before the automation check because
// they can work in both modes; the transport commands are ignored while automation is on.
void TPlaybackControl::PlayerPlayerCommand(IPlayerControl* iSender, TPlayerCommand iCommand) {
  TUpdateGuard guard(*this);
  const int p = PlayerIndexOf(iSender);
  if (p < 0) return;
  TOwnedPlayer& player = Player(p);
  const TPlayerControlOptions options = player.Control().GetOptions();
  if (iCommand == pcPFLOn) {
    if (!options.Contains(poIndependentPFL) && fAutomation) return;
    // The load is synchronous, here and for pcStart, so the item is in the player before the next
    // call uses it.
    if (!fAutomation && player.Control().GetState() == psEmpty && options.Contains(poAutoLoadOnDemand))
      PlayerAutoLoad(p, false);
    player.DoSetPFL(true);
    return;
  }
  if (iCommand == pcPFLOff) {
    player.DoSetPFL(false);
    return;
  }
  if (fAutomation) return;
  switch (iCommand) {
    case pcStart: {
      if (options.Contains(poAutoPFLOff)) player.DoSetPFL(false);
      if (player.Control().GetState() == psEmpty && options.Contains(poAutoLoadOnDemand)) PlayerAutoLoad(p, false);
      if (!player.DoStart()) break;
      const int index = PlayerItemIndex(p);
      MarkItemStarted(index);
      // Padded slaves directly before the started item belong to its start: walking back from item
      // 5 with 4 and 3 padded plays both detached and stops at 2. An index of -1 skips the loop.
      for (int i = index - 1; i >= 0 && MetadataAt(i).GetStatusFlags().Contains(pisfLinkSlavePadded); --i)
        PlayLinkedDetached(ItemAt(i), p);
      break;
    }
    case pcPause: {
      if (player.DoPause()) {
        const int index = PlayerItemIndex(p);
        if (index >= 0) SetStateAt(index, pisNormal);
      }
      StopBackgroundSourcesOfPlayer(p);
      break;
    }
    case pcStop: {
      const Ref<IPlaylistItem> item = player.Control().GetItem();
      const Ref<ISourceControl> source = player.Control().GetOnAirSourceControl();
      // A stop within the grace period counts as a mistake: with a period of 5 and 3 played, the
      // item is paused, reset and set back to normal, so it can be played again. At 5 or more it
      // is an ordinary stop.
      if (fGracePeriod > 0 && item && source && item->IsCueable() && source->GetPlaybackDuration() < fGracePeriod) {
        player.DoPause();
        player.DoReset();
        const int index = PlayerItemIndex(p);
        if (index >= 0) SetStateAt(index, pisNormal);
      } else if (item && item->GetOptions().Contains(pioFadeOnStop)) {
        player.DoFadeOut();
      } else {
        player.DoStop();
      }
      StopBackgroundSourcesOfPlayer(p);
      break;
    }
    case pcFadeOut:
      player.DoFadeOut();
      StopBackgroundSourcesOfPlayer(p);
      break;
    case pcReset: player.DoReset(); break;
    case pcClose: {
      const TPlayerState state = player.Control().GetState();
      // Read while the player still holds the item, because the state is set only after DoClose.
      const int index = PlayerItemIndex(p);
      if (state == psLoaded || state == psEOF || state == psError || state == psPaused || state == psStopped) {
        player.DoClose();
        const bool toHistory = state == psLoaded ? options.Contains(poHistoryOnCloseLoaded)
                                                 : options.Contains(poHistoryOnClose);
        if (toHistory && index >= 0) {
          const bool played = state == psEOF || state == psError || state == psPaused;
          SetStateAt(index, played ? pisPlayed : pisSkipped);
        }
      }
      StopBackgroundSourcesOfPlayer(p);
      break;
    }
    default: break;
  }
}
