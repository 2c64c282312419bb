#pragma once

#include "Classes/Base/IProgressIndicator.h"

#include <QString>

#include <cstdint>

// How a byte count is shown: below 1024 in "bytes", below 1048576 in "kB", else in "MB" with one
// decimal.
struct TByteUnit {
  QString Unit;
  std::int64_t Divisor = 1;
  bool OneDecimal = false;

  static TByteUnit For(std::int64_t iValue);
  QString Format(std::int64_t iValue) const;
};

// The rate line of a progress window: empty for rmNone or a maximum of 0; otherwise the remaining
// time ("finished", "stalled" at rate 0, "wait" before the first measurement at rate -1, else
// "%d seconds remaining" or "hh:nn:ss remaining" from a minute on), after the position as the mode
// shows it: "%.1f%% done", "%d of %d", or "%s of %s %s" in the maximum's byte unit followed by the
// rate in its own unit ("%s %s/sec") while running. Numbers are written with ".".
QString ProgressRateText(TProgressRateMode iMode, std::int64_t iPosition, std::int64_t iMax,
                         std::int64_t iRate);
