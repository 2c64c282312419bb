/*
 * Passes on the list enumerator's current element, cast to a playlist item.
 */
#include "Playlist/TPlaylistEnumerator.h"

TPlaylistEnumerator::TPlaylistEnumerator(const Ref<IPlaylist>& iPlaylist) : fItems(iPlaylist->GetEnumerator()) {}

Ref<IPlaylistItem> TPlaylistEnumerator::GetCurrent() {
  return Supports<IPlaylistItem>(fItems->GetCurrent());
}
