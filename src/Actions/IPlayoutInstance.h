#pragma once

#include "Classes/Base/IInstanceData.h"

class IPlaybackControl;

// A running instance that plays playlists: the instance of the "playout" and "designer" front
// ends. Other instances (database administration, configuration, the self-test) are not, and the
// actions that need a playlist refuse to run there ("No playout instance.").
class IPlayoutInstance : public virtual IInstanceData {
public:
  static constexpr TGUID IID = "{A84E1F37-5C02-4B9D-8E61-3D7F20C5B9A8}"_guid;

  // The playback controls, numbered from 0; an index outside them raises ERangeError.
  virtual int GetPlaybackControlCount() = 0;
  virtual Ref<IPlaybackControl> GetPlaybackControl(int iIndex) = 0;
};
