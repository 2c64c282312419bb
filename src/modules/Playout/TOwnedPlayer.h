#pragma once

#include "modules/Playout/IPlaylistPlayerControl.h"
#include "Playlist/IAudioSource.h"
#include "Classes/Base/IMutex.h"

#include <QString>

#include <functional>
#include <memory>

class IInstanceData;
class IPlaylistItem;
class IPlaylistItemMetadata;
class ISourceControl;

// A player as its playback control drives it: the player control and the operations that only
// its owner calls (they act at once, without asking the owner's handlers). The playback control
// owns it and frees it; freeing closes the player.
class TOwnedPlayer {
public:
  virtual ~TOwnedPlayer() = default;

  virtual IPlaylistPlayerControl& Control() = 0;
  // Loads the item (a prebuffered control is taken over when it can move to the player's devices);
  // asynchronously through psLoading. Failures leave the player in psError.
  virtual void DoOpen(const Ref<IPlaylistItem>& iItem, const Ref<IPlaylistItemMetadata>& iMetadata, bool iAsync,
                      const Ref<ISourceControl>& iSourceControl) = 0;
  virtual void DoClose() = 0;
  // Whether it started (psLoaded or psPaused, PFL off or independent). A start at a target that
  // the player's on-air control can keep is scheduled (false): the audio begins on the target's
  // frame, and the next DoStart takes it over.
  virtual bool DoStart(const TAudioStartTarget& iAt) = 0;
  bool DoStart() { return DoStart(TAudioStartTarget{}); }
  virtual bool DoPause() = 0;
  virtual void DoStop() = 0;
  virtual void DoReset() = 0;
  virtual void DoFadeOut() = 0;
  virtual void DoSetPFL(bool iValue) = 0;
  // A text command: the playback control passes each one on after its own, so that a command text
  // acts in order on the playlist and its players (the player takes none from the remote controller).
  virtual void ExecuteCommand(const QString& iCommand) = 0;
};

// The handlers a playback control gives each of its players.
struct TOwnedPlayerEvents {
  TPlayerControlPlayerCommandEvent OnPlayerCommand;
  TPlayerControlCanOpenEvent OnCanOpen;
  TPlayerControlOpenEvent OnOpen;
};

// Creates player iPlayerIndex of playlist iPlaylistIndex, guarded by the playback control's lock.
using TOwnedPlayerFactory = std::function<std::unique_ptr<TOwnedPlayer>(
    const Ref<IInstanceData>& iInstance, int iPlaylistIndex, int iPlayerIndex, const Ref<IMutex>& iMutex,
    const TOwnedPlayerEvents& iEvents)>;
