/*
 * Wraps a player control in an adapter through which its playback control drives it. Calls such as
 * open, start or fade are forwarded to the wrapped control, and their results come back unchanged.
 * The other way runs through the three callbacks set at creation, by which the player reports
 * commands and openings to its owner.
 */
#include "modules/Playout/PlaylistPlayers.h"

#include "modules/Playout/TOrdinaryPlayerControl.h"

namespace {

// A playlist player owned by its playback control; freeing it frees the player (which closes it).
class TOwnedPlaylistPlayer final : public TOwnedPlayer {
public:
  explicit TOwnedPlaylistPlayer(TOrdinaryPlayerControl* iControl) : fControl(iControl) {
    fControl->TakeCommandsFromOwner();
  }
  ~TOwnedPlaylistPlayer() override { fControl->Free(); }

  IPlaylistPlayerControl& Control() override { return *fControl; }
  void DoOpen(const Ref<IPlaylistItem>& iItem, const Ref<IPlaylistItemMetadata>& iMetadata, bool iAsync,
              const Ref<ISourceControl>& iSourceControl) override {
    fControl->DoOpen(iItem, iMetadata, iAsync, iSourceControl);
  }
  void DoClose() override { fControl->DoClose(); }
  bool DoStart(const TAudioStartTarget& iAt) override { return fControl->DoStart(iAt); }
  bool DoPause() override { return fControl->DoPause(); }
  void DoStop() override { fControl->DoStop(); }
  void DoReset() override { fControl->DoReset(); }
  void DoFadeOut() override { fControl->DoFadeOut(); }
  void DoSetPFL(bool iValue) override { fControl->DoSetPFL(iValue); }
  void ExecuteCommand(const QString& iCommand) override { fControl->ExecuteCommand(iCommand); }

private:
  // Owned although it is a plain pointer: the destructor's Free ends it, so no other holder of
  // this pointer may free it.
  TOrdinaryPlayerControl* const fControl;
};

}  // namespace

std::unique_ptr<TOwnedPlayer> CreatePlaylistPlayer(const Ref<IInstanceData>& iInstance, int iPlaylistIndex,
                                                   int iPlayerIndex, const Ref<IMutex>& iMutex,
                                                   const TOwnedPlayerEvents& iEvents) {
  TOrdinaryPlayerControl* control =
      MakeRef<TOrdinaryPlayerControl>(iInstance, iPlaylistIndex, iPlayerIndex, iMutex).Get();
  // Made before the callbacks are set: should setting one of them raise, the wrapper's destructor
  // still frees the control.
  auto player = std::make_unique<TOwnedPlaylistPlayer>(control);
  control->SetOnPlayerCommand(iEvents.OnPlayerCommand);
  control->SetOnCanOpen(iEvents.OnCanOpen);
  control->SetOnOpen(iEvents.OnOpen);
  return player;
}
