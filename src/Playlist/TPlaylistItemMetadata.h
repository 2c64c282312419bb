#pragma once

#include "Playlist/TPersistentPlaylistItemMetadata.h"

class TPlaylist;

// The metadata a playlist creates for every entry (IPlaylistItemMetadata): the stored part and the
// run-time part, every start time -1.0, every calculated duration 0 and no status flags when
// created. Shares the playlist's lock; the playlist's timing pass writes the run-time fields
// directly inside one update of each entry's metadata. The playlist indexes the entries' unique
// IDs: the end of an update that changed the ID tells the playlist. It also keeps what its timing
// pass reads of the entry: every outermost update of an indexed entry's metadata tells the
// playlist when it opens and when it closes.
class TPlaylistItemMetadata : public TPersistentPlaylistItemMetadata, public virtual IPlaylistItemMetadata {
public:
  static constexpr std::uint32_t kStatusChanged = 64;

  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TPlaylistItemMetadata(const Ref<IInstanceData>& iInstance, TPlaylist* iOwner = nullptr);

  TPlaylistItemStatusFlags GetStatusFlags() override { return ReadLocked(fStatusFlags); }
  void SetStatusFlags(const TPlaylistItemStatusFlags& iValue) override;
  TDateTime GetStartTime(TStartTimeType iType) override;
  void SetStartTime(TStartTimeType iType, TDateTime iValue) override;
  TTimeValue GetCalculatedDuration(TCalculatedDurationType iType) override;
  void SetCalculatedDuration(TCalculatedDurationType iType, TTimeValue iValue) override;
  void ReleaseOwner() override;

  // Copies ID, state and flags, and the source's sttStarted time when it has one.
  void AssignFields(const Ref<ISerializable>& iSource, bool iCopy) override;

protected:
  void DoBeginUpdate() override;
  void DoEndUpdate() override;

private:
  friend class TPlaylist;
  friend struct TPlaylistEntryTiming;

  TPlaylistItemStatusFlags fStatusFlags;
  TStartTimeArray fStartTimes;
  TCalculatedDurationsArray fCalculatedDurations{};
  TPlaylistItemStatusFlags fLastStatusFlags;
  TCalculatedDurationsArray fLastCalculatedDurations{};

  // Not counted: the playlist holds the metadata and releases it before it lets go.
  TPlaylist* fPlaylist;
  // Whether the playlist counts this entry's ID in its index, and under which ID.
  bool fIndexed = false;
  QString fIndexedUniqueID;
};
