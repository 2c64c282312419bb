#include "Playlist/TPlaylistEntryTiming.h"

#include "Playlist/TPlaylistItemMetadata.h"

#include <bit>
#include <cstdint>

namespace {

// The status flags the timing pass sets; the others belong to whoever set them.
constexpr TPlaylistItemStatusFlags kTimingPassFlags{pisfFixedStart, pisfFixedStartWait, pisfOverflow,
                                                    pisfRealtime};

bool SameTimingBits(double iA, double iB) {
  return std::bit_cast<std::uint64_t>(iA) == std::bit_cast<std::uint64_t>(iB);
}

}  // namespace

bool TPlaylistEntryTimes::operator==(const TPlaylistEntryTimes& iOther) const {
  return SameTimingBits(Calculated, iOther.Calculated) &&
         SameTimingBits(SinceLastBreak, iOther.SinceLastBreak) && SameTimingBits(Offset, iOther.Offset) &&
         SameTimingBits(Underrun, iOther.Underrun) && SameTimingBits(Remaining, iOther.Remaining) &&
         Flags == iOther.Flags;
}

void TPlaylistEntryTiming::ReadItem(IPlaylistItem& iItem) {
  Duration = iItem.GetEffectivePlaybackDuration();
  ItemDuration = iItem.GetDuration();
  Padding = iItem.GetPadding();
  Timing = iItem.GetTiming();
  Capabilities = iItem.GetCapabilities();
  Options = iItem.GetOptions();
  FixTime = iItem.GetFixTime();
  FixTimeFrame = iItem.GetFixTimeFrame();
  Cueable = iItem.IsCueable();
  Anchor = Cueable ? iItem.GetEffectiveCuePosition(ptAnchor) : 0;
}

void TPlaylistEntryTiming::ReadMetadata(const TPlaylistItemMetadata& iMetadata) {
  State = iMetadata.fState;
  Started = iMetadata.fStartTimes[sttStarted];
  Published.Calculated = iMetadata.fStartTimes[sttCalculated];
  Published.SinceLastBreak = iMetadata.fStartTimes[sttSinceLastBreak];
  Published.Offset = iMetadata.fCalculatedDurations[cdtOffset];
  Published.Underrun = iMetadata.fCalculatedDurations[cdtUnderrun];
  Published.Remaining = iMetadata.fCalculatedDurations[cdtRemaining];
  Published.Flags = iMetadata.fStatusFlags;
  Times = Published;
}

void TPlaylistEntryTiming::Publish(TPlaylistItemMetadata& ioMetadata) {
  ioMetadata.fStartTimes[sttCalculated] = Times.Calculated;
  ioMetadata.fStartTimes[sttSinceLastBreak] = Times.SinceLastBreak;
  ioMetadata.fCalculatedDurations[cdtOffset] = Times.Offset;
  ioMetadata.fCalculatedDurations[cdtUnderrun] = Times.Underrun;
  ioMetadata.fCalculatedDurations[cdtRemaining] = Times.Remaining;
  ioMetadata.fStatusFlags = (ioMetadata.fStatusFlags - kTimingPassFlags) + (Times.Flags * kTimingPassFlags);
  Published = Times;
  Published.Flags = ioMetadata.fStatusFlags;
}
