#pragma once

#include "Playlist/IPlaylistItemKinds.h"
#include "Playlist/TPlaylistItem.h"

// Takes the place of an item whose creation failed (class ID "Error", never offered for adding by
// hand): artist "ERROR", type Error, and marked as erroneous in its options, so that its error
// check reports it until a user removes the option.
class TErrorPlaylistItem : public TPlaylistItem, public virtual IErrorPlaylistItem {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TErrorPlaylistItem(const Ref<IInstanceData>& iInstance);
  // An error item titled with the failure's message (which may be empty).
  static Ref<TErrorPlaylistItem> CreateWithMessage(const Ref<IInstanceData>& iInstance,
                                                   const QString& iMessage);

  TPlaylistItemCapabilities GetCapabilities() override {
    return TPlaylistItem::GetCapabilities() + TPlaylistItemCapabilities{picEditDuration};
  }
};
