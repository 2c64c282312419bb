#pragma once

#include "Classes/Base/Ref.h"

#include <functional>
#include <set>

class IPlaybackControl;
class IPlayoutInstance;

// Loads every playlist's default playlist ("default%d.trp" in the configuration folder). A failure
// is logged ("Error loading the default playlist of playlist %d: %s"); the indices whose playlist
// could not be read are returned.
std::set<int> LoadDefaultPlaylists(const Ref<IPlayoutInstance>& iPlayout);
// The same with iLoad loading each playlist (given with its index), its failures logged alike.
using TDefaultPlaylistLoad = std::function<void(IPlaybackControl& ioControl, int iIndex)>;
std::set<int> LoadEachDefaultPlaylist(const Ref<IPlayoutInstance>& iPlayout,
                                      const TDefaultPlaylistLoad& iLoad);

// Saves every playlist as its default playlist except those iUnreadable lists: saving the session's
// content over a file that could not be read would lose what the user may still repair (a warning
// says it was kept). Failures are logged; true when every playlist could be read and saved.
bool SaveDefaultPlaylists(const Ref<IPlayoutInstance>& iPlayout, const std::set<int>& iUnreadable);
