/*
 * Runs a playlist together with the players that play its items. Changes to the list arrive
 * through the list hooks, which close idle players whose loaded item may no longer be the right
 * one and keep the counters and the recycle list current. Item states live in the metadata and
 * tell the history from what is still to come. The control, its players, its content info and its
 * two helper lists share one mutex. Creating the message queue also starts the update and
 * prebuffer threads, and the destructor ends both before it frees what they use.
 */
#include "modules/Playout/TPlaybackControl.h"

#include "modules/Playout/ISourceControl.h"
#include "modules/Playout/PlaylistPlayers.h"
#include "modules/Playout/OnAirSourceControls.h"
#include "modules/Playout/TPlaybackControlItemMetadata.h"
#include "modules/Playout/TPlaylistContentInfo.h"
#include "Playlist/IContainerLikePlaylistItem.h"
#include "Playlist/IHookContainerPlaylistItems.h"
#include "Playlist/IPlaylistItemKinds.h"
#include "Playlist/IRecycleBinPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Base/ERangeError.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/TSimpleThread.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Devices/IAudioDeviceConfig.h"
#include "Classes/Formats/PlayingStates.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Instance/InstanceConfigKeys.h"
#include "Classes/Formats/EFormatError.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/TThreadMessageQueue.h"
#include "Classes/Objects/TUpdateGuard.h"

#include <algorithm>

namespace {

// The options of a playback control without configuration.
constexpr std::uint32_t kDefaultPlaybackControlOptions = 3215;
// The players of one playlist: the configuration utility offers 1 to 10; every player has device
// nodes and a build thread while it opens, so a mistyped count would keep the start from ending.
constexpr int kMinConfiguredPlayerCount = 1;
constexpr int kMaxConfiguredPlayerCount = 16;

}  // namespace

const TInstanceObjectClass& TPlaybackControl::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TPlaybackControl, TPlaylist>(QStringLiteral("TPlaybackControl"), {});
  return info;
}

TPlaybackControl::TPlaybackControl(const Ref<IInstanceData>& iInstance, int iIndex, TOwnedPlayerFactory iPlayerFactory)
    : TPlaylist(iInstance, true),
      fIndex(iIndex),
      fPlayerFactory(iPlayerFactory ? std::move(iPlayerFactory) : TOwnedPlayerFactory(CreatePlaylistPlayer)) {
  fBackgroundSourceControls.reserve(4);
  // Both hold items of the control and are changed in its pass: they share its lock, so that their
  // own handlers (on other threads) never take the two locks in the other order.
  fToRecycleBin = CreateTemporaryPlaylist(iInstance);
  fToRecycleBin->SetSharedLock(Mutex());
  fNextItems = CreatePlaylist(iInstance);
  fNextItems->SetSharedLock(Mutex());
  fContentInfo = MakeRef<TPlaylistContentInfo>(iInstance);
  fContentInfo->SetSharedLock(Mutex());
  fUnique = true;
  fUseItemsIndex = true;
  // The same ID that TOrdinaryPlayerControl builds for the first player: the playlist with index 2
  // asks for Player2_0.
  const TPlaybackDeviceArray firstDevices =
      iInstance->GetDeviceConfig()->GetPlaybackDevices(QStringLiteral("Player%1_0").arg(iIndex));
  if (!firstDevices.empty() && firstDevices.front()) fFirstPlayerDeviceID = firstDevices.front()->GetID();
  // Creates the players as well, through SetPlayerCount, so the index, the factory and the helper
  // lists must be set by now.
  ReadSettings();
  fBaseContentHash = fBaseContentDigest.Of(*fContentInfo->GetBaseContent());
}

TPlaybackControl::~TPlaybackControl() {
  {
    // The guard has a scope of its own: if the lock were still held during the waits below, a
    // thread that needs it to finish could never end.
    TUpdateGuard guard(*this);
    MarkDeleting();
  }
  // The threads act on the control until they have ended.
  EndErrorCheck();
  fFileReader.reset();
  fPrebufferThread.reset();
  fUpdateThread.reset();
  // With the deleting mark set, CanDelete returns before it touches a player and ItemRemoved puts
  // nothing into the recycle list.
  DoClear();
  if (MessageQueue()) {
    MessageQueue()->EndObserve(Instance()->GetRemoteController().Get());
    MessageQueue()->EndObserve(fContentInfo.Get());
    for (const TBackgroundSourceControlInfo& info : fBackgroundSourceControls)
      MessageQueue()->EndObserve(info.SourceControl.Get());
  }
  fBackgroundSourceControls.clear();
  for (std::unique_ptr<TOwnedPlayer>& player : fPlayers) {
    // The queue was given a plain pointer, so it must stop observing before the player is freed.
    if (MessageQueue()) MessageQueue()->EndObserve(&player->Control());
    player.reset();
  }
  fContentInfo = {};
}

void TPlaybackControl::ReadSettings() {
  const Ref<IConfiguration> config = Instance()->GetConfig();
  const QString section = QStringLiteral("Playlist%1").arg(fIndex);
  fOptions = TPlaybackControlOptions::FromConfig(*config, kInstanceCategory, section,
                                                 TPlaybackControlOptions::FromBits(kDefaultPlaybackControlOptions));
  PublishFixedTimeHandling();
  fMaxHistoryCount = config->ReadInteger(kInstanceCategory, section, QStringLiteral("MaxHistoryCount"), 0);
  fGracePeriod = config->ReadInteger(kInstanceCategory, section, QStringLiteral("GracePeriod"), 0);
  fPrebufferCount = config->ReadInteger(kInstanceCategory, section, QStringLiteral("PrebufferCount"), 5);
  fNextItemsLimit =
      config->ReadInteger(kInstanceCategory, kInstanceOptionsSection, QStringLiteral("NextLoggingLimit"), 3);
  const int players = config->ReadInteger(kInstanceCategory, section, QStringLiteral("PlayerCount"), 2);
  // A configured 0 gives 1 player and 40 gives 16. Clamping here keeps a bad setting from running
  // into the range error of SetPlayerCount, so the control still comes up and only a warning is
  // logged.
  const int bound = std::clamp(players, kMinConfiguredPlayerCount, kMaxConfiguredPlayerCount);
  if (bound != players)
    Log(lcWarning,
        FormatText(Translate("The number of players %d of playlist %d is out of range; %d are used"),
                   {players, fIndex + 1, bound}));
  SetPlayerCount(bound);
}

void TPlaybackControl::Log(TLogCategory iCategory, const QString& iText) {
  if (const Ref<ILogger> logger = Instance()->GetLogger()) logger->SystemLog(iCategory, iText, false);
}

// The handlers hold a plain pointer to this control, so no player may outlive it; the destructor
// therefore frees the players itself.
TOwnedPlayerEvents TPlaybackControl::PlayerEvents() {
  TOwnedPlayerEvents events;
  events.OnPlayerCommand = [this](IPlayerControl* iSender, TPlayerCommand iCommand) {
    PlayerPlayerCommand(iSender, iCommand);
  };
  events.OnCanOpen = [this](IPlayerControl* iSender, const Ref<IPlaylistItem>& iItem, bool& oAccept) {
    PlayerCanOpen(iSender, iItem, oAccept);
  };
  events.OnOpen = [this](IPlayerControl* iSender, const Ref<IPlaylistItem>& iItem,
                         const Ref<IPlaylistItemMetadata>& iMetadata, const Ref<ISourceControl>& iSourceControl) {
    PlayerOpen(iSender, iItem, iMetadata, iSourceControl);
  };
  return events;
}

std::unique_ptr<TMessageQueue> TPlaybackControl::CreateMessageQueue() {
  auto queue = std::make_unique<TThreadMessageQueue>(Instance(), tpLower, false, ClassType().Name());
  queue->BeginObserve(Instance()->GetRemoteController().Get());
  queue->BeginObserve(fContentInfo.Get());
  // Covers the players that were made before there was a queue. Players added later are observed
  // in SetPlayerCount, which is why that method tests MessageQueue first.
  for (const std::unique_ptr<TOwnedPlayer>& player : fPlayers) queue->BeginObserve(&player->Control());
  // The threads start once the control is whole.
  fUpdateThread = std::make_unique<TSimpleThread>(true, QStringLiteral("PlaybackControl UpdateThread %1").arg(fIndex),
                                                  [this] { UpdateThreadProc(); });
  fPrebufferThread = std::make_unique<TSimpleThread>(true, QStringLiteral("PlaybackControl PrebufferThread"),
                                                     [this] { PrebufferThreadProc(); }, tpLower);
  fUpdateThread->Start();
  fPrebufferThread->Start();
  return queue;
}

// Players.

int TPlaybackControl::GetPlayerCount() {
  TReadGuard guard(*this);
  return PlayerCount();
}

void TPlaybackControl::SetPlayerCount(int iValue) {
  // A count above the most a playlist holds (a script's) is refused: it would build players
  // without end.
  if (iValue > kMaxConfiguredPlayerCount)
    throw ERangeError(FormatText(Translate("The number of players %d is above the most a playlist holds (%d)"),
                                 {iValue, kMaxConfiguredPlayerCount}));
  TUpdateGuard guard(*this);
  iValue = std::max(iValue, 0);
  if (iValue == PlayerCount()) return;
  while (PlayerCount() > iValue) {
    // The player leaves the list first and is freed at the end of this pass, after the queue has
    // stopped observing it. Whatever runs while it closes no longer finds it in fPlayers.
    std::unique_ptr<TOwnedPlayer> player = std::move(fPlayers.back());
    fPlayers.pop_back();
    if (MessageQueue()) MessageQueue()->EndObserve(&player->Control());
  }
  while (PlayerCount() < iValue) {
    // The count before the insertion is the new player's index: with two players present, the next
    // one gets index 2.
    fPlayers.push_back(fPlayerFactory(Instance(), fIndex, PlayerCount(), Mutex(), PlayerEvents()));
    if (MessageQueue()) MessageQueue()->BeginObserve(&fPlayers.back()->Control());
  }
  // The automation player may be among those just removed: with 2 players left, an index of 2 or
  // more is reset to -1.
  if (fAutomationPlayer >= iValue) fAutomationPlayer = -1;
  AddChanged(kPlaybackControlPlayerCountChanged);
}

Ref<IPlaylistPlayerControl> TPlaybackControl::GetPlayer(int iIndex) {
  TReadGuard guard(*this);
  if (iIndex < 0 || iIndex >= PlayerCount()) throw ERangeError(Translate("Range check error"));
  return Ref<IPlaylistPlayerControl>(&Player(iIndex).Control());
}

int TPlaybackControl::GetPlayerOfItem(const Ref<IPlaylistItem>& iItem) {
  // Without this test a null item would match the first empty player, whose item is null too.
  if (!iItem) return -1;
  TReadGuard guard(*this);
  for (int p = 0; p < PlayerCount(); ++p)
    if (Player(p).Control().GetItem() == iItem) return p;
  return -1;
}

bool TPlaybackControl::IsPlaying() {
  TReadGuard guard(*this);
  for (int p = 0; p < PlayerCount(); ++p)
    if (Player(p).Control().IsActive()) return true;
  return false;
}

int TPlaybackControl::PlayerItemIndex(int iIndex) {
  const Ref<IPlaylistItem> item = Player(iIndex).Control().GetItem();
  // The result is -1 both for an empty player and for one whose item is not in the list, so
  // callers test the index before they use it.
  return item ? IndexOf(item) : -1;
}

bool TPlaybackControl::HasAutomationPlayer() {
  for (int p = 0; p < PlayerCount(); ++p)
    if (Player(p).Control().GetOptions().Contains(poUseInAutomation)) return true;
  return false;
}

int TPlaybackControl::PlayerIndexOf(IPlayerControl* iPlayer) {
  for (int p = 0; p < PlayerCount(); ++p)
    if (&Player(p).Control() == iPlayer) return p;
  return -1;
}

TPlaybackControlItemMetadata& TPlaybackControl::MetadataAt(int iIndex) {
  // A cast to a reference raises std::bad_cast for metadata of another class instead of giving
  // null. It relies on CreateMetadata, which makes this class for the list's entries.
  return dynamic_cast<TPlaybackControlItemMetadata&>(*DoGetPlaylistItemMetadata(iIndex));
}

Ref<IPlaybackControlItemMetadata> TPlaybackControl::DoGetPlaybackControlItemMetadata(int iIndex) {
  return Supports<IPlaybackControlItemMetadata>(DoGetPlaylistItemMetadata(iIndex));
}

TPlaylistItemState TPlaybackControl::StateAt(int iIndex) {
  return MetadataAt(iIndex).GetState();
}

void TPlaybackControl::SetStateAt(int iIndex, TPlaylistItemState iState) {
  MetadataAt(iIndex).SetState(iState);
}

bool TPlaybackControl::IsHistory(int iIndex) {
  const TPlaylistItemState state = StateAt(iIndex);
  return state == pisPlayed || state == pisSkipped;
}

void TPlaybackControl::MarkPlayerItem(int iPlayer, TPlaylistItemState iState) {
  const int index = PlayerItemIndex(iPlayer);
  if (index >= 0) SetStateAt(index, iState);
}

// Lets go of players that were loaded from iIndex onwards, because a change there may make another
// item the right one. Players in PFL and those playing or fading are left alone, and outside
// automation a player without poAutoLoad keeps its item. A change at index 4 closes an idle player
// on item 4 or 7, but not one on item 3.
void TPlaybackControl::CloseAutoLoadedPlayersFrom(int iIndex) {
  for (int p = 0; p < PlayerCount(); ++p) {
    IPlaylistPlayerControl& control = Player(p).Control();
    const TPlayerState state = control.GetState();
    if (control.GetPFL() || IsPlayingOrFading(state)) continue;
    if (!fAutomation && !control.GetOptions().Contains(poAutoLoad)) continue;
    const int index = PlayerItemIndex(p);
    if (index >= 0 && index >= iIndex) Player(p).DoClose();
  }
}

void TPlaybackControl::AddBackgroundSourceControl(int iPlayerIndex, const Ref<ISourceControl>& iControl) {
  if (!iControl) return;
  if (MessageQueue()) MessageQueue()->BeginObserve(iControl.Get());
  // A background source is meant to run out by itself; with the loop option still set it would
  // start over at its end.
  iControl->SetOptions(iControl->GetOptions() - TSourceControlOptions{scoLoop});
  fBackgroundSourceControls.push_back({iPlayerIndex, iControl});
}

void TPlaybackControl::ReleaseBackgroundSources() {
  TUpdateGuard guard(*this);
  for (const TBackgroundSourceControlInfo& info : fBackgroundSourceControls)
    if (MessageQueue()) MessageQueue()->EndObserve(info.SourceControl.Get());
  if (!fBackgroundSourceControls.empty()) AddChanged(kSequenceChanged);
  fBackgroundSourceControls.clear();
}

std::vector<TBackgroundSourceControlInfo> TPlaybackControl::BackgroundSourceControls() {
  TReadGuard guard(*this);
  // Returns a copy, so the caller can go through it after the lock is released.
  return fBackgroundSourceControls;
}

void TPlaybackControl::SetOptions(const TPlaybackControlOptions& iValue) {
  TUpdateGuard guard(*this);
  if (fOptions != iValue) {
    fOptions = iValue;
    PublishFixedTimeHandling();
    AddChanged(kPlaybackControlOptionsChanged);
  }
  // Set outside the comparison, so setting the same options again still asks for a new check.
  fEmbeddedPlaylistsCheck = true;
}

// Item states.

int TPlaybackControl::GetNextIndex() {
  TReadGuard guard(*this);
  // Starts behind the history and moves past the furthest item that a player holds, unless a
  // player is marked as next, whose item then decides at once. With a history of 3 and players on
  // items 4 and 5 the result goes from 3 to 5 to 6.
  int result = GetHistoryCount();
  for (int p = 0; p < PlayerCount(); ++p) {
    const int index = PlayerItemIndex(p);
    if (Player(p).Control().GetIsNext()) return index;
    if (index >= 0) result = std::max(result, index + 1);
  }
  return result;
}

void TPlaybackControl::SetItemState(const Ref<IPlaylistItem>& iItem, TPlaylistItemState iState) {
  TUpdateGuard guard(*this);
  const int index = IndexOf(iItem);
  if (index < 0 || StateAt(index) == iState) return;
  if (iState == pisPlayed || iState == pisSkipped) {
    bool allowed = true;
    // Marking an item as played or skipped is subject to the same test as deleting it. The call is
    // more than a question: it closes players that hold the item without playing it, and it
    // refuses while a player plays it.
    CanDelete(iItem, DoGetPlaylistItemMetadata(index), index, false, allowed);
    if (!allowed) return;
  }
  SetStateAt(index, iState);
  // An item that is due again may come before what the players have loaded from here on, so those
  // players are closed.
  if (iState == pisNormal) CloseAutoLoadedPlayersFrom(index);
}

void TPlaybackControl::SkipTo(const Ref<IPlaylistItem>& iItem) {
  TUpdateGuard guard(*this);
  const int target = IndexOf(iItem);
  // An item that is not in the list has index -1, so the loop does not run. Items that CanDelete
  // refuses, such as one that is playing, keep their state.
  for (int i = 0; i < target; ++i) {
    bool allowed = true;
    CanDelete(ItemAt(i), DoGetPlaylistItemMetadata(i), i, false, allowed);
    if (allowed) SetStateAt(i, pisSkipped);
  }
}

void TPlaybackControl::RecycleFrom(const Ref<IPlaylistItem>& iItem) {
  TUpdateGuard guard(*this);
  const int start = IndexOf(iItem);
  if (start < 0) return;
  for (int i = start; i < GetCount(); ++i) SetItemState(ItemAt(i), pisNormal);
}

void TPlaybackControl::UnpackEmbeddedPlaylist(const Ref<IPlaylistItem>& iItem) {
  TUpdateGuard guard(*this);
  const Ref<IEmbeddedPlaylistPlaylistItem> embedded = Supports<IEmbeddedPlaylistPlaylistItem>(iItem);
  if (!embedded) throw Exception(Translate("Invalid item"));
  const int index = IndexOf(iItem);
  if (index < 0) throw EListError(Translate("Invalid item"));
  // The list is cloned and the metadata fetched before the item is deleted, since both are reached
  // through that item or its index.
  const Ref<IPlaylist> clone = InterfaceCast<IPlaylist>(embedded->GetPlaylist()->Clone());
  const Ref<IPlaylistItemMetadata> metadata = DoGetPlaylistItemMetadata(index);
  Ref<IPlaylistItem> dummy;
  if (fOptions.Contains(plcoUnpackEmbeddedPlaylistsDummy)) {
    dummy = CreateDummyPlaylistItem(Instance());
    dummy->SetDatabase({});
    dummy->SetDatabaseID({});
    dummy->Assign(iItem);
  }
  Delete(index);
  InsertList(index, clone, true);
  // Inserted last and at the same index, so the dummy stands in front of the entries and takes
  // over the metadata of the replaced item. An item at 5 that holds three entries becomes the
  // dummy at 5 and the entries at 6 to 8.
  if (dummy) InsertWithMetadata(index, dummy, metadata);
}

void TPlaybackControl::GetItemPlaybackState(int iIndex, TPlaybackState& oState, int& oPlayerIndex,
                                            TTimeValue& oPosition) {
  TReadGuard guard(*this);
  // The outputs get their values for an item without a player before the index check, so they are
  // defined even when that check raises.
  oState = pbsNone;
  oPlayerIndex = -1;
  oPosition = -1;
  CheckIndex(iIndex, false);
  oPlayerIndex = GetPlayerOfItem(ItemAt(iIndex));
  if (oPlayerIndex < 0) return;
  IPlaylistPlayerControl& control = Player(oPlayerIndex).Control();
  switch (control.GetState()) {
    case psLoaded:
    case psStopped: oState = pbsBuffered; break;
    case psPlaying: oState = pbsPlaying; break;
    case psPaused: oState = pbsPaused; break;
    case psFading: oState = pbsFading; break;
    case psEOF: oState = pbsEOF; break;
    case psError: oState = pbsError; break;
    // States not listed, such as psLoading, leave pbsNone, while oPlayerIndex still names the
    // player that holds the item.
    default: break;
  }
  const Ref<ISourceControl> source = control.GetOnAirSourceControl();
  // The position stays -1 when the player has no on-air control or its source cannot be cued.
  if (source && source->IsCueable()) oPosition = source->GetPosition();
}

Ref<ISourceControl> TPlaybackControl::GetSourceControl(int iIndex) {
  TReadGuard guard(*this);
  CheckIndex(iIndex, false);
  return MetadataAt(iIndex).GetSourceControl();
}

Ref<IPlaybackControlItemMetadata> TPlaybackControl::GetActivePlaylistItemMetadata(int iIndex) {
  TReadGuard guard(*this);
  CheckIndex(iIndex, false);
  return DoGetPlaybackControlItemMetadata(iIndex);
}

Ref<IPlaylist> TPlaybackControl::GetNextItems() {
  const Ref<IPlaylist> result = CreatePlaylist(Instance());
  // fNextItems uses the control's mutex, so this guard keeps the whole control from changing while
  // the copy is made.
  TReadGuard guard(*fNextItems);
  TUpdateGuard resultGuard(*result);
  result->Assign(fNextItems);
  for (int i = 0; i < fNextItems->GetCount() && i < result->GetCount(); ++i)
    result->GetMetadata(i)->SetStartTime(sttExpected, fNextItems->GetMetadata(i)->GetStartTime(sttExpected));
  return result;
}

void TPlaybackControl::PlayItemDetached(const Ref<IPlaylistItem>& iItem, const TPlaybackDeviceArray& iDevices) {
  if (!iItem || !iItem->IsPlayable()) throw Exception(Translate("Item is not playable."));
  const Ref<ISourceControl> control = CreateOnAirSourceControl(Instance(), iItem, iDevices);
  // The source is built and started before the lock is taken, so a slow device does not hold up
  // the control. If either step raises, nothing has been added to the background list. The index
  // -1 below says that no player belongs to this source.
  control->Play();
  TUpdateGuard guard(*this);
  AddBackgroundSourceControl(-1, control);
}

// List hooks.

void TPlaybackControl::ValidateItem(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iIndex) {
  // The new item pushes everything from iIndex on back by one, and it may have to play before what
  // is loaded there.
  CloseAutoLoadedPlayersFrom(iIndex);
  TPlaylist::ValidateItem(iItem, iMetadata, iIndex);
}

void TPlaybackControl::ItemAdded(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iIndex) {
  TPlaylist::ItemAdded(iItem, iMetadata, iIndex);
  if (fToRecycleBin) {
    // An item that comes back before the pending list is worked off must leave that list, or it
    // would be in the playlist and on its way to the recycle bin at once.
    const int pending = fToRecycleBin->IndexOf(iItem);
    if (pending >= 0) fToRecycleBin->Delete(pending);
  }
  // The metadata may come along with the item and still hold the start of an earlier playback, so
  // that time is overwritten.
  if (const Ref<IPlaylistItemMetadata> metadata = Supports<IPlaylistItemMetadata>(iMetadata))
    metadata->SetStartTime(sttStarted, -1.0);
  fPlaylistEmptySent = false;
  if (Supports<IEmbeddedPlaylistPlaylistItem>(iItem)) fEmbeddedPlaylistsCheck = true;
  // ItemRemoved lowers this counter by the same interface test. The two tests must stay alike, or
  // the count drifts away from the list.
  if (Supports<IAutoHookContainerPlaylistItem>(iItem)) ++fAutoHookContainerCount;
}

void TPlaybackControl::CanDelete(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iIndex,
                                 bool iClearing, bool& ioAllowed) {
  TPlaylist::CanDelete(iItem, iMetadata, iIndex, iClearing, ioAllowed);
  if (IsDeleting()) return;
  const Ref<IPlaylistItem> item = Supports<IPlaylistItem>(iItem);
  for (int p = 0; p < PlayerCount(); ++p) {
    if (Player(p).Control().GetItem() != item) continue;
    // A player that holds the item without playing it is closed, and the deletion may go on. Every
    // state not listed, such as playing or fading, refuses the deletion.
    switch (PlayerState(p)) {
      case psEmpty:
      case psLoaded:
      case psError:
      case psPaused: Player(p).DoClose(); break;
      default: ioAllowed = false; return;
    }
  }
  if (fAutomation || iIndex < 0) return;
  // In assist mode the link chain around the item changes: a loaded link slave after it is let go.
  const auto candidate = [this](int i) {
    return !IsHistory(i) && ItemAt(i)->IsPlayable();
  };
  // Looks for the nearest playable items outside the history on both sides. Take A with pioLinked,
  // then B, then C loaded in a player: without B, C would follow the linked A, so its player is
  // closed. If A is not linked, nothing changes for C.
  int before = iIndex - 1;
  while (before >= 0 && !candidate(before)) --before;
  if (before < 0 || !ItemAt(before)->GetOptions().Contains(pioLinked)) return;
  int after = iIndex + 1;
  while (after < GetCount() && !candidate(after)) ++after;
  if (after >= GetCount()) return;
  const int player = GetPlayerOfItem(ItemAt(after));
  // Only a player that is merely loaded is closed; one that already plays or is paused keeps its
  // item.
  if (player >= 0 && PlayerState(player) == psLoaded) Player(player).DoClose();
}

void TPlaybackControl::ItemRemoved(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iIndex,
                                   bool iClearing) {
  // Only items removed one by one are collected. Clearing the whole list or releasing the control
  // leaves the recycle list as it is.
  if (!IsDeleting() && !iClearing && fOptions.Contains(plcoUseRecycleBin) && fToRecycleBin) {
    const Ref<IPlaylistItemMetadata> copy = Supports<IPlaylistItemMetadata>(iMetadata);
    fToRecycleBin->AddWithMetadata(iItem, copy);
  }
  if (Supports<IAutoHookContainerPlaylistItem>(iItem)) --fAutoHookContainerCount;
  TPlaylist::ItemRemoved(iItem, iMetadata, iIndex, iClearing);
}

void TPlaybackControl::ItemMoved(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iOldIndex,
                                 int iNewIndex) {
  // A move changes only the positions between the two places: from 2 to 5, the items at 3 to 5 go
  // down by one and the rest stay. The range 2 to 5 holds the same items before and after the
  // move, so idle players on any of them are closed.
  const int low = std::min(iOldIndex, iNewIndex), high = std::max(iOldIndex, iNewIndex);
  for (int p = 0; p < PlayerCount(); ++p) {
    IPlaylistPlayerControl& control = Player(p).Control();
    const TPlayerState state = control.GetState();
    if (control.GetPFL() || IsPlayingOrFading(state)) continue;
    if (!fAutomation && !control.GetOptions().Contains(poAutoLoad)) continue;
    const int index = PlayerItemIndex(p);
    if (index >= low && index <= high) Player(p).DoClose();
  }
  TPlaylist::ItemMoved(iItem, iMetadata, iOldIndex, iNewIndex);
}

Ref<IInterface> TPlaybackControl::CreateMetadata(const Ref<IInterface>&) {
  return MakeRef<TPlaybackControlItemMetadata>(Instance(), this);
}

void TPlaybackControl::ItemChanged(std::uint32_t iBits, std::int64_t iItemID) {
  TPlaylist::ItemChanged(iBits, iItemID);
  if (!(iBits & 8192) || IsDeleting()) return;
  // The change is reported by item ID, and an item no longer in the list gives -1 and is passed
  // over.
  const int index = IndexOfID(iItemID);
  // The source control kept with the entry dates from before this change, so it is dropped rather
  // than used for the changed item.
  if (index >= 0) MetadataAt(index).SetSourceControl(nullptr);
}
