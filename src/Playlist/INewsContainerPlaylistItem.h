#pragma once

#include "Playlist/IPlaylistItem.h"
#include "Classes/Formats/TrevalonTypes.h"

class IPlaylist;

// A news bulletin as one item: the stories with up to four role items laid out on one time line.
class INewsContainerPlaylistItem : public virtual IPlaylistItem {
public:
  static constexpr TGUID IID = "{375409F7-B2D8-4707-A1ED-0C4C91B033BA}"_guid;

  // The stories (no copy, no lock taken).
  virtual Ref<IPlaylist> GetContent() = 0;
  // The role's item, or none.
  virtual Ref<IPlaylistItem> GetItem(TNewsContainerItemRole iRole) = 0;
  // Stores the item itself.
  virtual void SetItem(TNewsContainerItemRole iRole, const Ref<IPlaylistItem>& iValue) = 0;
};
