#pragma once

#include "Actions/IPlayoutInstance.h"
#include "Classes/Instance/TInstanceData.h"

#include <mutex>
#include <vector>

class TPlaybackControl;

// The most playlists a playout runs: beyond the ten the configuration utility offers, and few
// enough that every one of them starts within seconds.
inline constexpr int kMaxPlaylistCount = 16;

// The running instance of the playout front ends (and of the headless "selftest"): the instance
// with the event list, the playback controls of its playlists, the cartwall (made by the cartwall
// module when it is loaded and enabled) and the list of players on air. Its own queue keeps that list from the
// players' start and stop messages and runs the events the event list announces. InitializePlayout
// builds them once; Finalize releases them before the modules go.
class TPlayoutInstance : public TInstanceData, public virtual IPlayoutInstance {
public:
  static Ref<TPlayoutInstance> Create(const TInstanceArguments& iArguments);

  void InitializePlayout() override;
  Ref<IEventList> GetEventList() override;
  void SaveEventList() override;
  int GetPlaybackControlCount() override;
  Ref<IPlaybackControl> GetPlaybackControl(int iIndex) override;
  Ref<IUpdateObject> GetCartwallControl() override;
  std::vector<Ref<IInterface>> GetActivePlayers() override;
  void Finalize() override;

protected:
  using TInstanceData::TInstanceData;

  void HandleMessage(const Ref<IBaseMessage>& iMessage) override;

private:
  // The player a "PLAYERCONTROL_*" message names, none when its playlist is not there (any more);
  // raises "Invalid sender" for one that is not a playlist player.
  Ref<IInterface> PlayerOf(const Ref<IBaseMessage>& iMessage);
  // "PlaylistCount" of the configuration, bound to 0 … kMaxPlaylistCount (a warning says so).
  int ConfiguredPlaylistCount();
  // Loads the first of "events.tre" (configuration folder), "standard0.tre" and "standard.tre"
  // (root folder) that exists.
  void LoadEventList(const Ref<IEventList>& iEventList);
  QString EventListFilename();
  // Runs the actions of the event that the event list announced, when its conditions hold.
  void RunEvent(std::int64_t iEventID, bool iSkipModeTest);

  std::mutex fPlayoutMutex;
  std::vector<Ref<TPlaybackControl>> fPlaybackControls;
  std::vector<Ref<IInterface>> fActivePlayers;
  Ref<IEventList> fEventList;
  Ref<IUpdateObject> fCartwallControl;
  // "events.tre" could not be loaded: saving over it would lose the events the user may repair.
  bool fKeepEventListFile = false;
};
