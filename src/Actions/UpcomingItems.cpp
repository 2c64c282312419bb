/*
 * Builds a playlist of one item and what follows it in the first playback control. Without a
 * playout instance, a control or a list of next items, the result holds just the item itself.
 */
#include "Actions/UpcomingItems.h"

#include "Actions/IPlaybackControl.h"
#include "Actions/IPlayoutInstance.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/IPlaylistItemMetadata.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Objects/TUpdateGuard.h"

Ref<IPlaylist> BuildUpcomingItemsPlaylist(const Ref<IInstanceData>& iInstance,
                                          const Ref<IPlaylistItem>& iItem,
                                          const TPlaylistItemTypes& iItemTypes) {
  const Ref<IPlaylist> result = CreatePlaylist(iInstance);
  TUpdateGuard guard(*result);
  result->Add(iItem);
  const Ref<IPlayoutInstance> playout = Supports<IPlayoutInstance>(iInstance);
  if (!playout || playout->GetPlaybackControlCount() == 0) return result;
  const Ref<IPlaylist> next = playout->GetPlaybackControl(0)->GetNextItems();
  if (!next) return result;
  // An item missing from the list gives index -1, so i starts at 0 and the loop ends at once;
  // found at 2, copying starts at 3.
  for (int i = next->IndexOf(iItem) + 1; i > 0 && i < next->GetCount(); ++i) {
    const Ref<IPlaylistItem> item = next->GetItem(i);
    if (!iItemTypes.Contains(item->GetItemType())) continue;
    // Skipped types make the two indexes drift apart, so the start time is read at i but written
    // at index.
    const int index = result->Add(item);
    result->GetMetadata(index)->SetStartTime(sttExpected, next->GetMetadata(i)->GetStartTime(sttExpected));
  }
  return result;
}
