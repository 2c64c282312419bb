#pragma once

#include "Playlist/IPlaylistItem.h"
#include "Playlist/IPlaylistItemMetadata.h"

#include <bit>
#include <cstdint>

class TPlaylistItemMetadata;

// What the timing pass gives an entry's metadata: its calculated start times, calculated durations
// and status flags (the flags the pass does not set come along unchanged).
struct TPlaylistEntryTimes {
  TDateTime Calculated = -1.0;
  TDateTime SinceLastBreak = -1.0;
  TTimeValue Offset = 0;
  TTimeValue Underrun = 0;
  TTimeValue Remaining = 0;
  TPlaylistItemStatusFlags Flags;

  // Bit for bit, as the metadata would store them.
  bool operator==(const TPlaylistEntryTimes& iOther) const {
    return SameBits(Calculated, iOther.Calculated) && SameBits(SinceLastBreak, iOther.SinceLastBreak) &&
           SameBits(Offset, iOther.Offset) && SameBits(Underrun, iOther.Underrun) &&
           SameBits(Remaining, iOther.Remaining) && Flags == iOther.Flags;
  }

  static bool SameBits(double iA, double iB) {
    return std::bit_cast<std::uint64_t>(iA) == std::bit_cast<std::uint64_t>(iB);
  }
};

// One entry as the playlist's timing pass sees it, kept in the playlist's contiguous array of
// entries: the inputs of its item and metadata, read again only when they may have changed
// (TTimingInputChanges), and the times the pass computed, handed to the metadata only when a pass
// changed them. A pass over a long list thus reads one array instead of every item and metadata
// object with their locks.
struct TPlaylistEntryTiming {
  // Of the item.
  TTimeValue Duration = 0;  // the effective playback duration
  TTimeValue ItemDuration = 0;
  TTimeValue Padding = 0;
  TTimeValue Anchor = 0;  // the effective anchor position, when cueable
  TDateTime FixTime = 0;
  int FixTimeFrame = 0;
  TTiming Timing = timNormal;
  TPlaylistItemCapabilities Capabilities;
  TPlaylistItemOptions Options;
  // Of the metadata.
  TPlaylistItemState State = pisNormal;
  TDateTime Started = -1.0;
  // The times of the last pass: what the metadata hold, unless Unpublished.
  TPlaylistEntryTimes Times;
  // The pass's own: the entry's absolute start in seconds (NaN when none or not absolute).
  double Start = 0;
  bool Cueable = false;
  bool Unpublished = false;
  // Whether the metadata hold an underrun (the playlist counts them).
  bool HoldsUnderrun = false;

  // Under the item's lock, which the caller may hold.
  void ReadItem(IPlaylistItem& iItem);
  // Under the playlist's lock, which the metadata shares; the times become what the metadata hold.
  void ReadMetadata(const TPlaylistItemMetadata& iMetadata);
  // Inside an update of the metadata: whether the metadata's underrun changed.
  bool Publish(TPlaylistItemMetadata& ioMetadata);
  // For an entry whose metadata are not made yet (TPlaylist::DeferEntryMetadata), which have no
  // flags but the pass's and will take the times when made; for times without an underrun.
  void PublishDeferred();
};
