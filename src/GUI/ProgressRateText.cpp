/*
 * Turns a position, a maximum and a rate into the status line of a progress window.
 * ProgressRateText works out the remaining time first, then puts the position in front of it in
 * the form the mode asks for. Patterns are translated before they are filled in, so a translation
 * must keep the placeholders in number, type and order.
 */
#include "GUI/ProgressRateText.h"

#include "Classes/Base/Translate.h"

#include <cmath>

namespace {

// Both texts go through UTF-8, the encoding QString::asprintf expects for its pattern and for %s.
QString FormatOne(const char* iFormat, const QString& iArgument) {
  return QString::asprintf(Translate(iFormat).toUtf8().constData(), iArgument.toUtf8().constData());
}

QString RemainingText(std::int64_t iPosition, std::int64_t iMax, std::int64_t iRate) {
  // Tested before the rate, so that a completed job reads as finished even at rate 0.
  if (iPosition == iMax) return Translate("finished");
  if (iRate == 0) return Translate("stalled");
  if (iRate < 0) return Translate("wait");
  const double seconds = static_cast<double>(iMax - iPosition) / static_cast<double>(iRate);
  QString time;
  // From a minute on the fraction is cut: 3725.8 seconds give 01:02:05. Below that it is rounded,
  // so 59.7 shows as 60 seconds.
  if (seconds >= 60) {
    const auto whole = static_cast<std::int64_t>(seconds);
    time = QString::asprintf("%02lld:%02lld:%02lld", static_cast<long long>(whole / 3600),
                             static_cast<long long>(whole / 60 % 60), static_cast<long long>(whole % 60));
  } else {
    time = QString::asprintf(Translate("%d seconds").toUtf8().constData(),
                             static_cast<int>(std::nearbyint(seconds)));
  }
  return FormatOne("%s remaining", time);
}

}  // namespace

TByteUnit TByteUnit::For(std::int64_t iValue) {
  if (iValue < 1024) return {Translate("bytes"), 1, false};
  if (iValue < 1048576) return {QStringLiteral("kB"), 1024, false};
  return {QStringLiteral("MB"), 1048576, true};
}

// The divisor belongs to the unit, not to iValue, so two numbers can share one unit: 524288 in the
// unit for 5242880 is 0.5.
QString TByteUnit::Format(std::int64_t iValue) const {
  return QString::asprintf(OneDecimal ? "%.1f" : "%.0f",
                           static_cast<double>(iValue) / static_cast<double>(Divisor));
}

QString ProgressRateText(TProgressRateMode iMode, std::int64_t iPosition, std::int64_t iMax,
                         std::int64_t iRate) {
  // Leaving at a maximum of 0 also keeps the percentage below from dividing by zero.
  if (iMode == rmNone || iMax == 0) return {};
  const QString remaining = RemainingText(iPosition, iMax, iRate);
  switch (iMode) {
    case rmPercent:
      return QString::asprintf(Translate("%.1f%% done").toUtf8().constData(),
                               static_cast<double>(iPosition) / static_cast<double>(iMax) * 100) +
             QLatin1String(", ") + remaining;
    case rmNumber:
      // Counts beyond 32 bits: the translated pattern's integers are written at 64 bits.
      return QString::asprintf(Translate("%d of %d")
                                   .replace(QLatin1String("%d"), QLatin1String("%lld"))
                                   .toUtf8()
                                   .constData(),
                               static_cast<long long>(iPosition), static_cast<long long>(iMax)) +
             QLatin1String(", ") + remaining;
    case rmBytes: {
      // Position 524288 of 5242880 at rate 524288 reads "0.5 of 5.0 MB, 512 kB/sec, 9 seconds
      // remaining".
      const TByteUnit unit = TByteUnit::For(iMax);
      QString text = QString::asprintf(
          Translate("%s of %s %s").toUtf8().constData(), unit.Format(iPosition).toUtf8().constData(),
          unit.Format(iMax).toUtf8().constData(), unit.Unit.toUtf8().constData());
      // The rate is left out once finished, stalled or not yet measured, where the remaining text
      // says so instead.
      if (iPosition < iMax && iRate > 0) {
        const TByteUnit rateUnit = TByteUnit::For(iRate);
        text += QLatin1String(", ") + QString::asprintf(Translate("%s %s/sec").toUtf8().constData(),
                                                        rateUnit.Format(iRate).toUtf8().constData(),
                                                        rateUnit.Unit.toUtf8().constData());
      }
      return text + QLatin1String(", ") + remaining;
    }
    default:
      return remaining;
  }
}
