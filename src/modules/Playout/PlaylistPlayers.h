#pragma once

#include "modules/Playout/TOwnedPlayer.h"

// A playlist player (TOrdinaryPlayerControl) as its playback control drives it.
std::unique_ptr<TOwnedPlayer> CreatePlaylistPlayer(const Ref<IInstanceData>& iInstance, int iPlaylistIndex,
                                                   int iPlayerIndex, const Ref<IMutex>& iMutex,
                                                   const TOwnedPlayerEvents& iEvents);
