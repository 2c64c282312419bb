#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Formats/TrevalonGUITypes.h"
#include "Classes/Formats/TrevalonTypes.h"

class IEnvelope;
class IInstanceData;
class IPlaylistItem;
class QPainter;
class QRect;
class TWaveformSkin;

// What a waveform view shows of its item at the moment it paints.
struct TWaveformView {
  Ref<IPlaylistItem> Item;
  // An edited copy of the item's volume envelope, drawn in its place; none for the item's own.
  Ref<IEnvelope> TempEnvelope;
  // A cue position being moved (0 or more) replaces the item's position of that type.
  TCuePositionType TempPositionType = ptCueIn;
  TTimeValue TempPosition = -1;
  bool Focused = false;
  // The playback position in seconds; negative for none.
  TTimeValue Position = -1;
  // Pixels per second and the item time at column 0.
  long double Resolution = 0;
  TTimeValue Offset = 0;
};

// The height in pixels of a peak of iDecibel in the rectangle: half its height at 0 dB, 0 at -999
// dB or less, the fraction dropped.
int PeakToPixelHeight(const QRect& iRect, float iDecibel);
// The level in dB of a peak reaching row iY, measured from the middle upwards (or downwards with
// iBelow); -999 at the middle, 0 at the edge.
float PixelToPeakValue(const QRect& iRect, int iY, bool iBelow);

// Paints the item's waveform into the rectangle, which starts at column 0 of the painter's device:
// one peak per column (iPeakData[x] belongs to column x; raises "Data array length does not match
// drawing rect size" for any other count) between the inactive colour outside the item, in the
// colours of its cue, played and normal stretches, attenuated by its amplification, volume
// envelope and fades (the unattenuated peak dimmed behind it), with the envelope lines and boxes,
// the position line, the cue markers and the cue data marks the options ask for. Main thread.
void DrawWaveform(const Ref<IInstanceData>& iInstance, QPainter& ioPainter, const QRect& iRect,
                  const TSingleArray& iPeakData, const TWaveformView& iView, const TWaveformSkin& iSkin,
                  TWaveformOptions iOptions);
