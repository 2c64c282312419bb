#pragma once

class TPngImageList;

// Image lists shared by every window, built on first use from the icon store and freed at
// shut-down: the timing icons ("timing_" and each TTiming key) at 16 and 22 pixels and the item
// type icons ("itemtype_" and each TPlaylistItemType key) at 16 pixels. A value's image index is
// its ordinal.
const TPngImageList& TimingImages16();
const TPngImageList& TimingImages22();
const TPngImageList& ItemTypeImages16();
void ReleaseSharedImageLists();
