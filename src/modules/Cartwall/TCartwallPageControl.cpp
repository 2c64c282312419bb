/*
 * Runs one cartwall page: its carts, their players, the play sequence, triggers, cart numbers and
 * the modified flag. Messages from the carts, players and cartwall arrive in runs;
 * DoProcessMessage notes what changed, and the last message of a run announces it as a single
 * change. IncUpdateState then works out the current cart, the sequence positions and the numbers,
 * looking at the changed players alone where that is enough. Cart loads queued during an update
 * start when it ends. The page and its item list share one lock, and the pointer to the cartwall
 * can be cleared at any time, so it is tested before use.
 */
#include "modules/Cartwall/TCartwallPageControl.h"

#include "modules/Cartwall/TActiveCartwallItemList.h"
#include "modules/Cartwall/TBaseCartwallItem.h"
#include "modules/Cartwall/TCartPlayerControl.h"
#include "modules/Cartwall/TCartwallItemList.h"
#include "modules/Playout/ISourceControl.h"
#include "Playlist/IActionList.h"
#include "Playlist/ICartPlayerControl.h"
#include "Playlist/ICartwallControl.h"
#include "Playlist/ICartwallTrigger.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/PlayingStates.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TDefaultMessageQueue.h"
#include "Classes/Serialization/PersistentFields.h"

#include <algorithm>
#include <unordered_set>
#include <utility>
#include <vector>

// Caption, carts and sequence make up the stored page; the players, the current cart and the
// sequence positions are worked out at run time.
const TInstanceObjectClass& TCartwallPageControl::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TCartwallPageControl, TSerializableObject>(
      QStringLiteral("TCartwallPageControl"),
      {PersistentXMLNodeNameAttribute(QStringLiteral("CartwallPage")), PersistencyUseClassNameAttribute(false),
       PersistentFieldsAttribute({
           PersistentString(&TCartwallPageControl::fCaption, QStringLiteral("Caption")),
           PersistentSerializable(&TCartwallPageControl::fItems, QStringLiteral("CartwallItems"), 0,
                                  TPersistentField::kAllBits, true),
           PersistentStrings(&TCartwallPageControl::fSequence, QStringLiteral("Sequence"), QStringLiteral("Item")),
       })});
  return info;
}

// A page needs the shared lock and its cartwall, which this form cannot supply.
TCartwallPageControl::TCartwallPageControl(const Ref<IInstanceData>& iInstance) : TSerializableObject(iInstance) {
  throw Exception(Translate("Default constructor cannot be used"));
}

// The hash is taken last, once the list, the sequence and the field defaults are in place, so a
// new page compares as unmodified.
TCartwallPageControl::TCartwallPageControl(const Ref<IInstanceData>& iInstance, const Ref<IMutex>& iMutex,
                                           ICartwallControl* iCartwallControl)
    : TSerializableObject(iInstance), fCartwallControl(iCartwallControl) {
  SetSharedLock(iMutex);
  fChangeMessage = kCartwallPageChange;
  fItems = MakeRef<TActiveCartwallItemList>(iInstance, this);
  fItems->SetSharedLock(iMutex);
  fSequence = MakeRef<TStringsAdapter>();
  ApplyFieldDefaults(ClassInfo());
  fHashBeforeModified = GetHash();
}

TCartwallPageControl::~TCartwallPageControl() {
  MarkDeleting();
  // The carts go first, with their players, which are detached on the way: a player still
  // loading is not waited for (its thread gives up).
  fItems = nullptr;
}

// Observing the item list and the cartwall brings DoProcessMessage its messages from them. A page
// already detached from its cartwall observes the list alone.
std::unique_ptr<TMessageQueue> TCartwallPageControl::CreateMessageQueue() {
  auto queue = std::make_unique<TDefaultMessageQueue>(Instance(), false, ClassType().Name());
  queue->BeginObserve(fItems.Get());
  if (ICartwallControl* cartwall = fCartwallControl.load()) queue->BeginObserve(cartwall);
  return queue;
}

void TCartwallPageControl::SetMutex(const Ref<IMutex>& iMutex) {
  TSerializableObject::SetMutex(iMutex);
  // The list must follow the page to the new lock. It is null until the constructor has made it
  // and again once the destructor drops it.
  if (fItems) fItems->SetSharedLock(iMutex);
}

Ref<ICartwallControl> TCartwallPageControl::GetCartwallControl() {
  TReadGuard guard(*this);
  return Ref<ICartwallControl>(fCartwallControl.load());
}

// From here on the page has no cartwall: GetCartwallControl gives null and NumberItems leaves the
// cart numbers as they are.
void TCartwallPageControl::DetachCartwallControl() {
  fCartwallControl.store(nullptr);
}

Ref<ICartwallItemList> TCartwallPageControl::GetItems() {
  return fItems;
}

void TCartwallPageControl::SetModified(bool iValue) {
  TUpdateGuard guard(*this);
  // Comes before the early return, so clearing the flag takes the present content as the new
  // baseline even if the flag was already clear.
  if (!iValue) fHashBeforeModified = GetHash();
  if (iValue == fModified) return;
  fModified = iValue;
  AddChanged(kAllChanged);
}

void TCartwallPageControl::QueueCartLoad(const Ref<TCartPlayerControl>& iPlayer) {
  fQueuedCartLoads.push_back(iPlayer);
  // The second value of insert_or_assign is true for a new key alone, so queuing the same player
  // again does not count its load twice.
  const bool loading = iPlayer->GetState() == psLoading;
  if (fPlayers.insert_or_assign(iPlayer->GetObjectID(), TPlayerEntry{iPlayer.Get(), loading}).second && loading)
    ++fLoadingPlayers;
}

void TCartwallPageControl::ForgetCartPlayer(const Ref<TCartPlayerControl>& iPlayer) {
  const auto entry = fPlayers.find(iPlayer->GetObjectID());
  if (entry == fPlayers.end()) return;
  // A player that leaves while loading gives back its count here, since TakePlayerChange ignores
  // it once its entry is gone.
  if (entry->second.Loading) --fLoadingPlayers;
  fPlayers.erase(entry);
}

void TCartwallPageControl::TakePlayerChange(std::int64_t iSender) {
  // A player whose cart left the page meanwhile is not the page's any more.
  const auto entry = fPlayers.find(iSender);
  if (entry == fPlayers.end()) return;
  const Ref<ICartPlayerControl> player(entry->second.Player);
  fPlayersChangedInRun.push_back(player);
  // A load ends once (its player never loads again), and its player says so by a change.
  if (entry->second.Loading && player->GetState() != psLoading) {
    // Cleared so that the player's later changes do not lower the count again.
    entry->second.Loading = false;
    --fLoadingPlayers;
  }
}

// Hands over the players changed since the last call and starts afresh, so each change is
// delivered once. False means that the list does not tell everything and the caller has to look at
// all carts.
bool TCartwallPageControl::TakePlayersChangedForCartwall(std::vector<Ref<ICartPlayerControl>>& oPlayers) {
  oPlayers = std::exchange(fPlayersChangedForCartwall, {});
  return !std::exchange(fCartwallLooksAtAll, false);
}

// Within an update of the page the loads stay queued until DoEndUpdate calls with true; outside
// one they start at once. The queue is emptied before StartLoads runs, so a player queued
// meanwhile goes into a new one.
void TCartwallPageControl::StartQueuedCartLoads(bool iPageUpdateEnds) {
  if (fUpdating && !iPageUpdateEnds) return;
  // A cart removed again meanwhile was detached: its load gives up at once.
  TCartPlayerControl::StartLoads(std::exchange(fQueuedCartLoads, {}));
}

void TCartwallPageControl::DoBeginUpdate() {
  TSerializableObject::DoBeginUpdate();
  fUpdating = true;
}

void TCartwallPageControl::DoEndUpdate() {
  TSerializableObject::DoEndUpdate();
  fUpdating = false;
  StartQueuedCartLoads(true);
}

// Loading fills the fields and so changes the hash; the content just read becomes the baseline for
// later comparisons.
void TCartwallPageControl::AfterLoad() {
  TSerializableObject::AfterLoad();
  fModified = false;
  fHashBeforeModified = GetHash();
}

Ref<IStrings> TCartwallPageControl::GetSequence() {
  TReadGuard guard(*this);
  // Callers get a clone: editing it leaves the page's sequence alone, and a new order goes through
  // SetSequence, which announces it.
  return fSequence->Clone();
}

void TCartwallPageControl::SetSequence(const Ref<IStrings>& iValue) {
  TUpdateGuard guard(*this);
  fSequence->Assign(iValue);
  AddChanged(kAllChanged);
}

// Null is a normal answer, for an entry without metadata or without a player, and callers test for
// it.
Ref<ICartPlayerControl> TCartwallPageControl::GetPlayerControl(int iIndex) {
  const Ref<IActiveCartwallItemMetadata> metadata = fItems->GetMetadata(iIndex);
  return metadata ? metadata->GetPlayerControl() : nullptr;
}

Ref<ICartPlayerControl> TCartwallPageControl::GetPlayerControlOfItem(const Ref<ICartwallItem>& iItem) {
  // Keeps the list still between finding the index and using it.
  TReadGuard guard(*fItems);
  const int index = fItems->IndexOf(iItem);
  return index < 0 ? nullptr : GetPlayerControl(index);
}

// Both values are read under one guard, so the tick count belongs to the cart returned. With no
// current cart they are null and 0.
void TCartwallPageControl::GetCurrentItemEx(Ref<ICartwallItem>& oItem, std::int64_t& oStartTickCount) {
  TReadGuard guard(*this);
  oItem = fCurrentItem;
  oStartTickCount = fCurrentItemStartTickCount;
}

// Carts without a player are skipped. The visitor runs with the list's guard held and must leave
// the list's contents alone, since the loop relies on its count and indexes.
void TCartwallPageControl::ForEachPlayer(
    const std::function<void(const Ref<ICartwallItem>&, const Ref<ICartPlayerControl>&)>& iVisit) {
  TReadGuard guard(*fItems);
  for (int i = 0; i < fItems->GetCount(); ++i)
    if (const Ref<ICartPlayerControl> player = GetPlayerControl(i)) iVisit(fItems->GetItem(i), player);
}

// A cart fading out is not counted here, though HasCartPlayingOrFading does report it.
int TCartwallPageControl::GetActiveItemCount() {
  int count = 0;
  ForEachPlayer([&](const Ref<ICartwallItem>&, const Ref<ICartPlayerControl>& iPlayer) {
    if (iPlayer->GetState() == psPlaying) ++count;
  });
  return count;
}

bool TCartwallPageControl::HasCartPlayingOrFading() {
  bool sounding = false;
  ForEachPlayer([&](const Ref<ICartwallItem>&, const Ref<ICartPlayerControl>& iPlayer) {
    sounding = sounding || IsPlayingOrFading(iPlayer->GetState());
  });
  return sounding;
}

// Both carts come from the last FindSequencePositions and either may be null. In a sequence A, B,
// C with B playing and C stopped, B and C are clicked; with nothing playing, just the first
// stopped cart is, and with the last entry playing, just that one.
void TCartwallPageControl::StartNext() {
  TUpdateGuard guard(*this);
  if (fCurrentInSequence)
    if (const Ref<ICartPlayerControl> player = GetPlayerControlOfItem(fCurrentInSequence)) player->Click();
  if (fNextInSequence)
    if (const Ref<ICartPlayerControl> player = GetPlayerControlOfItem(fNextInSequence)) player->Click();
}

void TCartwallPageControl::StopAll() {
  TUpdateGuard guard(*this);
  ForEachPlayer([](const Ref<ICartwallItem>&, const Ref<ICartPlayerControl>& iPlayer) { iPlayer->StopOrFadeOut(); });
}

void TCartwallPageControl::FadeOutAll() {
  TUpdateGuard guard(*this);
  ForEachPlayer([](const Ref<ICartwallItem>&, const Ref<ICartPlayerControl>& iPlayer) { iPlayer->FadeOut(); });
}

// A cart that is not on this page or has no player can be closed; one fading out still sounds and
// cannot.
bool TCartwallPageControl::CanCloseItem(const Ref<ICartwallItem>& iItem) {
  const Ref<ICartPlayerControl> player = GetPlayerControlOfItem(iItem);
  if (!player) return true;
  const TPlayerState state = player->GetState();
  return !IsPlayingOrFading(state);
}

void TCartwallPageControl::ExecuteTriggers(const Ref<ICartwallItem>& iItem, TCartwallTriggerCondition iCondition) {
  TUpdateGuard guard(*this);
  // The request arrives as a message, and the cart may have left the page before it is handled.
  if (!iItem || fItems->IndexOf(iItem) < 0) return;
  const Ref<ICartwallTriggerList> triggers = iItem->GetTriggers();
  TReadGuard triggersGuard(*triggers);
  for (int i = 0; i < triggers->GetCount(); ++i) {
    const Ref<ICartwallTrigger> trigger = triggers->GetItem(i);
    if (trigger->GetCondition() != iCondition) continue;
    // Null if the other cart is not on this page. The action on it is then skipped, but the
    // additional actions below still run.
    const Ref<ICartwallItem> target = fItems->FindByUniqueID(trigger->GetOtherItem());
    const Ref<ICartPlayerControl> targetPlayer = target ? GetPlayerControlOfItem(target) : nullptr;
    // Calls the given player method on the page's players except that of the triggering cart,
    // which keeps sounding.
    const auto others = [&](void (ICartPlayerControl::*iOperation)()) {
      ForEachPlayer([&](const Ref<ICartwallItem>& iCart, const Ref<ICartPlayerControl>& iPlayer) {
        if (iCart != iItem) (iPlayer.Get()->*iOperation)();
      });
    };
    switch (trigger->GetAction()) {
      case taStartItem:
        if (targetPlayer) targetPlayer->Play();
        break;
      case taStopItem:
        if (targetPlayer) targetPlayer->Stop();
        break;
      case taFadeOutItem:
        if (targetPlayer) targetPlayer->FadeOut();
        break;
      case taStopAllOnThisPage:
        others(&ICartPlayerControl::StopOrFadeOut);
        break;
      case taFadeOutAllOnThisPage:
        others(&ICartPlayerControl::FadeOut);
        break;
      case taNothing:
        break;
    }
    // Runs for each trigger whose condition fits, taNothing included, so a trigger can consist of
    // additional actions alone.
    trigger->GetAdditionalActions()->ExecuteAsync(0, 0);
  }
}

// Collects the changes of a run as bits and flags, leaving the costly work to IncUpdateState.
// Triggers and a change of the on-air mode are acted on at once.
void TCartwallPageControl::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TSerializableObject::DoProcessMessage(iMessage);
  const QString type = iMessage->GetMessageType();
  if (type == kCartwallItemsChange) {
    fChangesInRun |= kChangedItems;
    // The list tells of its carts' changes too, which move none.
    constexpr std::uint32_t kCartsChanged = TCartwallItemList::kItemChanged | TCartwallItemList::kMetadataChanged;
    fCartsRearrangedInRun = fCartsRearrangedInRun || (iMessage->GetData(0).toUInt() & ~kCartsChanged) != 0;
  } else if (type == kCartwallItemsItemChange) {
    fChangesInRun |= kChangedItem;
    // A cart moved on the grid changes the numbering as much as one added or removed.
    fCartsRearrangedInRun =
        fCartsRearrangedInRun || (iMessage->GetData(1).toUInt() & TBaseCartwallItem::kChangedGeometry) != 0;
  } else if (type == kCartPlayerControlChange) {
    fChangesInRun |= kChangedPlayer;
    TakePlayerChange(iMessage->GetSender());
  } else if (type == kCartPlayerControlTriggers) {
    ExecuteTriggers(iMessage->GetData(0).value<Ref<IAudioCartwallItem>>(),
                    TCartwallTriggerCondition(iMessage->GetData(1).toInt()));
  } else if (type == kCartwallControlChange) {
    // Sets no bit in fChangesInRun, which is why CheckChanged has to look at this flag itself.
    fCartwallControlChanged = true;
  } else if (type == kCartwallControlOnAirModeChange) {
    StopForModeChange(TCartwallOnAirMode(iMessage->GetData(0).toInt()));
  }
}

void TCartwallPageControl::StopForModeChange(TCartwallOnAirMode iOldMode) {
  // The page stops its carts, not each cart's player for itself: a player that observed the
  // cartwall got every other cart's state change too, and loading a page of thousands of carts
  // posted each cart's change to every cart.
  if (iOldMode == oamOffAir) return;
  // Reached when the old mode was on air or PFL, whichever mode follows.
  ForEachPlayer([](const Ref<ICartwallItem>&, const Ref<ICartPlayerControl>& iPlayer) { iPlayer->Stop(); });
}

void TCartwallPageControl::DoProcessMessageEx(const Ref<IBaseMessage>& iMessage, int iRemaining, bool iIsLast) {
  TSerializableObject::DoProcessMessageEx(iMessage, iRemaining, iIsLast);
  // A run of 500 cart messages ends in one AddChanged with their bits combined; the exchange
  // clears them for the next run.
  if (iIsLast && fChangesInRun != 0) AddChanged(std::exchange(fChangesInRun, 0));
}

void TCartwallPageControl::CheckChanged(bool& ioChanged) {
  TSerializableObject::CheckChanged(ioChanged);
  if (fCartwallControlChanged) ioChanged = true;
}

void TCartwallPageControl::IncUpdateState() {
  TSerializableObject::IncUpdateState();
  // A run of the carts' and their players' messages alone (a load brings such runs, batch after
  // batch) is looked at through the players that changed: passes over every cart in each run made
  // loading a page quadratic in its carts. Anything else (carts added, removed or moved, the
  // cartwall's numbering, the page's own fields) takes a look at every cart.
  const bool everyCart = std::exchange(fCartwallControlChanged, false) ||
                         std::exchange(fCartsRearrangedInRun, false) ||
                         (PendingChanges() & ~(kChangedPlayer | kChangedItem | kChangedItems)) != 0;
  // Emptied on each pass, so a player is looked at once per run it changed in.
  const std::vector<Ref<ICartPlayerControl>> changed = std::exchange(fPlayersChangedInRun, {});
  if (everyCart) {
    FindCurrentItem();
    NumberItems();
    fCartwallLooksAtAll = true;
  } else {
    FindCurrentItemAmong(changed);
  }
  if (everyCart || AnyInSequence(changed)) FindSequencePositions();
  // Once more changes are collected than the page has players, a look at all carts costs no more:
  // with 10 players, 8 collected and 3 new ones give 11, and the list is dropped. The flag then
  // stays set until TakePlayersChangedForCartwall is called.
  if (fCartwallLooksAtAll || fPlayersChangedForCartwall.size() + changed.size() > fPlayers.size()) {
    fCartwallLooksAtAll = true;
    fPlayersChangedForCartwall.clear();
  } else {
    fPlayersChangedForCartwall.insert(fPlayersChangedForCartwall.end(), changed.begin(), changed.end());
  }
  // A player's change (which every state and source change brings) leaves the stored form as it
  // was: only other changes are worth the hash of every cart and item. While carts load, their
  // items change as their files are read, batch after batch: the page is hashed once they are all
  // loaded, not once per batch (which made loading a page quadratic in its carts).
  if (!fModified && (PendingChanges() & ~kChangedPlayer) != 0) fHashCheckDue = true;
  // The check stays due across runs until the last load has ended or left the page.
  if (fHashCheckDue && !fModified && !AnyCartLoading()) {
    fHashCheckDue = false;
    // The comparison can set the flag but not clear it: undoing an edit leaves the page modified
    // until SetModified(false) or a load.
    if (GetHash() != fHashBeforeModified) {
      fModified = true;
      AddChanged(kAllChanged);
    }
  }
}

void TCartwallPageControl::FindCurrentItem() {
  // Reset first, as ConsiderForCurrentItem replaces the cart found so far just for a later start.
  fCurrentItem = nullptr;
  fCurrentItemStartTickCount = 0;
  ForEachPlayer([this](const Ref<ICartwallItem>& iCart, const Ref<ICartPlayerControl>& iPlayer) {
    ConsiderForCurrentItem(iCart, iPlayer);
  });
}

// The cart started last wins: with starts at 1000, 3000 and 2000 the second stays current. Equal
// starts keep the cart found first, and a player without a source control is passed over.
void TCartwallPageControl::ConsiderForCurrentItem(const Ref<ICartwallItem>& iCart,
                                                  const Ref<ICartPlayerControl>& iPlayer) {
  if (!IsPlayingOrFading(iPlayer->GetState())) return;
  const Ref<ISourceControl> control = iPlayer->GetCurrentSourceControl();
  if (!control) return;
  const std::int64_t started = control->GetStartTickCount();
  if (started <= fCurrentItemStartTickCount) return;
  fCurrentItem = iCart;
  fCurrentItemStartTickCount = started;
}

// Gives the same cart as a full pass while the current one is unchanged, because no other cart can
// overtake it without a change of its own.
void TCartwallPageControl::FindCurrentItemAmong(const std::vector<Ref<ICartPlayerControl>>& iChanged) {
  // The current cart's own change may have ended it: then every cart is looked at again.
  for (const Ref<ICartPlayerControl>& player : iChanged)
    if (fCurrentItem && Ref<ICartwallItem>(player->GetItem()) == fCurrentItem) {
      FindCurrentItem();
      return;
    }
  for (const Ref<ICartPlayerControl>& player : iChanged) ConsiderForCurrentItem(player->GetItem(), player);
}

bool TCartwallPageControl::AnyInSequence(const std::vector<Ref<ICartPlayerControl>>& iPlayers) {
  if (fSequence->GetCount() == 0) return false;
  for (const Ref<ICartPlayerControl>& player : iPlayers)
    if (const Ref<IAudioCartwallItem> cart = player->GetItem(); cart && fSequence->IndexOf(cart->GetID()) >= 0)
      return true;
  return false;
}

// The current entry is the last one playing, the next the first stopped one after it, without
// wrapping to the start. With A stopped, B playing, C loading and D stopped, B is current and D is
// next.
void TCartwallPageControl::FindSequencePositions() {
  fCurrentInSequence = nullptr;
  fNextInSequence = nullptr;
  // Gives null for an entry whose cart is not on the page or has no player, and both loops then
  // step over it.
  const auto cartAndState = [&](int iEntry, TPlayerState& oState) -> Ref<ICartwallItem> {
    const Ref<ICartwallItem> cart = fItems->FindByUniqueID(fSequence->GetItem(iEntry));
    const Ref<ICartPlayerControl> player = cart ? GetPlayerControlOfItem(cart) : nullptr;
    if (!player) return nullptr;
    oState = player->GetState();
    return cart;
  };
  int current = -1;
  for (int entry = 0; entry < fSequence->GetCount(); ++entry) {
    TPlayerState state = psEmpty;
    if (const Ref<ICartwallItem> cart = cartAndState(entry, state); cart && state == psPlaying) {
      fCurrentInSequence = cart;
      current = entry;
    }
  }
  // With nothing playing, current is still -1 and the search starts at entry 0.
  for (int entry = current + 1; entry < fSequence->GetCount(); ++entry) {
    TPlayerState state = psEmpty;
    if (const Ref<ICartwallItem> cart = cartAndState(entry, state); cart && state == psStopped) {
      fNextInSequence = cart;
      return;
    }
  }
}

// Carts get numbers from 1; 0 means no number. The fixed numberings count grid cells, free ones
// included, while the occupied ones count the carts themselves and leave no gaps.
void TCartwallPageControl::NumberItems() {
  ICartwallControl* cartwall = fCartwallControl.load();
  if (!cartwall) return;
  const TCartwallNumbering numbering = cartwall->GetNumbering();
  const int width = cartwall->GetGridWidth(), height = cartwall->GetGridHeight();
  TReadGuard guard(*fItems);
  std::vector<Ref<ICartwallItem>> carts;
  for (int i = 0; i < fItems->GetCount(); ++i) carts.push_back(fItems->GetItem(i));
  switch (numbering) {
    case cnLeftToRight:
    case cnTopToBottom: {
      // A set, not a list searched per cart: a page of thousands of carts is numbered in one sweep.
      std::unordered_set<int> given;
      for (const Ref<ICartwallItem>& cart : carts) {
        // With a width of 10 and a height of 5, a cart at Top 2, Left 3 gets 2 * 10 + 3 + 1 = 24
        // by rows and 3 * 5 + 2 + 1 = 18 by columns.
        int index = numbering == cnLeftToRight ? cart->GetTop() * width + cart->GetLeft() + 1
                                               : cart->GetLeft() * height + cart->GetTop() + 1;
        // If two carts work out to the same number, the first in list order keeps it and the later
        // one gets 0, so FindByIndex has one match for each number above 0.
        if (index == 0 || !given.insert(index).second) index = 0;
        cart->SetIndex(index);
      }
      return;
    }
    case cnLeftToRightOccupied:
    case cnTopToBottomOccupied: {
      const bool rows = numbering == cnLeftToRightOccupied;
      // Sorts by row then column, or the reverse. Carts at Top 0, Left 4 and Top 1, Left 0 become
      // 1 and 2 by rows, but 2 and 1 by columns. The stable sort keeps carts on the same cell in
      // list order.
      std::stable_sort(carts.begin(), carts.end(), [&](const Ref<ICartwallItem>& iA, const Ref<ICartwallItem>& iB) {
        const std::pair<int, int> a = rows ? std::pair(iA->GetTop(), iA->GetLeft()) : std::pair(iA->GetLeft(), iA->GetTop());
        const std::pair<int, int> b = rows ? std::pair(iB->GetTop(), iB->GetLeft()) : std::pair(iB->GetLeft(), iB->GetTop());
        return a < b;
      });
      for (std::size_t i = 0; i < carts.size(); ++i) carts[i]->SetIndex(int(i) + 1);
      return;
    }
    default:
      // Clears numbers left from an earlier numbering, so that a cart command cannot reach a cart
      // by its old one.
      for (const Ref<ICartwallItem>& cart : carts) cart->SetIndex(0);
      return;
  }
}
