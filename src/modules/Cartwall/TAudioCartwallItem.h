#pragma once

#include "Playlist/IAudioCartwallItem.h"
#include "Playlist/IPlaylistItem.h"
#include "modules/Cartwall/TBaseCartwallItem.h"

// A cart that plays a playlist item (class ID "Audio"). The item is written as the cart's last
// child "PlaylistItem"; reading takes the last such child. The cart hears its item itself: a change
// of the item changes the cart (bit 2). A cart read without an item has an empty caption and its
// player fails to load.
class TAudioCartwallItem : public TBaseCartwallItem, public virtual IAudioCartwallItem {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  // Without an item, as the factory creates a cart before reading it.
  explicit TAudioCartwallItem(const Ref<IInstanceData>& iInstance);
  TAudioCartwallItem(const Ref<IInstanceData>& iInstance, const Ref<IPlaylistItem>& iItem);
  ~TAudioCartwallItem() override;

  Ref<IPlaylistItem> GetPlaylistItem() override { return ReadLocked(fPlaylistItem); }
  // The item's title.
  QString GetCaption() override;

  void ReadXMLData(const Ref<ISXMLNode>& iNode) override;
  void WriteXMLData(const Ref<ISXMLNode>& iNode, std::uint32_t iFilter) override;
  // The base fields, then the source's item copied into this cart's item (the object stays); a
  // cart without an item takes a clone of the source's.
  void AssignFields(const Ref<ISerializable>& iSource, bool iCopy) override;

protected:
  std::unique_ptr<TMessageQueue> CreateMessageQueue() override;
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;

private:
  // Swaps the item, moving the cart's queue from the old one to the new one.
  void ReplacePlaylistItem(const Ref<IPlaylistItem>& iItem);

  Ref<IPlaylistItem> fPlaylistItem;
};
