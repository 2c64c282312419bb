#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/Formats/TrevalonTypes.h"

class IInstanceData;
class IPlaylist;
class IPlaylistItem;

// The list that item templates (ExpandItemTextTemplate, "%+b" and on) read: a new playlist whose
// entry 0 is iItem, followed, when the instance is a playout instance with a playback control, by
// the items after iItem in the first playback control's list of next items whose type is in
// iItemTypes, each with that list's expected start time (sttExpected). The playlist does not own
// the items. Any thread; takes the first playback control's lock for a moment.
Ref<IPlaylist> BuildUpcomingItemsPlaylist(const Ref<IInstanceData>& iInstance,
                                          const Ref<IPlaylistItem>& iItem,
                                          const TPlaylistItemTypes& iItemTypes);
