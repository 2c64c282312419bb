#pragma once

#include "Playlist/IContainerLikePlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/TPlaylistItem.h"

class IPlaylist;

// An embedded playlist (class ID "EmbeddedPlaylist"): titled "Embedded Playlist", of type
// Playlist, holding its own playlist in the element "Playlist" (left out when empty or filtered
// with pidContainerContent). The playlist keeps the lock the item had when it was made, and its
// changes reach the item through the item's queue, which then takes the playlist's effective
// duration as its own and reports cdPIContent and cdPIDuration.
class TEmbeddedPlaylistPlaylistItem : public TPlaylistItem, public virtual IEmbeddedPlaylistPlaylistItem {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TEmbeddedPlaylistPlaylistItem(const Ref<IInstanceData>& iInstance);
  ~TEmbeddedPlaylistPlaylistItem() override;

  Ref<IPlaylist> GetPlaylist() override { return fPlaylist; }

protected:
  std::unique_ptr<TMessageQueue> CreateMessageQueue() override;
  // The queue observes the content from the start.
  bool CreatesQueueOnDemand() const override { return false; }
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;
  void IncUpdateState() override;
  // The entries' errors, "summary: error" each, joined by ", ".
  QString DoErrorCheck() override;
  // The item, then every entry of its playlist.
  void DoTraverse(const TItemCallback& iCallback) override;

private:
  Ref<IPlaylist> fPlaylist;
};
