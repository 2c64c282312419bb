#pragma once

#include "Classes/Base/ColorText.h"
#include "Classes/Base/Ref.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Formats/TrevalonGUITypes.h"

#include <QString>
#include <QStringList>

#include <array>

class IConfiguration;
class QPainter;
class QPoint;
class QRect;

struct TProgressBarColors {
  TColor Idle = clNone;
  TColor Border = clNone;
  TColor IdleBorder = clNone;
  TColor Elapsed = clNone;
  TColor Remain = clNone;
  TColor Outro = clNone;
  TColor Ramp1 = clNone;
  TColor Ramp2 = clNone;
  TColor Ramp3 = clNone;
  TColor ElapsedRamp = clNone;
};

// What the progress bar of a playing item shows, in the item's time unit (seconds). Inactive when
// the item or its source is missing or not cueable. Positions of 0 or less are not set.
struct TProgressBarState {
  bool Active = false;
  // The source's playback position.
  TTimeValue Position = 0;
  TTimeValue CueIn = 0;
  // Where the item's displayed duration ends.
  TTimeValue End = 0;
  TTimeValue Outro = 0;
  // The three ramp markers in order.
  std::array<TTimeValue, 3> Ramps{};
};

// Draws the bar into the rectangle: an idle rectangle when inactive, otherwise the elapsed, remaining
// and outro parts measured from the cue-in and, with pboRamp, a ramp bar up to the next (or last)
// ramp, above the main bar with pboSplit. Pixel columns are truncated, never rounded. With
// iDoubleBuffered the bar is drawn into an image first and copied in one piece.
void DrawProgressBar(const TProgressBarState& iState, bool iDoubleBuffered, TProgressBarOptions iOptions,
                     const TProgressBarColors& iColors, const QRect& iRect, QPainter& ioPainter);

// Twelve grey spokes around the centre, the darkest at iPhase; advancing the phase by one turns the
// spinner by one spoke.
void DrawBusyIndicator(QPainter& ioPainter, const QPoint& iCenter, int iRadius, int iPhase);

// The shared default set: button face, black, grey, grey, lime, green, red, orange, yellow, grey.
TProgressBarColors DefaultProgressBarColors();
// The ten colours from keys "ProgressBar…Color" of the section, each defaulting to iDefaults.
TProgressBarColors LoadProgressBarColors(IConfiguration& iConfig, const QString& iCategory,
                                         const QString& iSection, const TProgressBarColors& iDefaults);
// The same over several sections, later sections overriding earlier ones.
TProgressBarColors LoadProgressBarColorsFromSections(IConfiguration& iConfig, const QString& iCategory,
                                                     const QStringList& iSections,
                                                     const TProgressBarColors& iDefaults);
