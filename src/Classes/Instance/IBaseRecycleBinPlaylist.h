#pragma once

#include "Classes/Base/IInterface.h"
#include "Classes/Base/Ref.h"

// The instance's recycle bin as the layers below the playlist model hold it: the instance creates
// it through the factory (the class registered under this GUID) and hands it out without looking
// into it. The playlist layer's IRecycleBinPlaylist (Playlist/IRecycleBinPlaylist.h) derives from
// it and gives the operations; callers above that layer take it with Supports (or
// RecycleBinOf in Playlist/PlaylistFactory.h).
class IBaseRecycleBinPlaylist : public virtual IInterface {
public:
  static constexpr TGUID IID = "{71B0D9E3-4C25-4F8A-9E61-2D8C5A07B3F9}"_guid;
};
