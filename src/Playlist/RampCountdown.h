#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/Base/TDateTime.h"

#include <QString>

class IAudioSource;
class IPlaylistItem;

// Countdowns from a play position to the ramp cue points (Ramp 1 to 3) of a cueable item: for each
// set ramp point after the position, max(min(ramp, effective display end), cue-in) − position.
// Items that are not cueable give empty text. Without iNearestOnly every ramp point is listed in cue
// order, joined by iSeparator.

// Formatted with FormatDuration(iPattern, iStrip); a ramp point not after the position (or none at
// all with iNearestOnly) gives the zero countdown when iShowZero is set and nothing otherwise.
QString FormatRampCountdown(const Ref<IPlaylistItem>& iItem, TTimeValue iPosition, const QString& iPattern,
                            const QString& iSeparator, bool iShowZero, bool iStrip, bool iNearestOnly);

// Formatted with FormatDateTimeEx(iPattern) of the countdown as a time of day; oSeconds is the
// countdown of the nearest ramp with iNearestOnly, else the largest one listed (0 when none).
QString FormatRampCountdownText(const Ref<IPlaylistItem>& iItem, bool iNearestOnly, const QString& iPattern,
                                TTimeValue& oSeconds, const QString& iSeparator, TTimeValue iPosition);

// FormatRampCountdownText from a given position (a cue editor's cursor) ...
QString FormatRampCountdownAt(const Ref<IPlaylistItem>& iItem, TTimeValue iPosition, bool iNearestOnly,
                              const QString& iPattern, TTimeValue& oSeconds, const QString& iSeparator);
// ... or from where a source plays the item (a player's, a cart's): its position when it is
// cueable, else the item's cue-in.
QString FormatRampCountdownForSource(const Ref<IPlaylistItem>& iItem, const Ref<IAudioSource>& iSource,
                                     bool iNearestOnly, const QString& iPattern, TTimeValue& oSeconds,
                                     const QString& iSeparator);

// The position a countdown starts from when no source plays the item: its cue-in.
TTimeValue RampCountdownStart(const Ref<IPlaylistItem>& iItem);
