#pragma once

#include "Classes/Base/IInterface.h"
#include "Classes/Base/Ref.h"

#include <QMetaType>

// A playlist item as the logger passes it on: the logger never looks into it, it only hands it from
// the ticket to the log interfaces. The playlist layer gives the interface its operations; it is
// declared this low because the logger, which sits below the playlists, carries items.
class IPlaylistItem : public virtual IInterface {
public:
  static constexpr TGUID IID = "{2F7C61A4-9D3B-4E85-A1C6-5B08E4D73F92}"_guid;
};

Q_DECLARE_METATYPE(Ref<IPlaylistItem>)
