/*
 * Converts between decibels, linear gain and fader position. Both fader functions walk the same
 * segment table, so a change to it affects both directions alike.
 */
#include "Classes/Base/Levels.h"

#include <array>
#include <cmath>

namespace {

// The scale's segments from the top: from position, position span, dB at the top, dB span.
struct TFaderSegment {
  double From;
  double Span;
  double TopDecibel;
  double DecibelSpan;
};
// The order from the top matters, as the first segment that fits is taken. Each segment must begin
// where the one above ends, or the scale jumps.
constexpr std::array<TFaderSegment, 5> kFaderSegments{{{0.5, 0.5, 0, 20},
                                                       {0.3, 0.2, -20, 10},
                                                       {0.15, 0.15, -30, 10},
                                                       {0.03, 0.12, -40, 20},
                                                       {0.0, 0.03, -60, 140}}};

// For reference 10 the factor is 1.25: position 1 becomes 1.25, which the top segment extends to
// +10 dB.
double FaderReferenceScale(double iReference) {
  return iReference > 0 ? (iReference + 20) * 0.5 / 20 + 0.5 : 1.0;
}

}  // namespace

float DecibelToLinear(float iDecibel) {
  return iDecibel > kSilenceDecibel ? std::pow(10.0f, iDecibel / 20.0f) : 0.0f;
}

float LinearToDecibel(float iLinear) {
  return iLinear > 0 ? 20.0f * std::log10(iLinear) : kSilenceDecibel;
}

double FaderPositionToDecibel(double iReference, double iPosition) {
  const double position = iPosition * FaderReferenceScale(iReference);
  // Position 0.4 without a reference falls in the second segment, halfway: -20 - 0.5 * 10 = -25
  // dB.
  for (const TFaderSegment& segment : kFaderSegments)
    if (position >= segment.From || segment.From == 0.0)
      return segment.TopDecibel - (1 - (position - segment.From) / segment.Span) * segment.DecibelSpan;
  return -200;
}

double DecibelToFaderPosition(double iReference, double iDecibel) {
  if (iDecibel <= -200) return 0;
  double position = 0;
  for (const TFaderSegment& segment : kFaderSegments) {
    const double bottom = segment.TopDecibel - segment.DecibelSpan;
    if (iDecibel >= bottom || segment.From == 0.0) {
      position = segment.From + (1 - (segment.TopDecibel - iDecibel) / segment.DecibelSpan) * segment.Span;
      break;
    }
  }
  // Undoes the scaling that FaderPositionToDecibel applies before its lookup.
  return position / FaderReferenceScale(iReference);
}
