#pragma once

#include "Playlist/ICartPlayerControl.h"
#include "Playlist/ICartwallItemList.h"
#include "Classes/Lists/ISerializableListMetadata.h"

// What a page keeps beside each cart: its player (none for carts that do not play).
class IActiveCartwallItemMetadata : public virtual ISerializableListMetadata {
public:
  static constexpr TGUID IID = "{1943C3A8-434C-4E37-BDE5-38720CFD0F06}"_guid;

  virtual Ref<ICartPlayerControl> GetPlayerControl() = 0;
};

// The carts of a page with their metadata.
class IActiveCartwallItemList : public virtual ICartwallItemList {
public:
  static constexpr TGUID IID = "{5ED9D00C-18A8-4A80-B492-9F172543C64A}"_guid;

  virtual Ref<IActiveCartwallItemMetadata> GetMetadata(int iIndex) = 0;
};
