/*
 * Puts one new item into a playback control's playlist at the place the automation reaches next
 * and, if asked, moves playback on to it.
 */
#include "Actions/PlaybackInsertion.h"

#include "Actions/IPlaybackControl.h"
#include "Playlist/IPlaylist.h"
#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Objects/TUpdateGuard.h"

#include <algorithm>

Ref<IPlaylist> PlaylistOf(IPlaybackControl& iControl) {
  return InterfaceCast<IPlaylist>(Ref<IPlaybackControl>(&iControl));
}

// GetNextIndex can be -1, which is no insert position; the maximum turns it into 0, while an index
// such as 4 stays 4.
int InsertPosition(IPlaybackControl& iControl) { return std::max(iControl.GetNextIndex(), 0); }

void StartPlayback(IPlaybackControl& iControl, bool iWasPlaying) {
  if (iWasPlaying)
    iControl.AutomationNext();
  else
    iControl.AutomationPlay();
}

void InsertItemIntoPlayback(IPlaybackControl& iControl, const std::function<Ref<IPlaylistItem>()>& iMakeItem,
                            bool iStart) {
  TUpdateGuard guard(iControl);
  const bool wasPlaying = iStart && iControl.IsPlaying();
  const int position = InsertPosition(iControl);
  const Ref<IPlaylistItem> item = iMakeItem();
  PlaylistOf(iControl)->Insert(position, item);
  if (iStart) StartPlayback(iControl, wasPlaying);
}
