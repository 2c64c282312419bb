#pragma once

#include "Classes/Base/IInstanceData.h"

class IEventList;
class IPlaybackControl;
class IUpdateObject;

// A running instance that plays playlists: the instance of the "playout" and "designer" front
// ends (and of the headless "selftest"). Other instances (database administration, configuration)
// are not, and the actions that need a playlist refuse to run there ("No playout instance.").
class IPlayoutInstance : public virtual IInstanceData {
public:
  static constexpr TGUID IID = "{2CBB7B57-C04D-4298-BE5B-554EEE0CE086}"_guid;

  // Builds the event list, the playback controls with their players and the cartwall, activates
  // the remotes and connects the databases; once, before the front end shows anything.
  virtual void InitializePlayout() = 0;
  // The event list; none before InitializePlayout.
  virtual Ref<IEventList> GetEventList() = 0;
  // Saves the event list as "events.tre" in the configuration folder; a failure is logged
  // ("Error saving event list: %s"), not raised.
  virtual void SaveEventList() = 0;
  // The playback controls, numbered from 0; an index outside them raises ERangeError.
  virtual int GetPlaybackControlCount() = 0;
  virtual Ref<IPlaybackControl> GetPlaybackControl(int iIndex) = 0;
  // The cartwall engine; none when the cartwall is off or not available.
  virtual Ref<IUpdateObject> GetCartwallControl() = 0;
  // The players on air (IPlaylistPlayerControl), the most recently started first.
  virtual std::vector<Ref<IInterface>> GetActivePlayers() = 0;
};
