// The playlist's timing: the timing pass (start times, fixed-time blocks, underruns, overflows and
// sums), and the two operations built on it, BalanceFixTimes and SkipToTime.
//
// The pass keeps its running time in seconds: absolute seconds (TLocalTimeAxis) once the entries
// have wall-clock times ("known"), seconds from the playlist's start before. Sums of durations are
// therefore real time, and the start times written to the entries are what the wall clock shows
// then, across midnight and across daylight-saving changes.
#include "Playlist/TPlaylist.h"

#include "Playlist/PlaylistChangeMessage.h"
#include "Playlist/PlaylistTimeOfDay.h"
#include "Playlist/TPlaylistItemMetadata.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TClock.h"
#include "Classes/Base/TLocalTimeAxis.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

constexpr double kNoTime = std::numeric_limits<double>::quiet_NaN();
// Sets of the flags the pass clears, made once rather than per entry.
constexpr TPlaylistItemStatusFlags kFixedStartAndOverflow{pisfFixedStart, pisfOverflow};
constexpr TPlaylistItemStatusFlags kFixedStartWaitAndOverflow{pisfFixedStartWait, pisfOverflow};
constexpr TPlaylistItemStatusFlags kEveryFixedStartFlag{pisfFixedStart, pisfFixedStartWait, pisfOverflow};

bool IsFixedTiming(TTiming iTiming) {
  return iTiming == timHard || iTiming == timSoft;
}

bool IsHistoryState(TPlaylistItemState iState) {
  return iState == pisPlayed || iState == pisSkipped;
}

bool IsPlayableOnly(const TPlaylistItemCapabilities& iCapabilities) {
  return iCapabilities.Contains(picPlayable) && !iCapabilities.Contains(picCueable);
}

// The metadata the pass writes to, each in one update that opens when the pass first writes to it
// and closes with all the others at the end, so that each reports its changes once.
class TMetadataUpdates {
public:
  TMetadataUpdates() = default;
  ~TMetadataUpdates() {
    for (IUpdateObject* metadata : fMetadata) metadata->EndUpdate();
  }
  TMetadataUpdates(const TMetadataUpdates&) = delete;
  TMetadataUpdates& operator=(const TMetadataUpdates&) = delete;

  void Open(IUpdateObject* iMetadata) {
    iMetadata->BeginUpdate();
    fMetadata.push_back(iMetadata);
  }

private:
  std::vector<IUpdateObject*> fMetadata;
};

}  // namespace

// The state of one timing pass.
struct TPlaylist::TTimingPass {
  TLocalTimeAxis Axis;
  double Now = 0;
  // The base time in absolute seconds; NaN without one.
  double Base = kNoTime;
  TBacktimingOptions Options;
  // The running start time and whether it is absolute.
  double T = 0;
  bool Known = false;
  bool Valid = true;
  double OffsetSum = 0;
  double LastBreak = kNoTime;
  bool LastBreakKnown = false;
  // The entry being timed.
  int Current = 0;

  // A time of the pass as the entries store it: local wall time, or days from the start.
  TDateTime ToStored(double iTime, bool iKnown) { return iKnown ? Axis.ToLocal(iTime) : iTime / kSecsPerDay; }
};

bool TPlaylist::TakeTimingChanges() {
  fReadAllTimingInputs = fTimingChanges.Take(fChangedTimingInputs);
  return fReadAllTimingInputs || !fChangedTimingInputs.empty() || fUnwatchedCount > 0;
}

void TPlaylist::RefreshEntryTiming(TEntry& ioEntry) {
  // Mostly one object changed: most entries lie outside the range of the sorted changes.
  const auto changed = [this](const void* iObject) {
    return !fChangedTimingInputs.empty() && iObject >= fChangedTimingInputs.front() &&
           iObject <= fChangedTimingInputs.back() &&
           std::binary_search(fChangedTimingInputs.begin(), fChangedTimingInputs.end(), iObject);
  };
  if (fReadAllTimingInputs || !ioEntry.Watched || changed(ioEntry.Item.Get())) ioEntry.Timing.ReadItem(*ioEntry.Item);
  if (ioEntry.Metadata && (fReadAllTimingInputs || changed(ioEntry.Metadata))) ReadEntryMetadata(ioEntry);
}

void TPlaylist::RefreshTimingInputs() {
  if (!TakeTimingChanges()) return;
  for (TEntry& entry : fEntries) RefreshEntryTiming(entry);
}

void TPlaylist::SetEntryStatusFlags(int iIndex, const TPlaylistItemStatusFlags& iMask,
                                    const TPlaylistItemStatusFlags& iValue) {
  TEntry& entry = fEntries[iIndex];
  TPlaylistItemMetadata& metadata = EntryMetadata(iIndex);
  const TPlaylistItemStatusFlags old = metadata.GetStatusFlags();
  const TPlaylistItemStatusFlags wanted = (old - iMask) + (iValue * iMask);
  if (wanted != old) metadata.SetStatusFlags(wanted);
  TPlaylistItemStatusFlags& known = entry.Timing.Times.Flags;
  known = (known - iMask) + (iValue * iMask);
}

void TPlaylist::ReadEntryMetadata(TEntry& ioEntry) {
  // Deferred metadata will hold what the entry's timing holds: there is nothing to read.
  if (!ioEntry.Metadata) return;
  fUnderrunEntries -= ioEntry.Timing.HoldsUnderrun ? 1 : 0;
  ioEntry.Timing.ReadMetadata(*ioEntry.Metadata);
  fUnderrunEntries += ioEntry.Timing.HoldsUnderrun ? 1 : 0;
}

void TPlaylist::NoteTimesChange(int iIndex, const TPlaylistEntryTimes& iBefore) {
  TPlaylistEntryTiming& timing = fEntries[iIndex].Timing;
  if (timing.Unpublished || timing.Times == iBefore) return;
  timing.Unpublished = true;
  if (fPublishingDeferred)
    fSweepForUnpublished = true;
  else
    fUnpublishedIndices.push_back(iIndex);
}

template <class TEdit>
void TPlaylist::EditTimes(const TTimingPass& iPass, int iIndex, const TEdit& iEdit) {
  TPlaylistEntryTimes& times = fEntries[iIndex].Timing.Times;
  // The entry being timed notes its change once it is done: a step may set again what it cleared.
  if (iIndex == iPass.Current) {
    iEdit(times);
    return;
  }
  const TPlaylistEntryTimes before = times;
  iEdit(times);
  NoteTimesChange(iIndex, before);
}

void TPlaylist::PublishTimes() {
  if (fSweepForUnpublished) {
    fUnpublishedIndices.clear();
    for (int i = 0, count = static_cast<int>(fEntries.size()); i < count; ++i)
      if (fEntries[i].Timing.Unpublished) fUnpublishedIndices.push_back(i);
  } else {
    // Steps that change earlier entries note them late.
    std::sort(fUnpublishedIndices.begin(), fUnpublishedIndices.end());
  }
  fPublishingTimes = true;
  struct TEndPublishing {
    TPlaylist& Playlist;
    ~TEndPublishing() {
      Playlist.fPublishingTimes = false;
      Playlist.fUnpublishedIndices.clear();
    }
  } endPublishing{*this};
  // Until all are published, a later publication looks for them again.
  fSweepForUnpublished = true;
  TMetadataUpdates updates;
  for (const int index : fUnpublishedIndices) {
    TEntry& entry = fEntries[index];
    // Deferred metadata take the times when made. The views look for underruns in the metadata:
    // an entry given one gets its metadata now.
    if (!entry.Metadata) {
      if (entry.Timing.Times.Underrun > 0)
        MakeDeferredMetadata(index);
      else
        entry.Timing.PublishDeferred();
      continue;
    }
    // A new entry's times are written without an update of its metadata: the playlist's change
    // message tells of the entry whole, and a change message of each of 100,000 added entries
    // (forwarded by the playlist to its views, one per row) cost more than adding them.
    if (!IsNewEntry(index)) updates.Open(entry.Metadata);
    fUnderrunEntries -= entry.Timing.HoldsUnderrun ? 1 : 0;
    if (entry.Timing.Publish(*entry.Metadata)) NoteUnderrunChange(*entry.Item);
    fUnderrunEntries += entry.Timing.HoldsUnderrun ? 1 : 0;
  }
  fSweepForUnpublished = false;
}

void TPlaylist::NoteUnderrunChange(IPlaylistItem& iItem) {
  if (fUnderrunChangesUnlisted) return;
  if (fUnderrunChangedItems.size() < kPlaylistChangeUnderrunsListed) {
    fUnderrunChangedItems.append(iItem.GetObjectID());
    return;
  }
  fUnderrunChangesUnlisted = true;
  fUnderrunChangedItems.clear();
}

QVariantList TPlaylist::ChangeMessageData(std::uint32_t iBits) {
  QVariantList data = TSerializableList::ChangeMessageData(iBits);
  if (!std::exchange(fUnderrunChangesUnlisted, false))
    data.append(UnderrunChangesDatum(std::exchange(fUnderrunChangedItems, {})));
  return data;
}

void TPlaylist::CalculateTimes(TDateTime iBaseTime) {
  // An entry's inputs are read when the pass reaches it: no step reads a later entry.
  const bool refresh = TakeTimingChanges();
  TimingPassStarting();
  // Changes noted by a pass that did not get to publish them are looked for.
  if (!fUnpublishedIndices.empty()) fSweepForUnpublished = true;
  fUnpublishedIndices.clear();
  // Each entry is noted once: noting never allocates.
  fUnpublishedIndices.reserve(fEntries.size());
  TTimingPass pass;
  const TDateTime now = Instance() ? Instance()->FakeNow() : Clock().Now();
  pass.Now = pass.Axis.ToSeconds(now);
  pass.Options = GetBacktimingOptions();
  fRemainingDuration = 0;
  if (iBaseTime <= 0) {
    fBacktimingBaseTime = 0;
  } else {
    fBacktimingBaseTime = NearestTimeOfDay(now, TimeOf(iBaseTime));
    pass.Base = pass.Axis.ToSeconds(fBacktimingBaseTime);
    pass.T = pass.Base;
    pass.Known = true;
  }
  fNextFixedTime = -1.0;
  fNextFixedTimeItem = nullptr;
  fDuration = fEffectiveDuration = fActiveDuration = 0;
  fRemainingCount = 0;
  for (int i = 0, count = static_cast<int>(fEntries.size()); i < count; ++i) {
    if (refresh) RefreshEntryTiming(fEntries[i]);
    TimeEntry(pass, i);
  }
  TimingPassEnded();
  if (!fPublishingDeferred) PublishTimes();
  AddChanged(kTimesCalculated);

  for (const TEntry& entry : fEntries)
    if (entry.Timing.Times.Flags.Contains(pisfFixedStart)) {
      fNextFixedTime = entry.Timing.Times.Calculated;
      fNextFixedTimeItem = entry.Item;
      break;
    }
  if (fPublishedNextFixedTime.exchange(fNextFixedTime, std::memory_order_acq_rel) != fNextFixedTime)
    NextFixedTimeChanged();
  if (pass.Valid) {
    fEndTime = pass.ToStored(pass.T, pass.Known);
    fRemainingDuration = pass.Known ? pass.T - pass.Now : pass.T;
  } else {
    fEndTime = -1.0;
    fRemainingDuration = -1.0;
  }
}

void TPlaylist::TimeEntry(TTimingPass& ioPass, int iIndex) {
  TEntry& entry = fEntries[iIndex];
  TPlaylistEntryTiming& timing = entry.Timing;
  TPlaylistEntryTimes& times = timing.Times;
  TPlaylistItemStatusFlags& flags = times.Flags;
  const TPlaylistItemState state = timing.State;
  const bool last = iIndex + 1 == static_cast<int>(fEntries.size());
  const TPlaylistEntryTimes before = times;
  ioPass.Current = iIndex;

  const TTimeValue duration = timing.Duration;
  timing.Start = kNoTime;
  fEffectiveDuration += duration;
  // The audible duration depends on the instance's fade settings too: read when needed.
  fDuration += last ? entry.Item->GetAudibleDuration() : duration;
  if (state == pisNormal || state == pisPlaying) {
    ++fRemainingCount;
    fActiveDuration += duration;
  }
  const TTimeValue padding = timing.Padding;
  times.Offset = padding + ioPass.OffsetSum;
  if (padding == 0) ioPass.OffsetSum += duration;
  const TTimingPlaybackInfo playback = GetPlaybackInfo(iIndex);
  times.Underrun = 0;
  times.Remaining = timing.ItemDuration;
  flags -= kEveryFixedStartFlag;

  if (std::isnan(ioPass.LastBreak)) {
    times.SinceLastBreak = -1.0;
  } else {
    // A break timed from the start lies that far after now once the times are absolute.
    const double lastBreak = ioPass.LastBreak + (ioPass.Known && !ioPass.LastBreakKnown ? ioPass.Now : 0);
    times.SinceLastBreak = (ioPass.T - lastBreak) / kSecsPerDay;
  }
  if (entry.IsBreak) {
    ioPass.LastBreak = ioPass.T;
    ioPass.LastBreakKnown = ioPass.Known;
  }

  const TTiming itemTiming = timing.Timing;
  const TPlaylistItemCapabilities capabilities = timing.Capabilities;
  ioPass.Valid =
      ioPass.Valid || IsFixedTiming(itemTiming) || (playback.Playing && capabilities.Contains(picCueable));

  if (state == pisPlaying) {
    times.Calculated = timing.Started;
    flags.Exclude(pisfFixedStart);
    // A playing entry whose start the playout has not written yet starts now.
    const double started = timing.Started > 0 ? ioPass.Axis.ToSeconds(timing.Started) : ioPass.Now;
    timing.Start = started;
    // The playing entry's end is read from its item: its position may move it at any time.
    const TTimeValue remaining = entry.Item->GetEffectivePlaybackEnd() - playback.StartPosition;
    ioPass.T = started + remaining;
    ioPass.Known = true;
    if (ioPass.Options.Contains(btoLiveRemaining)) times.Remaining = remaining;
    for (int j = 0; j < iIndex; ++j) {
      if (fEntries[j].Timing.State != pisNormal) continue;
      EditTimes(ioPass, j, [](TPlaylistEntryTimes& ioTimes) {
        ioTimes.Flags.Include(pisfOverflow);
        ioTimes.Underrun = 0;
      });
    }
  } else if (IsHistoryState(state)) {
    times.Calculated = timing.Started;
    flags.Exclude(pisfFixedStart);
  } else if (!ioPass.Valid) {
    times.Calculated = -1.0;
    flags.Exclude(pisfFixedStart);
  } else {
    const TTiming effective = padding > 0 || IsExcludedFromTiming(entry.Item) ? timExcluded : itemTiming;
    if (effective == timExcluded) {
      times.Calculated = -1.0;
      flags.Exclude(pisfFixedStart);
    } else if (IsFixedTiming(effective)) {
      TimeFixedTimeBlock(ioPass, iIndex, effective);
    } else {
      times.Calculated = ioPass.ToStored(ioPass.T, ioPass.Known);
      if (ioPass.Known) timing.Start = ioPass.T;
      ioPass.T += duration;
      flags -= kFixedStartAndOverflow;
    }
  }

  if (ioPass.Known)
    flags.Include(pisfRealtime);
  else
    flags.Exclude(pisfRealtime);
  if (IsPlayableOnly(capabilities) && (state == pisNormal || state == pisPlaying)) ioPass.Valid = false;
  NoteTimesChange(iIndex, before);
}

void TPlaylist::TimeFixedTimeBlock(TTimingPass& ioPass, int iIndex, TTiming iTiming) {
  const TPlaylistEntryTiming& block = fEntries[iIndex].Timing;
  const TDateTime fixTime = block.FixTime;
  const int frame = block.FixTimeFrame;

  double fixed = ioPass.Known ? ioPass.T : ioPass.Now + ioPass.T;
  const TDateTime reference = ioPass.Axis.ToLocal(fixed);
  const TDateTime target = block.Options.Contains(pioHourlyFixTime)
                               ? NearestMinuteOfHour(reference, fixTime)
                               : NearestTimeOfDay(reference, TimeOf(fixTime));
  double start = ioPass.Axis.ToSeconds(target);
  // The anchor, not the start, falls on the fixed time.
  if (block.Cueable) start -= std::max(0.0, block.Anchor);
  const bool wait = (iTiming == timHard && ioPass.Options.Contains(btoWaitHard)) ||
                    (iTiming == timSoft && ioPass.Options.Contains(btoWaitSoft));

  // Earlier entries with the same fixed time give way: the last of them keeps it.
  int before = iIndex - 1;
  for (; before >= 0; --before) {
    const TPlaylistEntryTiming& earlier = fEntries[before].Timing;
    if (earlier.Timing != iTiming || earlier.FixTime != fixTime ||
        (iTiming == timSoft && earlier.FixTimeFrame != frame))
      break;
    EditTimes(ioPass, before, [](TPlaylistEntryTimes& ioTimes) {
      ioTimes.Flags.Include(pisfOverflow);
      ioTimes.Flags.Exclude(pisfFixedStart);
      ioTimes.Underrun = 0;
    });
  }
  const int firstGivingWay = before + 1;

  fixed = start;
  int first = iIndex;
  bool pulling = true;
  for (int r = before;; --r) {
    if (r < 0) {
      if (ioPass.Known && !std::isnan(ioPass.Base))
        EditTimes(ioPass, first, [&](TPlaylistEntryTimes& ioTimes) { ioTimes.Underrun = std::max(0.0, fixed - ioPass.Base); });
      break;
    }
    const TPlaylistEntryTiming& previous = fEntries[r].Timing;
    if (IsHistoryState(previous.State)) continue;
    if (!previous.Times.Flags.Contains(pisfRealtime)) break;
    const bool playing = GetPlaybackInfo(r).Playing;
    const TPlaylistItemCapabilities capabilities = previous.Capabilities;
    if (!playing && pulling && previous.Timing == timBacktimed &&
        (capabilities.Contains(picCueable) || !capabilities.Contains(picPlayable))) {
      // A backtimed entry just before the block ends where the block begins.
      fixed -= previous.Duration;
      first = r;
      continue;
    }
    pulling = false;
    if (!playing && (std::isnan(previous.Start) || previous.Start > fixed)) {
      // The entry will not get its turn before the fixed time.
      EditTimes(ioPass, r, [](TPlaylistEntryTimes& ioTimes) {
        ioTimes.Flags.Include(pisfOverflow);
        ioTimes.Flags.Exclude(pisfFixedStart);
        ioTimes.Underrun = 0;
      });
      continue;
    }
    if (IsPlayableOnly(capabilities)) {
      EditTimes(ioPass, first, [](TPlaylistEntryTimes& ioTimes) { ioTimes.Underrun = 0; });
      break;
    }
    const double previousEnd = previous.Start + previous.Duration;
    if (ioPass.Known && previousEnd < fixed) {
      EditTimes(ioPass, first, [&](TPlaylistEntryTimes& ioTimes) { ioTimes.Underrun = fixed - previousEnd; });
      if (!wait) fixed = previousEnd;
    } else if (iTiming == timSoft) {
      // A soft fixed time gives way to the entry that runs into it, within its frame.
      fixed = ioPass.Known && frame > 0 ? std::min(fixed + frame, previousEnd) : previousEnd;
    }
    break;
  }

  for (int r = first; r <= iIndex; ++r) {
    // Entries that gave way to this one keep their times (they lie between the pulled-in
    // backtimed entries and this one, but do not play in the block).
    if (r >= firstGivingWay && r < iIndex) continue;
    TPlaylistEntryTiming& member = fEntries[r].Timing;
    member.Start = fixed;
    EditTimes(ioPass, r, [&](TPlaylistEntryTimes& ioTimes) {
      ioTimes.Calculated = ioPass.Axis.ToLocal(fixed);
      if (r == first) {
        ioTimes.Flags.Include(pisfFixedStart);
        if (wait) {
          ioTimes.Flags.Include(pisfFixedStartWait);
          ioTimes.Flags.Exclude(pisfOverflow);
        } else {
          ioTimes.Flags -= kFixedStartWaitAndOverflow;
        }
      } else {
        ioTimes.Flags.Include(pisfFixedStartWait);
      }
    });
    fixed += member.Duration;
  }
  ioPass.T = fEntries[iIndex].Timing.Start + fEntries[iIndex].Timing.Duration;
  ioPass.Known = true;
}

void TPlaylist::BalanceFixTimes() {
  TUpdateGuard guard(*this);
  {
    // A pass per entry it moves: the metadata learn only the times of the last.
    const QScopedValueRollback<bool> deferred(fPublishingDeferred, true);
    // Every pass moves one entry; the bound only guards against entries that would keep trading
    // places for ever.
    const std::size_t maxPasses = 4 * fEntries.size() + 16;
    for (std::size_t pass = 0; pass < maxPasses; ++pass) {
      CalculateTimes(fBaseTime);
      // A subclass with a pass of its own leaves the entries' metadata to be read here.
      RefreshTimingInputs();
      if (!FloatIntoUnderrun() && !FloatOutOfOverflow()) break;
    }
  }
  if (!fPublishingDeferred) PublishTimes();
}

bool TPlaylist::FloatIntoUnderrun() {
  const int count = static_cast<int>(fEntries.size());
  for (int i = 0; i < count; ++i) {
    const TPlaylistEntryTiming& gap = fEntries[i].Timing;
    if (gap.State != pisNormal || gap.Times.Underrun <= 0) continue;
    for (int j = i + 1; j < count; ++j) {
      const TPlaylistEntryTiming& candidate = fEntries[j].Timing;
      if (candidate.Options.Contains(pioPreventFloat)) break;
      if (candidate.State == pisNormal && candidate.Timing == timNormal) {
        Move(j, i);
        return true;
      }
    }
  }
  return false;
}

bool TPlaylist::FloatOutOfOverflow() {
  const int count = static_cast<int>(fEntries.size());
  for (int i = count - 1; i >= 0; --i) {
    const TPlaylistEntryTiming& overflow = fEntries[i].Timing;
    if (overflow.Timing != timNormal || overflow.State != pisNormal ||
        !overflow.Times.Flags.Contains(pisfOverflow))
      continue;
    for (int j = i + 1;; ++j) {
      if (j == count) {
        Move(i, count);
        return true;
      }
      const TPlaylistEntryTiming& candidate = fEntries[j].Timing;
      if (candidate.Options.Contains(pioPreventFloat)) break;
      if (!candidate.Times.Flags.Contains(pisfOverflow) && candidate.State == pisNormal &&
          candidate.Timing == timNormal) {
        Move(i, j);
        return true;
      }
    }
  }
  return false;
}

void TPlaylist::SkipToTime(TDateTime iTime) {
  TUpdateGuard guard(*this);
  CalculateTimes(fBaseTime);
  // Entries without a wall-clock start (broken time line, excluded, or timed from the start) tell
  // nothing about iTime: only calculated ones take part.
  int skipped = -1;
  for (int k = static_cast<int>(fEntries.size()) - 1; k >= 0; --k) {
    const TPlaylistItemMetadata& metadata = EntryMetadata(k);
    const TDateTime start = metadata.fStartTimes[sttCalculated];
    if (start == -1.0 || !metadata.fStatusFlags.Contains(pisfRealtime)) continue;
    if (start <= iTime) {
      skipped = k;
      break;
    }
  }
  if (skipped < 0) return;
  const TDateTime start = EntryMetadata(skipped).fStartTimes[sttCalculated];
  // An entry the list refuses to let go (a subclass may keep playing ones) stays where it is.
  int position = 0;
  for (int i = 0; i < skipped; ++i)
    if (!Delete(position)) ++position;
  IPlaylistItem& current = *fEntries[position].Item;
  if (current.IsCueable()) {
    TLocalTimeAxis axis;
    current.SetCuePosition(ptCueIn, current.GetCuePosition(ptCueIn) + axis.SecondsBetween(start, iTime));
  }
}
