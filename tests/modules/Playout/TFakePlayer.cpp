/*
 * Simulates a playlist player's state machine without audio, so that a test decides when a held
 * load finishes, the Start Next point passes or the end is reached. Commands arriving through the
 * player interface mostly go out to the owner's event callbacks, and the owner moves the state
 * through the Do operations, which ignore or refuse most calls that do not fit the current state.
 * Changes are marked under an update guard and announced by SendChangeMessage. The factory keeps a
 * raw pointer to each control for the test, while the TFakePlayer it returns frees that control.
 */
#include "TFakePlayer.h"

#include "Classes/Formats/PlayingStates.h"
#include "Classes/Objects/TDefaultMessageQueue.h"
#include "Classes/Objects/TUpdateGuard.h"

const TInstanceObjectClass& TFakePlayerControl::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TFakePlayerControl, TUpdateObject>(QStringLiteral("TFakePlayerControl"), {});
  return info;
}

TFakePlayerControl::TFakePlayerControl(const Ref<IInstanceData>& iInstance, int iPlaylistIndex, int iIndex,
                                       const TOwnedPlayerEvents& iEvents)
    : TUpdateObject(iInstance), fPlaylistIndex(iPlaylistIndex), fIndex(iIndex), fEvents(iEvents) {}

// Both numbers count from one here but from zero in GetDeviceConfigID: playlist 0, player 1 gives
// "PLAYER 1-2" and "Player0_1".
QString TFakePlayerControl::GetCommandID() {
  return QStringLiteral("PLAYER %1-%2").arg(fPlaylistIndex + 1).arg(fIndex + 1);
}

QString TFakePlayerControl::GetDeviceConfigID() {
  return QStringLiteral("Player%1_%2").arg(fPlaylistIndex).arg(fIndex);
}

QVariantList TFakePlayerControl::Identification() const {
  return {0, fPlaylistIndex, fIndex};
}

void TFakePlayerControl::SetState(TPlayerState iState) {
  TUpdateGuard guard(*this);
  // Setting the state the player already has marks no change. The Do operations call this with
  // their own guard held, so guards on one object have to nest.
  if (fState == iState) return;
  fState = iState;
  AddChanged(1);
}

void TFakePlayerControl::SendChangeMessage() {
  // Read before the base class call, so that the decision rests on what was pending on entry.
  const bool changed = PendingChanges() != 0;
  TUpdateObject::SendChangeMessage();
  if (changed) SendMessageWithData(kPlayerControlChange, Identification());
}

void TFakePlayerControl::DoOpen(const Ref<IPlaylistItem>& iItem, const Ref<IPlaylistItemMetadata>& iMetadata,
                                bool iAsync) {
  TUpdateGuard guard(*this);
  // A new item is taken only when empty or after an error; a loaded, stopped or finished player
  // has to be closed first.
  if (fPFL || (fState != psEmpty && fState != psError)) return;
  fItem = iItem;
  fMetadata = iMetadata;
  fPosition = 0;
  // Only asynchronous opens can be held; a synchronous one finishes here even with fHoldLoads set.
  if (iAsync && fHoldLoads) {
    SetState(psLoading);
    return;
  }
  FinishOpen();
}

void TFakePlayerControl::FinishOpen() {
  // Needs an item. The comparison is case-sensitive: "ERROR 1" fails to open, "Error 1" loads.
  if (fItem->GetTitle().startsWith(QLatin1String("ERROR"))) {
    fErrorMessage = QStringLiteral("cannot open");
    SetState(psError);
    return;
  }
  SetState(psLoaded);
}

void TFakePlayerControl::DoClose() {
  TUpdateGuard guard(*this);
  fPFL = false;
  fItem = {};
  fMetadata = {};
  fAfterStartNext = false;
  SetState(psEmpty);
  // Marked apart from SetState, which marks nothing when the player was already empty.
  AddChanged(16);
}

bool TFakePlayerControl::DoStart() {
  TUpdateGuard guard(*this);
  // A stopped player does not start again directly: after DoStop this returns false until DoReset
  // has brought it back to psLoaded.
  if ((fPFL && !fOptions.Contains(poIndependentPFL)) || (fState != psLoaded && fState != psPaused)) return false;
  fAfterStartNext = false;
  fManualFade = false;
  SetState(psPlaying);
  // The start message carries four values (0, playlist, player, item); the stop messages carry
  // five, with 0.0 before the item.
  SendMessageWithData(kPlayerControlStart, Identification() + QVariantList{QVariant::fromValue(Ref<IBasePlaylistItem>(fItem))});
  return true;
}

bool TFakePlayerControl::DoPause() {
  TUpdateGuard guard(*this);
  if (!IsPlayingOrFading(fState)) return false;
  SendMessageWithData(kPlayerControlStop,
                      Identification() + QVariantList{0.0, QVariant::fromValue(Ref<IBasePlaylistItem>(fItem))});
  SetState(psPaused);
  return true;
}

void TFakePlayerControl::DoStop() {
  TUpdateGuard guard(*this);
  if (!IsPlayingOrFading(fState) && fState != psEOF && fState != psPaused) return;
  // From psEOF or psPaused no stop message is sent, because ReachEnd or DoPause already sent it.
  if (IsPlayingOrFading(fState))
    SendMessageWithData(kPlayerControlStop,
                        Identification() + QVariantList{0.0, QVariant::fromValue(Ref<IBasePlaylistItem>(fItem))});
  fPosition = 0;
  SetState(psStopped);
}

void TFakePlayerControl::DoReset() {
  TUpdateGuard guard(*this);
  if (fState != psLoaded && fState != psEOF && fState != psPaused && fState != psStopped) return;
  fPosition = 0;
  fAfterStartNext = false;
  SetState(psLoaded);
}

void TFakePlayerControl::DoFadeOut() {
  TUpdateGuard guard(*this);
  if (fState != psPlaying) return;
  fManualFade = true;
  // Nothing here ends the fade by itself; the player stays in psFading until it is stopped,
  // paused, closed or told to ReachEnd.
  SetState(psFading);
}

void TFakePlayerControl::DoSetPFL(bool iValue) {
  TUpdateGuard guard(*this);
  if (iValue == fPFL || fState == psEmpty || fState == psError) return;
  fPFL = iValue;
  AddChanged(17);
}

void TFakePlayerControl::PassStartNext() {
  TUpdateGuard guard(*this);
  // The state stays as it is, but a playing player stops counting as active in IsActive. The next
  // start, reset or close clears the flag.
  fAfterStartNext = true;
  AddChanged(kAllChanged);
}

void TFakePlayerControl::ReachEnd() {
  TUpdateGuard guard(*this);
  if (!IsPlayingOrFading(fState)) return;
  fAfterStartNext = true;
  SendMessageWithData(kPlayerControlStop,
                      Identification() + QVariantList{0.0, QVariant::fromValue(Ref<IBasePlaylistItem>(fItem))});
  SetState(psEOF);
}

void TFakePlayerControl::FinishLoading() {
  TUpdateGuard guard(*this);
  // Does nothing when the player was closed while its load was held, so a late call cannot revive
  // it.
  if (fState == psLoading) FinishOpen();
}

void TFakePlayerControl::SetPositionForTest(TTimeValue iValue) {
  SetField(fPosition, 1, iValue);
}

bool TFakePlayerControl::IsActive() {
  TReadGuard guard(*this);
  return fState == psPlaying && !fAfterStartNext;
}

void TFakePlayerControl::Open(const Ref<IPlaylistItem>& iItem, const Ref<IPlaylistItemMetadata>& iMetadata,
                              const Ref<ISourceControl>& iSourceControl) {
  // Changes nothing itself: the item is stored only when the owner calls DoOpen.
  if (fEvents.OnOpen) fEvents.OnOpen(this, iItem, iMetadata, iSourceControl);
}

void TFakePlayerControl::ReleaseItem() {
  TUpdateGuard guard(*this);
  fItem = {};
  fMetadata = {};
}

void TFakePlayerControl::CanOpen(const Ref<IPlaylistItem>& iItem, bool& oAccept) {
  // Without a handler oAccept keeps the value the caller gave it.
  if (fEvents.OnCanOpen) fEvents.OnCanOpen(this, iItem, oAccept);
}

void TFakePlayerControl::ExecutePlayerCommand(TPlayerCommand iCommand) {
  if (!fEvents.OnPlayerCommand) return;
  TUpdateGuard guard(*this);
  // The toggle is resolved under the guard, before the owner is called, so the owner receives
  // pcStop or pcStart and not pcStartStop.
  if (iCommand == pcStartStop) iCommand = fState == psPlaying || fState == psEOF || fState == psError || fState == psPaused ? pcStop : pcStart;
  fEvents.OnPlayerCommand(this, iCommand);
}

TFakePlayer::~TFakePlayer() {
  // The control is not reference counted, so this is where it ends; pointers to it in the
  // factory's Players must not be used afterwards.
  fControl->Free();
}

TOwnedPlayerFactory TFakePlayerFactory::Factory() {
  // The function captures the factory itself, which must therefore outlive its use. Options is
  // read at each call, so a change applies to players created later.
  return [this](const Ref<IInstanceData>& iInstance, int iPlaylistIndex, int iPlayerIndex, const Ref<IMutex>& iMutex,
                const TOwnedPlayerEvents& iEvents) -> std::unique_ptr<TOwnedPlayer> {
    auto* control = new TFakePlayerControl(iInstance, iPlaylistIndex, iPlayerIndex, iEvents);
    control->AfterConstruction();
    control->SetSharedLock(iMutex);
    control->SetOptions(Options);
    Players.push_back(control);
    return std::make_unique<TFakePlayer>(control);
  };
}
