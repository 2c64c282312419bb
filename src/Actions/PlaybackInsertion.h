#pragma once

#include "Classes/Base/Ref.h"

#include <functional>

class IPlaybackControl;
class IPlaylist;
class IPlaylistItem;

// How the actions put content into a playing playlist.

// The playback control's playlist.
Ref<IPlaylist> PlaylistOf(IPlaybackControl& iControl);
// Where new content goes: the item the automation plays next, or the top when that is not in the
// playlist.
int InsertPosition(IPlaybackControl& iControl);
// Moves the automation on to the new content when it was playing, else starts it.
void StartPlayback(IPlaybackControl& iControl, bool iWasPlaying);
// Under the control's update lock: reads whether it plays (before anything changes), makes the
// item, inserts it at the insert position and, with iStart, starts it. An item that cannot be
// made leaves the playlist unchanged.
void InsertItemIntoPlayback(IPlaybackControl& iControl, const std::function<Ref<IPlaylistItem>()>& iMakeItem,
                            bool iStart);
