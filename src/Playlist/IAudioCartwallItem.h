#pragma once

#include "Playlist/ICartwallItem.h"

#include <QMetaType>

class IPlaylistItem;

// A cart that plays a playlist item. The cart players' messages ("CARTPLAYERCONTROL_START" and
// the like) carry it as Ref<IAudioCartwallItem>.
class IAudioCartwallItem : public virtual ICartwallItem {
public:
  static constexpr TGUID IID = "{D4037C62-495D-4190-AABB-2C7F533CAEB7}"_guid;

  // The item loaded in the cart.
  virtual Ref<IPlaylistItem> GetPlaylistItem() = 0;
};

Q_DECLARE_METATYPE(Ref<IAudioCartwallItem>)
