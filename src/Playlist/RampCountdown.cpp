/*
 * Works out how many seconds remain until the ramp points of an item and renders them as text.
 * RampCountdowns makes a list with one entry per set ramp, and the two formatters either take the
 * nearest entry or join them all. They differ in the formatting function and in whether a ramp
 * already passed can show as zero. The At and ForSource forms only settle the position and then
 * end in FormatRampCountdownText.
 */
#include "Playlist/RampCountdown.h"

#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Base/TimeText.h"
#include "Playlist/CuePositions.h"
#include "Playlist/IAudioSource.h"
#include "Playlist/IPlaylistItem.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// The order matters: it is the order of the listed texts, and Nearest relies on it when it takes
// the first countdown it finds.
constexpr TCuePositionType kRampPoints[] = {ptRamp1, ptRamp2, ptRamp3};

// One entry per set ramp point in cue order: its countdown, or none when it lies at or before the
// position.
std::vector<std::optional<TTimeValue>> RampCountdowns(const Ref<IPlaylistItem>& iItem, TTimeValue iPosition) {
  std::vector<std::optional<TTimeValue>> result;
  const TTimeValue cueIn = iItem->GetEffectiveCuePosition(ptCueIn),
                   displayEnd = iItem->GetEffectiveDisplayEnd();
  for (const TCuePositionType point : kRampPoints) {
    const TTimeValue ramp = iItem->GetCuePosition(point);
    if (!IsCuePositionSet(ramp)) continue;
    // The ramp is kept between cue-in and display end before the position is taken off. With
    // position 2, ramp 10, display end 8 and cue-in 1 the countdown is max(min(10, 8), 1) − 2 = 6.
    // A ramp exactly at the position counts as passed and gets an empty entry, which keeps its
    // place for the zero display.
    if (ramp > iPosition)
      result.emplace_back(std::max(std::min(ramp, displayEnd), cueIn) - iPosition);
    else
      result.emplace_back();
  }
  return result;
}

std::optional<TTimeValue> Nearest(const std::vector<std::optional<TTimeValue>>& iCountdowns) {
  for (const auto& countdown : iCountdowns)
    if (countdown) return countdown;  // ramp points lie in cue order
  return {};
}

}  // namespace

TTimeValue RampCountdownStart(const Ref<IPlaylistItem>& iItem) {
  return iItem->GetEffectiveCuePosition(ptCueIn);
}

QString FormatRampCountdown(const Ref<IPlaylistItem>& iItem, TTimeValue iPosition, const QString& iPattern,
                            const QString& iSeparator, bool iShowZero, bool iStrip, bool iNearestOnly) {
  if (!iItem->IsCueable()) return {};
  const auto countdowns = RampCountdowns(iItem, iPosition);
  const auto format = [&](TTimeValue iSeconds) { return FormatDuration(iPattern, iStrip, iSeconds); };
  if (iNearestOnly) {
    const auto nearest = Nearest(countdowns);
    // With iShowZero the zero also appears for an item without ramp points, whereas the list below
    // has no entry for an unset ramp.
    return nearest ? format(*nearest) : iShowZero ? format(0) : QString();
  }
  QStringList entries;
  for (const auto& countdown : countdowns)
    if (countdown || iShowZero) entries << format(countdown.value_or(0));
  return entries.join(iSeparator);
}

QString FormatRampCountdownText(const Ref<IPlaylistItem>& iItem, bool iNearestOnly, const QString& iPattern,
                                TTimeValue& oSeconds, const QString& iSeparator, TTimeValue iPosition) {
  // Set before the first return, so the caller gets 0 and not an old value when no text results.
  oSeconds = 0;
  if (!iItem->IsCueable()) return {};
  const auto countdowns = RampCountdowns(iItem, iPosition);
  // The pattern formats a date-time, which counts in days: 90 seconds become 90 / 86400, the time
  // of day 00:01:30.
  const auto format = [&](TTimeValue iSeconds) { return FormatDateTimeEx(iPattern, iSeconds / 86400.0); };
  if (iNearestOnly) {
    const auto nearest = Nearest(countdowns);
    if (!nearest) return {};
    oSeconds = *nearest;
    return format(*nearest);
  }
  QStringList entries;
  for (const auto& countdown : countdowns) {
    if (!countdown) continue;
    // With countdowns 4 and 9 listed, the caller gets 9.
    oSeconds = std::max(oSeconds, *countdown);
    entries << format(*countdown);
  }
  return entries.join(iSeparator);
}

QString FormatRampCountdownAt(const Ref<IPlaylistItem>& iItem, TTimeValue iPosition, bool iNearestOnly,
                              const QString& iPattern, TTimeValue& oSeconds, const QString& iSeparator) {
  return FormatRampCountdownText(iItem, iNearestOnly, iPattern, oSeconds, iSeparator, iPosition);
}

QString FormatRampCountdownForSource(const Ref<IPlaylistItem>& iItem, const Ref<IAudioSource>& iSource,
                                     bool iNearestOnly, const QString& iPattern, TTimeValue& oSeconds,
                                     const QString& iSeparator) {
  // A missing source and one that is not cueable are treated alike: the countdown starts from the
  // item's cue-in.
  const TTimeValue position =
      iSource && iSource->IsCueable() ? iSource->GetPosition() : RampCountdownStart(iItem);
  return FormatRampCountdownAt(iItem, position, iNearestOnly, iPattern, oSeconds, iSeparator);
}
