#pragma once

#include "Classes/Base/TDateTime.h"

#include <QImage>

class TWaveformSkin;

// The time strip under a waveform view: ticks and labels at a step that leaves room for the labels,
// and the playback position. Main thread.
class TWaveformTimelineBitmap {
public:
  const QImage& Image() const { return fImage; }
  int Width() const { return fWidth; }
  int Height() const { return fHeight; }
  // Resizes the strip; a side of 0 gives an empty image.
  void SetSize(int iWidth, int iHeight);
  void SetWidth(int iWidth) { SetSize(iWidth, Height()); }

  // The height of "0" in the skin's time line font plus 4 pixels.
  void AdjustHeight(const TWaveformSkin& iSkin);
  // The whole strip in the time line background when active, else in the inactive colour.
  void DrawEmpty(const TWaveformSkin& iSkin, bool iActive);
  // Ticks at every step from column iDrawOffset on at iResolution pixels per second, labelled with
  // their time less iPlaybackOffset; the position line at iPosition seconds unless it is negative.
  void DrawTimeline(const TWaveformSkin& iSkin, long double iResolution, double iDrawOffset, TTimeValue iPosition,
                    TTimeValue iPlaybackOffset);

  // The step between ticks for a wanted step of iSeconds: whole hours from an hour on, else the
  // next whole number of minutes, seconds or (below a second) milliseconds that divides 60 (1000).
  static TTimeValue TickStep(TTimeValue iSeconds);

private:
  int fWidth = 0;
  int fHeight = 0;
  QImage fImage;
};
