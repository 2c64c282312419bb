/*
 * Keeps an entry's place in a multi-playlist: the getters read under the lock, while
 * TMultiPlaylist, as a friend, fills and reads the fields directly when it lays out entries and
 * computes times.
 */
#pragma once

#include "Playlist/IMultiPlaylist.h"
#include "Playlist/TPlaylistItemMetadata.h"

// The metadata of a multi-playlist's entries (IMultiPlaylistItemMetadata).
class TMultiPlaylistItemMetadata : public TPlaylistItemMetadata, public virtual IMultiPlaylistItemMetadata {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TMultiPlaylistItemMetadata(const Ref<IInstanceData>& iInstance, TPlaylist* iOwner = nullptr);

  int GetLevel() override { return ReadLocked(fLevel); }
  void SetLevel(int iValue) override { SetFieldDefault(fLevel, iValue); }
  int GetRegion() override { return ReadLocked(fRegion); }
  void SetRegion(int iValue) override { SetFieldDefault(fRegion, iValue); }
  bool GetExpanded() override { return ReadLocked(fExpanded); }
  void SetExpanded(bool iValue) override { SetFieldDefault(fExpanded, iValue); }
  TTimeValue GetOffset() override { return ReadLocked(fOffset); }
  void SetOffset(TTimeValue iValue) override { SetFieldDefault(fOffset, iValue); }

private:
  friend class TMultiPlaylist;

  std::int32_t fLevel = 0;
  // Wider than the 8-bit region of the add operations: SetRegion can store values outside 0 to
  // 255, which CreateCueSheet skips.
  std::int32_t fRegion = 0;
  bool fExpanded = false;
  // Where the item's own time zero falls, not where it becomes audible: AddPlaylist stores 8 for
  // an item with cue-in 2 that starts at 10.
  TTimeValue fOffset = 0;
};
