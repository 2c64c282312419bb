#pragma once

#include "Classes/Base/IInterface.h"
#include "Classes/Base/Ref.h"

#include <QMetaType>

// A playlist item as the layers below the playlist model hand it on: the logger passes it from the
// ticket to the log interfaces and the instance returns its repository items, without looking into
// them. The playlist layer's IPlaylistItem (Playlist/IPlaylistItem.h) derives from it and gives the
// operations; receivers above that layer take it as IPlaylistItem with Supports.
class IBasePlaylistItem : public virtual IInterface {
public:
  static constexpr TGUID IID = "{2F7C61A4-9D3B-4E85-A1C6-5B08E4D73F92}"_guid;
};

Q_DECLARE_METATYPE(Ref<IBasePlaylistItem>)
