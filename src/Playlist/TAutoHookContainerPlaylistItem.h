#pragma once

#include "Playlist/THookContainerPlaylistItem.h"

// The automatic hook container (class ID "AutoHookContainer"): the playback control hands it the
// next Count ("Count", 3) songs of its playlist, and its content becomes copies of them.
class TAutoHookContainerPlaylistItem : public THookContainerPlaylistItem,
                                       public virtual IAutoHookContainerPlaylistItem {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TAutoHookContainerPlaylistItem(const Ref<IInstanceData>& iInstance);

  int GetCount() override { return ReadLocked(fCount); }
  void SetCount(int iValue) override { SetFieldDefault(fCount, iValue); }
  void SetCurrentItems(const Ref<IPlaylist>& iItems) override;

private:
  std::int32_t fCount = 3;
  // The very items last given, for the comparison.
  Ref<IPlaylist> fCurrentItems;
};
