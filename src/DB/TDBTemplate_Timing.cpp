// The timing pass of an hour template: where each position starts, how long it runs, the gap that
// opens before it and whether it has a place in the hour.
#include "DB/TDBTemplate.h"

#include "DB/IDBTemplateItem.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Objects/TUpdateGuard.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// One position as the pass reads and computes it.
struct TTemplatePosition {
  TTiming Timing = timNormal;
  double Duration = 0;
  bool Infinite = false;
  double FixTime = 0;
  int FixTimeFrame = 0;

  double Offset = 0;
  double CalculatedDuration = 0;
  double Underrun = 0;
  TDBTemplateItemStatusFlags Flags;
  // The position has no start (it follows an infinite one and is not yet placed). A flag of its
  // own: an offset of -1 is also the start of a hard position one second before the hour.
  bool NoStart = false;

  bool IsFixed() const { return Timing == timHard || Timing == timSoft; }
};

// Walks back from the fixed-time position iFixed over the run that ends at it (the backtimed
// positions just before it, which start so that they end at its time) to the position before the
// run, which is cut or leaves a gap; positions between that have no place. A soft position may move
// ioTarget later. Returns the run's first position.
std::size_t WalkBackFromFixedTime(std::vector<TTemplatePosition>& ioPositions, std::size_t iFixed, double& ioTarget) {
  const TTemplatePosition& fixed = ioPositions[iFixed];
  std::size_t first = iFixed;
  bool collecting = true;
  for (std::size_t j = iFixed; j-- > 0;) {
    TTemplatePosition& earlier = ioPositions[j];
    if (collecting && earlier.Timing == timBacktimed && !earlier.Infinite) {
      ioTarget -= earlier.Duration;
      first = j;
      continue;
    }
    collecting = false;
    if (earlier.NoStart || earlier.Offset > ioTarget) {
      earlier.Flags += TDBTemplateItemStatusFlags{tisfOverflow};
      earlier.Flags -= TDBTemplateItemStatusFlags{tisfFixedStart};
      earlier.Underrun = 0;
      earlier.CalculatedDuration = 0;
      continue;
    }
    if (earlier.Infinite) {
      ioPositions[first].Underrun = 0;
      earlier.CalculatedDuration = ioTarget - earlier.Offset;
      return first;
    }
    const double end = earlier.Offset + earlier.Duration;
    if (end < ioTarget)
      ioPositions[first].Underrun = ioTarget - end;
    else if (fixed.Timing == timSoft)
      ioTarget = fixed.FixTimeFrame > 0 ? std::min(ioTarget + fixed.FixTimeFrame, end) : end;
    earlier.CalculatedDuration = std::min(earlier.CalculatedDuration, ioTarget - earlier.Offset);
    return first;
  }
  // Nothing before the run: the gap reaches back to the top of the hour.
  ioPositions[first].Underrun = std::max(ioTarget, 0.0);
  return first;
}

// Places the fixed-time position iFixed and the run that ends at it.
void PlaceFixedTimeRun(std::vector<TTemplatePosition>& ioPositions, std::size_t iFixed) {
  TTemplatePosition& fixed = ioPositions[iFixed];
  double target = DateTimeToSeconds(fixed.FixTime);
  fixed.Offset = target;
  fixed.NoStart = false;
  fixed.Flags -= TDBTemplateItemStatusFlags{tisfOverflow};
  for (std::size_t k = WalkBackFromFixedTime(ioPositions, iFixed, target); k <= iFixed; ++k) {
    TTemplatePosition& position = ioPositions[k];
    position.Offset = target;
    position.NoStart = false;
    position.CalculatedDuration = position.Duration;
    position.Flags += TDBTemplateItemStatusFlags{tisfFixedStart};
    position.Flags -= TDBTemplateItemStatusFlags{tisfOverflow};
    target += position.Duration;
  }
}

// Reads what the pass needs of a position, under the position's own lock.
TTemplatePosition ReadTemplatePosition(IDBTemplateItem& iItem, IDBTemplateItemMetadata& iMetadata) {
  TTemplatePosition result;
  TReadGuard guard(iItem);
  result.Timing = iItem.GetTiming();
  result.Duration = iItem.GetDuration();
  result.Infinite = iItem.GetInfinite();
  result.FixTime = iItem.GetFixTime();
  result.FixTimeFrame = iItem.GetFixTimeFrame();
  result.Flags = iMetadata.GetStatusFlags();
  return result;
}

}  // namespace

void TDBTemplate::CalculateTiming() {
  const std::size_t count = fItems.size();
  std::vector<Ref<IDBTemplateItemMetadata>> metadata(count);
  // Every metadata object is in one update for the whole pass, so each announces a change once.
  std::vector<std::optional<TUpdateGuard>> updates(count);
  std::vector<TTemplatePosition> positions(count);
  for (std::size_t i = 0; i < count; ++i) {
    metadata[i] = Supports<IDBTemplateItemMetadata>(fMetadata[i]);
    updates[i].emplace(*metadata[i]);
    positions[i] = ReadTemplatePosition(*Supports<IDBTemplateItem>(fItems[i]), *metadata[i]);
  }
  double running = 0;
  bool afterInfinite = false;
  for (std::size_t i = 0; i < count; ++i) {
    TTemplatePosition& position = positions[i];
    position.CalculatedDuration = position.Duration;
    position.Underrun = 0;
    if (position.IsFixed()) {
      afterInfinite = false;
      PlaceFixedTimeRun(positions, i);
      running = position.Offset + position.Duration;
    } else if (afterInfinite) {
      position.Offset = -1;
      position.NoStart = true;
      position.Flags += TDBTemplateItemStatusFlags{tisfOverflow};
      position.CalculatedDuration = 0;
    } else {
      position.Offset = running;
      position.NoStart = false;
      position.Flags -= TDBTemplateItemStatusFlags{tisfOverflow};
      running += position.Duration;
    }
    if (position.Infinite) afterInfinite = true;
  }
  for (std::size_t i = 0; i < count; ++i) {
    metadata[i]->SetCalculatedDuration(tidtOffset, positions[i].Offset);
    metadata[i]->SetCalculatedDuration(tidtDuration, positions[i].CalculatedDuration);
    metadata[i]->SetCalculatedDuration(tidtUnderrun, positions[i].Underrun);
    metadata[i]->SetStatusFlags(positions[i].Flags);
  }
}
