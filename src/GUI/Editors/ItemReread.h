#pragma once

#include "Classes/Base/Ref.h"

class IInstanceData;
class IPlaylistItem;

// Re-reading a file item's metadata from its file. The item's place in its database (database and
// database ID) is kept: that is not the file's to change. The item must be a file item.

// The custom tag and then the file's native tags, every part and cue position.
void RereadFileTagOf(const Ref<IInstanceData>& iInstance, IPlaylistItem& ioItem);
// The item's TMD file.
void RereadTMDOf(IPlaylistItem& ioItem);
