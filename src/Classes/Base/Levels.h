#pragma once

// Gains in decibels; -999 dB or less is silence.
inline constexpr float kSilenceDecibel = -999.0f;

// 10^(dB/20) above -999 dB, else 0.
float DecibelToLinear(float iDecibel);
// 20 log10(x); 0 (or less) gives -999.
float LinearToDecibel(float iLinear);

// The fader scale: position 0-1 to dB on a piecewise-linear scale (0.5 is -20 dB, 1 is 0 dB,
// 0 is -200 dB). With a reference level above 0 dB, position 1 means that level.
double FaderPositionToDecibel(double iReference, double iPosition);
// The inverse; -200 dB and below give position 0.
double DecibelToFaderPosition(double iReference, double iDecibel);
