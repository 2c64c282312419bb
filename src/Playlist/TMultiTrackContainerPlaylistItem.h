#pragma once

#include "Playlist/IMultiPlaylist.h"
#include "Playlist/IMultiTrackContainerPlaylistItem.h"
#include "Playlist/TAggregatedPlaylistItem.h"

// The multi-track container (class ID "MultiTrackContainer", type Container): plays its tracks as
// they are laid out in its multi-playlist (element "Items", left out without tracks), which keeps
// the lock the container had when it was made. Its StartNext is its own cue position only.
class TMultiTrackContainerPlaylistItem : public TAggregatedPlaylistItem,
                                         public virtual IMultiTrackContainerPlaylistItem {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TMultiTrackContainerPlaylistItem(const Ref<IInstanceData>& iInstance);
  ~TMultiTrackContainerPlaylistItem() override;

  Ref<IMultiPlaylist> GetPlaylist() override { return fPlaylist; }

protected:
  std::unique_ptr<TMessageQueue> CreateMessageQueue() override;
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;
  // The container, then its tracks.
  void DoTraverse(const TItemCallback& iCallback) override;
  // A copy of the tracks with their places; no track is left out (the engine's multi source deals
  // with one that does not open).
  Ref<IMultiPlaylist> DoGetMultiPlaylist(const Ref<IPlaylist>& iBlacklist, int& oErrorCount) override;

private:
  Ref<IMultiPlaylist> fPlaylist;
};
