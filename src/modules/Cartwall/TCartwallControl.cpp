/*
 * Keeps the cartwall's pages, the active page, the output mode and a table of the state last
 * announced for each cart number. The pages and their list are built on the engine's own mutex, so
 * one lock covers them all. Setters work inside an update guard and note change bits; each update
 * step then compares the active page's players with the table and announces the differences.
 * Messages of the page list arrive in DoProcessMessage, which passes them on and flags that cart
 * states may have changed.
 */
#include "modules/Cartwall/TCartwallControl.h"

#include "modules/Cartwall/CartwallCommands.h"
#include "modules/Cartwall/CartwallSettings.h"
#include "modules/Cartwall/TCartwallPageControl.h"
#include "modules/Cartwall/TCartwallPageControlList.h"
#include "Playlist/IAudioCartwallItem.h"
#include "Playlist/ICartPlayerControl.h"
#include "Playlist/ICartwallItemList.h"
#include "Playlist/IPlaylistItem.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/EFormatError.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Instance/InstanceConfigKeys.h"
#include "Classes/Logging/IBasePlaylistItem.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TDefaultMessageQueue.h"

namespace {

// Gives null for an index out of range, which includes the -1 of no active page, so callers test
// the page and not the index.
Ref<ICartwallPageControl> PageOf(const Ref<TCartwallPageControlList>& iPages, int iIndex) {
  return iIndex < 0 || iIndex >= iPages->GetCount() ? nullptr : iPages->GetItem(iIndex);
}

[[noreturn]] void RaisePageIndexError() {
  throw EListError(Translate("Page index out of bounds"));
}

}  // namespace

const TInstanceObjectClass& TCartwallControl::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TCartwallControl, TUpdateObject>(QStringLiteral("TCartwallControl"), {});
  return info;
}

TCartwallControl::TCartwallControl(const Ref<IInstanceData>& iInstance) : TUpdateObject(iInstance) {
  fChangeMessage = kCartwallControlChange;
  fDefaultChangedDetails = kChangedSettings;
  fPages = MakeRef<TCartwallPageControlList>(iInstance, Mutex());
  ReadConfiguration();
  fOldOnAirMode = fOnAirMode;
  // Cart numbers start at 1 and entry 0 stays unused: a grid of 3 by 1 has 4 entries. The table
  // needs the grid size from ReadConfiguration and must exist before AddPage, whose update
  // refreshes the player states.
  fPlayerStates.assign(std::size_t(GetPlayerCount()) + 1, psEmpty);
  AddPage(true);
  if (const Ref<IRemoteController> controller = iInstance->GetRemoteController())
    controller->DeclareCommands(QStringLiteral("Cartwall"), CartwallCommands());
}

TCartwallControl::~TCartwallControl() {
  MarkDeleting();
  {
    // A page may outlive the engine in a handler running right now (it waits for the shared lock).
    TReadGuard guard(*this);
    // The pages were given a plain pointer to this engine, so each must drop it before the engine
    // is gone.
    for (int i = 0; i < fPages->GetCount(); ++i)
      if (auto* page = dynamic_cast<TCartwallPageControl*>(fPages->GetItem(i).Get())) page->DetachCartwallControl();
  }
  // This is a counted reference of its own and would keep the page alive even after the list has
  // let go of it.
  fLastActivePage = nullptr;
  fPages = nullptr;
}

void TCartwallControl::ReadConfiguration() {
  const Ref<IConfiguration> config = Instance()->GetConfig();
  const auto readInteger = [&](const char* iKey, int iDefault) {
    return config->ReadInteger(kInstanceCategory, kCartwallSection, QLatin1String(iKey), iDefault);
  };
  fGridWidth = readInteger("PlayerCountX", 3);
  fGridHeight = readInteger("PlayerCountY", 1);
  // Every page, numbering and state table needs at least one cell.
  if (fGridWidth < 1 || fGridHeight < 1) {
    Instance()->GetLogger()->SystemLog(
        lcWarning,
        FormatText(Translate("The cartwall grid of %d by %d positions is invalid; one row of three is used"),
                   {fGridWidth, fGridHeight}),
        false);
    // Both sizes are replaced even if only one is bad: 0 by 5 becomes 3 by 1, not 3 by 5.
    fGridWidth = 3;
    fGridHeight = 1;
  }
  fOptions = TCartwallOptions::FromConfig(*config, kInstanceCategory, kCartwallSection, DefaultCartwallOptions());
  fEOFWarning = readInteger("EOFWarning", 10);
  // Texts that are no key give the default.
  fNumbering = TEnum<TCartwallNumbering>::FromKey(
      config->ReadString(kInstanceCategory, kCartwallSection, QStringLiteral("Numbering"), QString()), cnLeftToRight);
  fOnAirMode = TEnum<TCartwallOnAirMode>::FromKey(
      config->ReadString(kInstanceCategory, kCartwallSection, QStringLiteral("DefaultOnAirMode"), QString()),
      oamOnAir);
}

// Needs fPages to be set already, as the queue starts to observe the list here. The remote
// controller is optional.
std::unique_ptr<TMessageQueue> TCartwallControl::CreateMessageQueue() {
  auto queue = std::make_unique<TDefaultMessageQueue>(Instance(), false, ClassType().Name());
  queue->BeginObserve(fPages.Get());
  if (const Ref<IRemoteController> controller = Instance()->GetRemoteController()) queue->BeginObserve(controller.Get());
  return queue;
}

Ref<ICartwallPageControlList> TCartwallControl::GetPages() {
  return fPages;
}

// A change that isn't allowed is dropped without an error, so a caller who must be sure reads the
// mode back. VT is left only with iForce, but iForce doesn't lift the on-air and PFL locks, which
// hold the mode while a cart on any page is playing.
void TCartwallControl::SetOnAirModeEx(TCartwallOnAirMode iValue, bool iForce) {
  TUpdateGuard guard(*this);
  if (fOnAirMode == oamVT && !iForce) return;
  if (iValue == fOnAirMode) return;
  if (fOnAirMode == oamOnAir && fOptions.Contains(coLockOnAir) && AnyCartPlaying()) return;
  if (fOnAirMode == oamPFL && fOptions.Contains(coLockPFL) && AnyCartPlaying()) return;
  fOnAirMode = iValue;
  AddChanged(kChangedOnAirMode);
}

bool TCartwallControl::AnyCartPlaying() {
  TReadGuard guard(*fPages);
  for (int i = 0; i < fPages->GetCount(); ++i)
    if (fPages->GetItem(i)->GetActiveItemCount() > 0) return true;
  return false;
}

void TCartwallControl::SetActivePageIndex(int iValue) {
  TUpdateGuard guard(*this);
  if (iValue == fActivePageIndex) return;
  // -1 is valid and means that no page is active.
  if (iValue < -1 || iValue >= fPages->GetCount()) RaisePageIndexError();
  fActivePageIndex = iValue;
  AddChanged(kChangedActivePage);
}

Ref<ICartwallPageControl> TCartwallControl::GetActivePage() {
  TReadGuard guard(*this);
  return PageOf(fPages, fActivePageIndex);
}

void TCartwallControl::GetActivePagePlayerStates(TPlayerStateArray& oStates) {
  TReadGuard guard(*this);
  // Looks at every cart and not just at those reported as changed, so the copy holds the states of
  // this moment. Differences found on the way are announced as usual.
  RefreshPlayerStates(true);
  oStates = fPlayerStates;
}

// Turns a cart number, counted from 1, into a column and row counted from 0. With a width of 3,
// number 5 gives column 4 % 3 = 1 and row 4 / 3 = 1. With a height of 2, counted top to bottom, it
// gives column 2 and row 0. The number isn't checked against the grid.
TPoint TCartwallControl::IndexToPosition(int iIndex) {
  TReadGuard guard(*this);
  if (fNumbering == cnLeftToRight) return {(iIndex - 1) % fGridWidth, (iIndex - 1) / fGridWidth};
  if (fNumbering == cnTopToBottom) return {(iIndex - 1) / fGridHeight, (iIndex - 1) % fGridHeight};
  return {-1, -1};
}

Ref<ICartwallPageControl> TCartwallControl::AddPage(bool iMakeActive) {
  TUpdateGuard guard(*this);
  const Ref<ICartwallPageControl> page = MakeRef<TCartwallPageControl>(Instance(), Mutex(), this);
  fPages->Add(page);
  // The new page also becomes active when there was no active page, whatever the caller asked for.
  if (iMakeActive || fActivePageIndex == -1) {
    fActivePageIndex = fPages->GetCount() - 1;
    AddChanged(kChangedActivePage);
  }
  return page;
}

void TCartwallControl::DeletePage(int iIndex) {
  TUpdateGuard guard(*this);
  fPages->Delete(iIndex);
  // Only an index that now points past the end moves back. Deleting the sole page takes it from 0
  // to -1, which means no active page.
  if (fActivePageIndex > fPages->GetCount() - 1) {
    --fActivePageIndex;
    AddChanged(kChangedActivePage);
  }
}

void TCartwallControl::MovePage(int iOldIndex, int iNewIndex) {
  TUpdateGuard guard(*this);
  if (iOldIndex == iNewIndex) return;
  const int count = fPages->GetCount();
  if (iOldIndex < 0 || iOldIndex >= count || iNewIndex < 0 || iNewIndex >= count) RaisePageIndexError();
  // The page is remembered, not its index, because a move shifts the pages in between. If page 0
  // moves to place 2, an active page 1 slides to index 0 and stays active.
  const Ref<ICartwallPageControl> active = PageOf(fPages, fActivePageIndex);
  fPages->Move(iOldIndex, iNewIndex);
  const int index = active ? fPages->IndexOf(active) : -1;
  if (index != fActivePageIndex) {
    fActivePageIndex = index;
    AddChanged(kChangedActivePage);
  }
}

void TCartwallControl::CloseAllPages() {
  TUpdateGuard guard(*this);
  fPages->Clear();
  fActivePageIndex = -1;
  AddChanged(kChangedActivePage);
}

void TCartwallControl::StopAllPlayers() {
  TReadGuard guard(*this);
  for (int i = 0; i < fPages->GetCount(); ++i) fPages->GetItem(i)->StopAll();
}

void TCartwallControl::AddPlaylistItems(const Ref<IPlaylist>& iItems) {
  TUpdateGuard guard(*this);
  // The guard spans both steps, so the page made or found here is still the active one when the
  // items are added.
  if (!GetActivePage()) AddPage(true);
  GetActivePage()->AddPlaylistItems(iItems, {0, 0}, false);
}

void TCartwallControl::DoBeginUpdate() {
  TUpdateObject::DoBeginUpdate();
  // Remembered at the start of the update, so that SendChangeMessage can report the old mode along
  // with the new one.
  fOldOnAirMode = fOnAirMode;
}

void TCartwallControl::CheckChanged(bool& ioChanged) {
  TUpdateObject::CheckChanged(ioChanged);
  // Reads and clears the flag in one step, so a message from the page list makes one update count
  // as changed and not the later ones too.
  if (std::exchange(fItemStatesMayHaveChanged, false)) ioChanged = true;
}

void TCartwallControl::IncUpdateState() {
  TUpdateObject::IncUpdateState();
  RefreshPlayerStates(false);
}

void TCartwallControl::SendChangeMessage() {
  // The mode message goes out ahead of the general change message.
  if (PendingChanges() & kChangedOnAirMode)
    SendMessageWithData(kCartwallControlOnAirModeChange, {int(fOldOnAirMode), int(fOnAirMode)});
  TUpdateObject::SendChangeMessage();
}

void TCartwallControl::RefreshPlayerStates(bool iEveryCart) {
  const int count = GetPlayerCount();
  const Ref<ICartwallPageControl> page = PageOf(fPages, fActivePageIndex);
  std::vector<Ref<ICartPlayerControl>> changed;
  // The page says which of its players changed since the last look: a load of thousands of carts
  // changes a few dozen at a time, and a look at every cart each time made it quadratic.
  auto* const ownPage = dynamic_cast<TCartwallPageControl*>(page.Get());
  // The page's list of changed players is taken first, even if every cart will be looked at, so
  // that it doesn't pile up for a later look. The short way is valid only while the active page
  // stays the same, since the table still holds the states of the page before. This test must
  // therefore run before fLastActivePage is updated.
  const bool onlyChanged = ownPage && ownPage->TakePlayersChangedForCartwall(changed) && !iEveryCart &&
                           page == fLastActivePage;
  if (page != fLastActivePage) {
    SendMessageWithData(kCartwallActivePageChange, {QVariant::fromValue(fLastActivePage), QVariant::fromValue(page)});
    fLastActivePage = page;
  }
  if (onlyChanged) {
    for (const Ref<ICartPlayerControl>& player : changed) {
      const Ref<IAudioCartwallItem> cart = player->GetItem();
      const int number = cart ? cart->GetIndex() : 0;
      // A cart numbered beyond the grid has no entry in the table and is passed over.
      if (number >= 1 && number <= count) AnnouncePlayerState(std::size_t(number), player->GetState(), cart);
    }
    return;
  }
  // Everything starts as empty, so numbers that have lost their cart, or all of them when no page
  // is active, are announced as psEmpty.
  TPlayerStateArray states(std::size_t(count) + 1, psEmpty);
  std::vector<Ref<IAudioCartwallItem>> carts(std::size_t(count) + 1);
  if (page) {
    const Ref<ICartwallItemList> items = page->GetItems();
    // Holds the item list still, so that index i means the same cart for the item and for its
    // player.
    TReadGuard guard(*items);
    for (int i = 0; i < items->GetCount(); ++i) {
      const Ref<IAudioCartwallItem> cart = Supports<IAudioCartwallItem>(items->GetItem(i));
      if (!cart) continue;
      const int number = cart->GetIndex();
      if (number < 1 || number > count) continue;
      const Ref<ICartPlayerControl> player = page->GetPlayerControl(i);
      // If two carts share a number, the later one in the list wins.
      states[std::size_t(number)] = player ? player->GetState() : psEmpty;
      carts[std::size_t(number)] = cart;
    }
  }
  for (std::size_t n = 1; n < states.size(); ++n) AnnouncePlayerState(n, states[n], carts[n]);
}

// Sends a message only if the state differs from the table's entry. The entry is overwritten after
// sending, because the message carries the old state beside the new one. For an empty position the
// cart and the item are null.
void TCartwallControl::AnnouncePlayerState(std::size_t iNumber, TPlayerState iState,
                                           const Ref<IAudioCartwallItem>& iCart) {
  if (iState == fPlayerStates[iNumber]) return;
  const Ref<IBasePlaylistItem> item = iCart ? Ref<IBasePlaylistItem>(iCart->GetPlaylistItem()) : nullptr;
  SendMessageWithData(kCartwallPlayerStateChange,
                      {int(iNumber), int(fPlayerStates[iNumber]), int(iState), QVariant::fromValue(iCart),
                       QVariant::fromValue(item), int(fOnAirMode)});
  fPlayerStates[iNumber] = iState;
}

void TCartwallControl::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TUpdateObject::DoProcessMessage(iMessage);
  const QString type = iMessage->GetMessageType();
  if (type == kCartwallPageListChange) {
    SendMessage(kCartwallControlPageListChange);
    // No refresh happens here: the flag makes CheckChanged report a change.
    fItemStatesMayHaveChanged = true;
  } else if (type == kCartwallPageListPageChange) {
    SendMessageWithData(kCartwallControlPageChange, {iMessage->GetData(0)});
    fItemStatesMayHaveChanged = true;
  } else if (type == QLatin1String("EXECUTE")) {
    // The remote controller's message carries the command text as its first value.
    ExecuteCommand(iMessage->GetData(0).toString());
  }
}
