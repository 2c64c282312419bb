#include "Playlist/TPlaylistEntryTiming.h"

#include "Playlist/TPlaylistItemMetadata.h"
#include "Classes/Objects/TReadGuard.h"

namespace {

// The status flags the timing pass sets; the others belong to whoever set them.
constexpr TPlaylistItemStatusFlags kTimingPassFlags{pisfFixedStart, pisfFixedStartWait, pisfOverflow,
                                                    pisfRealtime};

}  // namespace

void TPlaylistEntryTiming::ReadItem(IPlaylistItem& iItem) {
  // Held once for the ten reads, each of which takes it again (re-entering a held lock costs a
  // fraction of taking it: adding 100,000 search hits spent a third of its time in the locks).
  TReadGuard guard(iItem);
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
  Times.Calculated = iMetadata.fStartTimes[sttCalculated];
  Times.SinceLastBreak = iMetadata.fStartTimes[sttSinceLastBreak];
  Times.Offset = iMetadata.fCalculatedDurations[cdtOffset];
  Times.Underrun = iMetadata.fCalculatedDurations[cdtUnderrun];
  Times.Remaining = iMetadata.fCalculatedDurations[cdtRemaining];
  Times.Flags = iMetadata.fStatusFlags;
  Unpublished = false;
  HoldsUnderrun = Times.Underrun > 0;
}

bool TPlaylistEntryTiming::Publish(TPlaylistItemMetadata& ioMetadata) {
  const bool underrunChanged = !TPlaylistEntryTimes::SameBits(ioMetadata.fCalculatedDurations[cdtUnderrun], Times.Underrun);
  ioMetadata.fStartTimes[sttCalculated] = Times.Calculated;
  ioMetadata.fStartTimes[sttSinceLastBreak] = Times.SinceLastBreak;
  ioMetadata.fCalculatedDurations[cdtOffset] = Times.Offset;
  ioMetadata.fCalculatedDurations[cdtUnderrun] = Times.Underrun;
  ioMetadata.fCalculatedDurations[cdtRemaining] = Times.Remaining;
  ioMetadata.fStatusFlags = (ioMetadata.fStatusFlags - kTimingPassFlags) + (Times.Flags * kTimingPassFlags);
  Times.Flags = ioMetadata.fStatusFlags;
  Unpublished = false;
  HoldsUnderrun = Times.Underrun > 0;
  return underrunChanged;
}

void TPlaylistEntryTiming::PublishDeferred() {
  Times.Flags = Times.Flags * kTimingPassFlags;
  Unpublished = false;
}
