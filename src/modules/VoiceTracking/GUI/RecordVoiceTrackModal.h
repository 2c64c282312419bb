#pragma once

#include "Classes/Base/Ref.h"

class IFilePlaylistItem;
class IInstanceData;
class IPlaylist;
class IPlaylistItem;

// Runs the recorder modally for the two items (either may be absent) of the playlist. On SAVE the
// voice is written to its file first; only then A and B take the take's values and the voice goes
// in right after A (at the top without A): true, with the voice in oOutput. Cancel: false, nothing
// changed. A voice file that cannot be written raises with nothing changed. Main thread.
bool RecordVoiceTrackModal(const Ref<IInstanceData>& iInstance, const Ref<IPlaylist>& iPlaylist,
                           const Ref<IPlaylistItem>& iItemA, Ref<IFilePlaylistItem>& oOutput,
                           const Ref<IPlaylistItem>& iItemB);
