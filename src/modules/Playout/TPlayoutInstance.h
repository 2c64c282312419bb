#pragma once

#include "Actions/IPlayoutInstance.h"
#include "Classes/Instance/TInstanceData.h"

#include <mutex>
#include <vector>

class TPlaybackControl;

// The running instance of the playout front ends (and of the headless "selftest"): the instance
// with the playback controls of its playlists, the cartwall (none until the cartwall module
// exists) and the list of players on air, which its own queue keeps from the players' start and
// stop messages. InitializePlayout builds them once; Finalize releases them before the modules go.
class TPlayoutInstance : public TInstanceData, public virtual IPlayoutInstance {
public:
  static Ref<TPlayoutInstance> Create(const TInstanceArguments& iArguments);

  void InitializePlayout() override;
  int GetPlaybackControlCount() override;
  Ref<IPlaybackControl> GetPlaybackControl(int iIndex) override;
  Ref<IUpdateObject> GetCartwallControl() override { return {}; }
  std::vector<Ref<IInterface>> GetActivePlayers() override;
  void Finalize() override;

protected:
  using TInstanceData::TInstanceData;

  void HandleMessage(const Ref<IBaseMessage>& iMessage) override;

private:
  // The player a "PLAYERCONTROL_*" message names; raises "Invalid sender" for one that is not a
  // playlist player.
  Ref<IInterface> PlayerOf(const Ref<IBaseMessage>& iMessage);

  std::mutex fPlayoutMutex;
  std::vector<Ref<TPlaybackControl>> fPlaybackControls;
  std::vector<Ref<IInterface>> fActivePlayers;
};
