// The playlist's timing: the timing pass (start times, fixed-time blocks, underruns, overflows and
// sums), and the two operations built on it, BalanceFixTimes and SkipToTime.
//
// The pass keeps its running time in seconds: absolute seconds (TLocalTimeAxis) once the entries
// have wall-clock times ("known"), seconds from the playlist's start before. Sums of durations are
// therefore real time, and the start times written to the entries are what the wall clock shows
// then, across midnight and across daylight-saving changes.
#include "Playlist/TPlaylist.h"

#include "Playlist/PlaylistTimeOfDay.h"
#include "Playlist/TPlaylistItemMetadata.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TClock.h"
#include "Classes/Base/TLocalTimeAxis.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kNoTime = std::numeric_limits<double>::quiet_NaN();

bool IsFixedTiming(TTiming iTiming) {
  return iTiming == timHard || iTiming == timSoft;
}

bool IsHistoryState(TPlaylistItemState iState) {
  return iState == pisPlayed || iState == pisSkipped;
}

bool IsPlayableOnly(const TPlaylistItemCapabilities& iCapabilities) {
  return iCapabilities.Contains(picPlayable) && !iCapabilities.Contains(picCueable);
}

// Every entry's metadata in one update for the whole pass, so each reports its changes once. An
// entry's update opens when the pass reaches it (the pass changes no later entry), so that a long
// list's metadata are read once before the updates close, not once more to open them.
class TMetadataUpdates {
public:
  explicit TMetadataUpdates(std::size_t iCount) { fMetadata.reserve(iCount); }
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
  // Per entry, as this pass computed them: the absolute start (NaN when none or not absolute) and
  // the effective playback duration.
  std::vector<double> Starts;
  std::vector<double> Durations;

  // A time of the pass as the entries store it: local wall time, or days from the start.
  TDateTime ToStored(double iTime, bool iKnown) { return iKnown ? Axis.ToLocal(iTime) : iTime / kSecsPerDay; }
};

void TPlaylist::CalculateTimes(TDateTime iBaseTime) {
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
  pass.Starts.assign(fEntries.size(), kNoTime);
  pass.Durations.assign(fEntries.size(), 0);
  {
    TMetadataUpdates updates(fEntries.size());
    for (int i = 0, count = static_cast<int>(fEntries.size()); i < count; ++i) {
      updates.Open(fEntries[i].Metadata);
      TimeEntry(pass, i);
    }
  }
  AddChanged(kTimesCalculated);

  for (const TEntry& entry : fEntries)
    if (entry.Metadata->fStatusFlags.Contains(pisfFixedStart)) {
      fNextFixedTime = entry.Metadata->fStartTimes[sttCalculated];
      fNextFixedTimeItem = entry.Item;
      break;
    }
  if (pass.Valid) {
    fEndTime = pass.ToStored(pass.T, pass.Known);
    fRemainingDuration = pass.Known ? pass.T - pass.Now : pass.T;
  } else {
    fEndTime = -1.0;
    fRemainingDuration = -1.0;
  }
}

void TPlaylist::TimeEntry(TTimingPass& ioPass, int iIndex) {
  IPlaylistItem& item = *fEntries[iIndex].Item;
  TPlaylistItemMetadata& metadata = *fEntries[iIndex].Metadata;
  TStartTimeArray& starts = metadata.fStartTimes;
  TCalculatedDurationsArray& durations = metadata.fCalculatedDurations;
  TPlaylistItemStatusFlags& flags = metadata.fStatusFlags;
  const TPlaylistItemState state = metadata.fState;
  const bool last = iIndex + 1 == static_cast<int>(fEntries.size());

  const TTimeValue duration = item.GetEffectivePlaybackDuration();
  ioPass.Durations[iIndex] = duration;
  fEffectiveDuration += duration;
  fDuration += last ? item.GetAudibleDuration() : duration;
  if (state == pisNormal || state == pisPlaying) {
    ++fRemainingCount;
    fActiveDuration += duration;
  }
  const TTimeValue padding = item.GetPadding();
  durations[cdtOffset] = padding + ioPass.OffsetSum;
  if (padding == 0) ioPass.OffsetSum += duration;
  const TPlaybackInfo playback = GetPlaybackInfo(iIndex);
  durations[cdtUnderrun] = 0;
  durations[cdtRemaining] = item.GetDuration();
  flags -= TPlaylistItemStatusFlags{pisfFixedStart, pisfFixedStartWait, pisfOverflow};

  if (std::isnan(ioPass.LastBreak)) {
    starts[sttSinceLastBreak] = -1.0;
  } else {
    // A break timed from the start lies that far after now once the times are absolute.
    const double lastBreak = ioPass.LastBreak + (ioPass.Known && !ioPass.LastBreakKnown ? ioPass.Now : 0);
    starts[sttSinceLastBreak] = (ioPass.T - lastBreak) / kSecsPerDay;
  }
  if (fEntries[iIndex].IsBreak) {
    ioPass.LastBreak = ioPass.T;
    ioPass.LastBreakKnown = ioPass.Known;
  }

  const TTiming timing = item.GetTiming();
  const TPlaylistItemCapabilities capabilities = item.GetCapabilities();
  ioPass.Valid = ioPass.Valid || IsFixedTiming(timing) ||
                 (playback.Playing && capabilities.Contains(picCueable));

  if (state == pisPlaying) {
    starts[sttCalculated] = starts[sttStarted];
    flags.Exclude(pisfFixedStart);
    // A playing entry whose start the playout has not written yet starts now.
    const double started = starts[sttStarted] > 0 ? ioPass.Axis.ToSeconds(starts[sttStarted]) : ioPass.Now;
    ioPass.Starts[iIndex] = started;
    const TTimeValue remaining = item.GetEffectivePlaybackEnd() - playback.StartPosition;
    ioPass.T = started + remaining;
    ioPass.Known = true;
    if (ioPass.Options.Contains(btoLiveRemaining)) durations[cdtRemaining] = remaining;
    for (int j = 0; j < iIndex; ++j) {
      TPlaylistItemMetadata& earlier = *fEntries[j].Metadata;
      if (earlier.fState != pisNormal) continue;
      earlier.fStatusFlags.Include(pisfOverflow);
      earlier.fCalculatedDurations[cdtUnderrun] = 0;
    }
  } else if (IsHistoryState(state)) {
    starts[sttCalculated] = starts[sttStarted];
    flags.Exclude(pisfFixedStart);
  } else if (!ioPass.Valid) {
    starts[sttCalculated] = -1.0;
    flags.Exclude(pisfFixedStart);
  } else {
    const TTiming effective =
        padding > 0 || IsExcludedFromTiming(Ref<IPlaylistItem>(&item)) ? timExcluded : timing;
    if (effective == timExcluded) {
      starts[sttCalculated] = -1.0;
      flags.Exclude(pisfFixedStart);
    } else if (IsFixedTiming(effective)) {
      TimeFixedTimeBlock(ioPass, iIndex, effective);
    } else {
      starts[sttCalculated] = ioPass.ToStored(ioPass.T, ioPass.Known);
      if (ioPass.Known) ioPass.Starts[iIndex] = ioPass.T;
      ioPass.T += duration;
      flags -= TPlaylistItemStatusFlags{pisfFixedStart, pisfOverflow};
    }
  }

  if (ioPass.Known)
    flags.Include(pisfRealtime);
  else
    flags.Exclude(pisfRealtime);
  if (IsPlayableOnly(capabilities) && (state == pisNormal || state == pisPlaying)) ioPass.Valid = false;
}

void TPlaylist::TimeFixedTimeBlock(TTimingPass& ioPass, int iIndex, TTiming iTiming) {
  IPlaylistItem& item = *fEntries[iIndex].Item;
  const TDateTime fixTime = item.GetFixTime();
  const int frame = item.GetFixTimeFrame();

  double fixed = ioPass.Known ? ioPass.T : ioPass.Now + ioPass.T;
  const TDateTime reference = ioPass.Axis.ToLocal(fixed);
  const TDateTime target = item.GetOptions().Contains(pioHourlyFixTime)
                               ? NearestMinuteOfHour(reference, fixTime)
                               : NearestTimeOfDay(reference, TimeOf(fixTime));
  double start = ioPass.Axis.ToSeconds(target);
  // The anchor, not the start, falls on the fixed time.
  if (item.IsCueable()) start -= std::max(0.0, item.GetEffectiveCuePosition(ptAnchor));
  const bool wait = (iTiming == timHard && ioPass.Options.Contains(btoWaitHard)) ||
                    (iTiming == timSoft && ioPass.Options.Contains(btoWaitSoft));

  // Earlier entries with the same fixed time give way: the last of them keeps it.
  int before = iIndex - 1;
  for (; before >= 0; --before) {
    IPlaylistItem& earlier = *fEntries[before].Item;
    if (earlier.GetTiming() != iTiming || earlier.GetFixTime() != fixTime ||
        (iTiming == timSoft && earlier.GetFixTimeFrame() != frame))
      break;
    TPlaylistItemMetadata& metadata = *fEntries[before].Metadata;
    metadata.fStatusFlags += TPlaylistItemStatusFlags{pisfOverflow};
    metadata.fStatusFlags.Exclude(pisfFixedStart);
    metadata.fCalculatedDurations[cdtUnderrun] = 0;
  }
  const int firstGivingWay = before + 1;

  fixed = start;
  int first = iIndex;
  bool pulling = true;
  for (int r = before;; --r) {
    if (r < 0) {
      if (ioPass.Known && !std::isnan(ioPass.Base))
        fEntries[first].Metadata->fCalculatedDurations[cdtUnderrun] = std::max(0.0, fixed - ioPass.Base);
      break;
    }
    IPlaylistItem& previous = *fEntries[r].Item;
    TPlaylistItemMetadata& metadata = *fEntries[r].Metadata;
    if (IsHistoryState(metadata.fState)) continue;
    if (!metadata.fStatusFlags.Contains(pisfRealtime)) break;
    const bool playing = GetPlaybackInfo(r).Playing;
    const TPlaylistItemCapabilities capabilities = previous.GetCapabilities();
    if (!playing && pulling && previous.GetTiming() == timBacktimed &&
        (capabilities.Contains(picCueable) || !capabilities.Contains(picPlayable))) {
      // A backtimed entry just before the block ends where the block begins.
      fixed -= ioPass.Durations[r];
      first = r;
      continue;
    }
    pulling = false;
    if (!playing && (std::isnan(ioPass.Starts[r]) || ioPass.Starts[r] > fixed)) {
      // The entry will not get its turn before the fixed time.
      metadata.fStatusFlags += TPlaylistItemStatusFlags{pisfOverflow};
      metadata.fStatusFlags.Exclude(pisfFixedStart);
      metadata.fCalculatedDurations[cdtUnderrun] = 0;
      continue;
    }
    TTimeValue& underrun = fEntries[first].Metadata->fCalculatedDurations[cdtUnderrun];
    if (IsPlayableOnly(capabilities)) {
      underrun = 0;
      break;
    }
    const double previousEnd = ioPass.Starts[r] + ioPass.Durations[r];
    if (ioPass.Known && previousEnd < fixed) {
      underrun = fixed - previousEnd;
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
    TPlaylistItemMetadata& metadata = *fEntries[r].Metadata;
    metadata.fStartTimes[sttCalculated] = ioPass.Axis.ToLocal(fixed);
    ioPass.Starts[r] = fixed;
    if (r == first) {
      metadata.fStatusFlags.Include(pisfFixedStart);
      if (wait) {
        metadata.fStatusFlags.Include(pisfFixedStartWait);
        metadata.fStatusFlags.Exclude(pisfOverflow);
      } else {
        metadata.fStatusFlags -= TPlaylistItemStatusFlags{pisfFixedStartWait, pisfOverflow};
      }
    } else {
      metadata.fStatusFlags.Include(pisfFixedStartWait);
    }
    fixed += ioPass.Durations[r];
  }
  ioPass.T = ioPass.Starts[iIndex] + ioPass.Durations[iIndex];
  ioPass.Known = true;
}

void TPlaylist::BalanceFixTimes() {
  TUpdateGuard guard(*this);
  // Every pass moves one entry; the bound only guards against entries that would keep trading
  // places for ever.
  const std::size_t maxPasses = 4 * fEntries.size() + 16;
  for (std::size_t pass = 0; pass < maxPasses; ++pass) {
    CalculateTimes(fBaseTime);
    if (!FloatIntoUnderrun() && !FloatOutOfOverflow()) break;
  }
}

bool TPlaylist::FloatIntoUnderrun() {
  const int count = static_cast<int>(fEntries.size());
  for (int i = 0; i < count; ++i) {
    const TPlaylistItemMetadata& gap = *fEntries[i].Metadata;
    if (gap.fState != pisNormal || gap.fCalculatedDurations[cdtUnderrun] <= 0) continue;
    for (int j = i + 1; j < count; ++j) {
      IPlaylistItem& candidate = *fEntries[j].Item;
      if (candidate.GetOptions().Contains(pioPreventFloat)) break;
      if (fEntries[j].Metadata->fState == pisNormal && candidate.GetTiming() == timNormal) {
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
    const TPlaylistItemMetadata& overflow = *fEntries[i].Metadata;
    if (fEntries[i].Item->GetTiming() != timNormal || overflow.fState != pisNormal ||
        !overflow.fStatusFlags.Contains(pisfOverflow))
      continue;
    for (int j = i + 1;; ++j) {
      if (j == count) {
        Move(i, count);
        return true;
      }
      IPlaylistItem& candidate = *fEntries[j].Item;
      if (candidate.GetOptions().Contains(pioPreventFloat)) break;
      const TPlaylistItemMetadata& metadata = *fEntries[j].Metadata;
      if (!metadata.fStatusFlags.Contains(pisfOverflow) && metadata.fState == pisNormal &&
          candidate.GetTiming() == timNormal) {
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
    const TPlaylistItemMetadata& metadata = *fEntries[k].Metadata;
    const TDateTime start = metadata.fStartTimes[sttCalculated];
    if (start == -1.0 || !metadata.fStatusFlags.Contains(pisfRealtime)) continue;
    if (start <= iTime) {
      skipped = k;
      break;
    }
  }
  if (skipped < 0) return;
  const TDateTime start = fEntries[skipped].Metadata->fStartTimes[sttCalculated];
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
