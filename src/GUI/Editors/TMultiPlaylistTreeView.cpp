/*
 * Computes the start time shown for a track row, turning seconds into the fraction of a day that a
 * TDateTime holds.
 */
#include "GUI/Editors/TMultiPlaylistTreeView.h"

#include "Playlist/IMultiPlaylist.h"
#include "Playlist/IPlaylistItem.h"

#include <algorithm>

void TMultiPlaylistTreeView::GetNodeStartTime(const TListTreeNode& iNode, TDateTime& oValue) {
  oValue = kUnknownTime;
  // Only direct children of the root are tracks; other rows keep the unknown time.
  if (iNode.Kind != TListTreeNode::kItemKind || !iNode.Parent || iNode.Parent->Parent) return;
  const Ref<IMultiPlaylistItemMetadata> metadata = Supports<IMultiPlaylistItemMetadata>(iNode.Metadata);
  const Ref<IPlaylistItem> item = PlaylistItemOfNode(iNode);
  if (!metadata || !item) return;
  // An unset cue-in (0 or less) is the start of the audio.
  const TTimeValue cueIn = std::max<TTimeValue>(item->GetCuePosition(ptCueIn), 0);
  oValue = (metadata->GetOffset() + cueIn) / kSecsPerDay;
}
