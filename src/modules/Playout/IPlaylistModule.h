#pragma once

#include "Classes/Base/IInterface.h"

// The module that gives the playout its playlists ("Playout with playlist"): a playout instance
// creates playback controls only when it is loaded.
class IPlaylistModule : public virtual IInterface {
public:
  static constexpr TGUID IID = "{D3B6085E-7A21-4C9F-8E54-19F0A6C2B7D8}"_guid;
};
