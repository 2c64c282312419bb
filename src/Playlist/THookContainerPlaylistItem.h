#pragma once

#include "Playlist/IHookContainerPlaylistItems.h"
#include "Playlist/TBaseContainerPlaylistItem.h"

// The hook container (class ID "HookContainer"): plays the opener, the hook of each content item
// with a sweeper between two hooks, and the closer (the repository items fetched when the
// container is made; each may be missing). With goReverseHookContainers the hooks go in reverse.
// Every flattening sets the comment to the hooked titles, one per line. Erroneous content items
// get no hook and are counted as errors. Not logged; inner fade 1 s.
class THookContainerPlaylistItem : public TBaseContainerPlaylistItem, public virtual IHookContainerPlaylistItem {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  // With the instance's repository items.
  explicit THookContainerPlaylistItem(const Ref<IInstanceData>& iInstance);
  // With the given opener, sweeper and closer (each may be none).
  THookContainerPlaylistItem(const Ref<IInstanceData>& iInstance, Ref<IPlaylistItem> iOpener,
                             Ref<IPlaylistItem> iSweeper, Ref<IPlaylistItem> iCloser);

protected:
  // A copy plays the opener, sweeper and closer of its source, so that it may share its layout.
  void AssignFields(const Ref<ISerializable>& iSource, bool iCopy) override;
  Ref<IMultiPlaylist> DoGetMultiPlaylist(const Ref<IPlaylist>& iBlacklist, int& oErrorCount) override;
  // The hooks are copies: every change of a content item counts, and the order of the hooks.
  bool GetLayoutInputs(std::vector<TLayoutInput>& oInputs) override;
  // Hooks, opener, sweepers and closer are all copies.
  bool LaysOutCopies() const override { return true; }

private:
  Ref<IPlaylistItem> fOpenerItem;
  Ref<IPlaylistItem> fSweeperItem;
  Ref<IPlaylistItem> fCloserItem;
};
