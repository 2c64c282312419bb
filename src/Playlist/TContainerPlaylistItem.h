#pragma once

#include "Playlist/TBaseContainerPlaylistItem.h"

// The plain container (class ID "Container"): its content played one item after the other, with
// the segues the items' own cue positions give; error items are left out and counted.
class TContainerPlaylistItem : public TBaseContainerPlaylistItem {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TContainerPlaylistItem(const Ref<IInstanceData>& iInstance);

protected:
  Ref<IMultiPlaylist> DoGetMultiPlaylist(const Ref<IPlaylist>& iBlacklist, int& oErrorCount) override;
  bool GetLayoutInputs(std::vector<TLayoutInput>& oInputs) override;
  bool GetLaidOutDurations(TTimeValue& oDuration, TTimeValue& oEffectiveDuration) override;
};
