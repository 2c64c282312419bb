/*
 * Paints the time strip into an image that is kept between calls. SetSize or AdjustHeight must
 * give it an area first, as drawing on an empty image does nothing. DrawTimeline clears the strip
 * through DrawEmpty, has TickStep choose a step from the width of a label, and then walks the
 * ticks from left to right. The position line comes last and so lies over ticks and labels.
 */
#include "GUI/TWaveformTimelineBitmap.h"

#include "GUI/DrawingTools.h"
#include "GUI/TWaveformSkin.h"

#include "Classes/Base/TimeText.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>

namespace {

// The smallest divisor of iWhole that is at least iValue.
int NextDivisor(int iValue, int iWhole) {
  // Starting at 1 at the least keeps 0 out of the modulo. For 7 and 60 the loop passes 7, 8 and 9
  // and returns 10.
  for (int divisor = std::max(1, iValue); divisor < iWhole; ++divisor)
    if (iWhole % divisor == 0) return divisor;
  return iWhole;
}

}  // namespace

void TWaveformTimelineBitmap::SetSize(int iWidth, int iHeight) {
  // With the size unchanged the image keeps its pixels; a new one has undefined content until it
  // is drawn.
  if (iWidth == fWidth && iHeight == fHeight) return;
  fWidth = iWidth;
  fHeight = iHeight;
  fImage = iWidth > 0 && iHeight > 0 ? QImage(iWidth, iHeight, QImage::Format_RGB32) : QImage();
}

void TWaveformTimelineBitmap::AdjustHeight(const TWaveformSkin& iSkin) {
  // The 4 pixels are the rows above the labels, which DrawTimeline draws from y = 4 under ticks 3
  // pixels high.
  SetSize(Width(), QFontMetrics(ToQFont(iSkin.GetFont(wfTimeline))).height() + 4);
}

void TWaveformTimelineBitmap::DrawEmpty(const TWaveformSkin& iSkin, bool iActive) {
  if (!fImage.isNull()) fImage.fill(ToQColor(iSkin.GetColor(iActive ? wcTimelineBackground : wcInactive)));
}

// Rounding up to a divisor makes the ticks fall on full minutes, hours or seconds: 7.3 gives 10
// seconds, 61 gives 2 minutes and 0.13 gives 200 milliseconds.
TTimeValue TWaveformTimelineBitmap::TickStep(TTimeValue iSeconds) {
  if (iSeconds >= 3600) return std::ceil(iSeconds / 3600) * 3600;
  if (iSeconds >= 60) return NextDivisor(static_cast<int>(std::ceil(iSeconds / 60)), 60) * 60.0;
  if (iSeconds < 1) return NextDivisor(static_cast<int>(std::ceil(iSeconds * 1000)), 1000) / 1000.0;
  return NextDivisor(static_cast<int>(std::ceil(iSeconds)), 60);
}

void TWaveformTimelineBitmap::DrawTimeline(const TWaveformSkin& iSkin, long double iResolution, double iDrawOffset,
                                           TTimeValue iPosition, TTimeValue iPlaybackOffset) {
  DrawEmpty(iSkin, true);
  if (iResolution == 0 || fImage.isNull()) return;
  QPainter painter(&fImage);
  const QColor color = ToQColor(iSkin.GetColor(wcTimeline));
  painter.setPen(QPen(color, 1));
  painter.setFont(ToQFont(iSkin.GetFont(wfTimeline)));
  const QFontMetrics metrics(painter.font());

  // Measured with milliseconds, since the step that decides whether they are shown is itself
  // derived from this width. At 80 pixels and 100 pixels per second the wanted step is 1.2
  // seconds, which becomes 2.
  const int labelWidth =
      metrics.horizontalAdvance(iPlaybackOffset > 0 ? QStringLiteral("-00:00:00.000") : QStringLiteral("00:00:00.000"));
  const TTimeValue step = TickStep(static_cast<TTimeValue>(labelWidth * 1.5 / iResolution));
  const QString pattern = step < 1 ? QStringLiteral("hh:n!n:ss.zzz") : QStringLiteral("hh:n!n:ss");
  // Start and end are label times, not audio times: at 100 pixels per second, a draw offset of 500
  // and a playback offset of 2, column 0 is labelled 3 seconds.
  const TTimeValue start = static_cast<TTimeValue>(iDrawOffset / iResolution) - iPlaybackOffset;
  const TTimeValue end = static_cast<TTimeValue>((Width() + iDrawOffset) / iResolution) - iPlaybackOffset;
  // Lies at or before start, and the loop skips what is left of the strip. With start 7 and step 2
  // it is 4; 4 and 6 are skipped and 8 is the first tick drawn.
  const TTimeValue first = std::trunc((start - step) / step) * step;
  for (int i = 0;; ++i) {
    // Counted, not summed, so that rounding does not drift over a long strip.
    const TTimeValue tick = first + i * step;
    if (tick >= end) break;
    if (tick < start) continue;
    const int x = static_cast<int>(std::trunc(iResolution * (tick + iPlaybackOffset) - iDrawOffset));
    painter.fillRect(QRect(x, 0, 1, 3), color);
    QString label = FormatDuration(pattern, true, tick);
    if (tick < 0) label.prepend(QLatin1Char('-'));
    const int width = metrics.horizontalAdvance(label);
    painter.drawText(QRect(x - width / 2, 4, width, metrics.height()), Qt::AlignLeft | Qt::AlignTop, label);
  }
  if (iPosition >= 0) {
    // The position is in audio time, so unlike a tick it does not get the playback offset added.
    const int x = static_cast<int>(std::trunc(iResolution * iPosition - iDrawOffset));
    painter.fillRect(QRect(x - 1, 0, 2, Height() - 1), ToQColor(iSkin.GetColor(wcPosition)));
  }
}
