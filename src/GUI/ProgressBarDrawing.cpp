/*
 * Paints the progress bar of a playing item and a busy spinner, and loads the bar's colours.
 * DrawProgressBar settles the idle case and the buffering; DrawActiveBar then lays the parts over
 * one another, first a frame filled in one colour, then fills that cover a stretch of it. The
 * order of the fills is therefore part of the result. State and colours come in as plain values,
 * and nothing is kept between calls.
 */
#include "GUI/ProgressBarDrawing.h"

#include "GUI/DrawingTools.h"

#include "Classes/Base/StandardColors.h"

#include "Classes/Config/IConfiguration.h"

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Windows-style rectangle edges: Right and Bottom are exclusive.
struct TEdges {
  int Left;
  int Top;
  int Right;
  int Bottom;
  int Width() const { return Right - Left; }
};

// An empty or inverted rectangle paints nothing, so callers may pass parts that have shrunk to no
// width.
void FillEdges(QPainter& ioPainter, const TEdges& iEdges, TColor iColor) {
  if (iEdges.Right > iEdges.Left && iEdges.Bottom > iEdges.Top)
    ioPainter.fillRect(QRect(iEdges.Left, iEdges.Top, iEdges.Right - iEdges.Left, iEdges.Bottom - iEdges.Top),
                       ToQColor(iColor));
}

// A one-pixel outline in the pen colour around a fill in the brush colour.
void FrameEdges(QPainter& ioPainter, const TEdges& iEdges, TColor iPen, TColor iBrush) {
  // The inset fill covers all but the edge; at two pixels or fewer in width or height only the
  // border colour shows.
  FillEdges(ioPainter, iEdges, iPen);
  FillEdges(ioPainter, {iEdges.Left + 1, iEdges.Top + 1, iEdges.Right - 1, iEdges.Bottom - 1}, iBrush);
}

int Column(double iValue) {
  return static_cast<int>(std::trunc(iValue));
}

void DrawActiveBar(const TProgressBarState& iState, TProgressBarOptions iOptions,
                   const TProgressBarColors& iColors, const TEdges& iRect, QPainter& ioPainter) {
  const double p = iState.Position;
  const double c = iState.CueIn;
  const double e = iState.End;
  // An unset outro, or one past the end, becomes the end, which leaves no outro part below.
  const double o = iState.Outro > 0 ? std::min(e, iState.Outro) : e;
  const std::array<TColor, 3> rampColors{iColors.Ramp1, iColors.Ramp2, iColors.Ramp3};
  double lastPassed = c;
  TColor rampColor = iColors.Ramp1;
  TEdges mainRect = iRect;
  bool drawMain = true;

  if (iOptions.Contains(pboRamp)) {
    double next = 0;
    if (iOptions.Contains(pboNearestRamp)) {
      // Finds the closest ramp ahead with its colour and, in lastPassed, the latest ramp already
      // behind, else the cue-in. This works for ramps in any order.
      for (std::size_t i = 0; i < iState.Ramps.size(); ++i) {
        const double r = iState.Ramps[i];
        if (r > 0 && r > p && (next == 0 || r < next)) {
          next = r;
          rampColor = rampColors[i];
        }
        if (r > 0 && r > lastPassed && r <= p) lastPassed = r;
      }
    } else {
      for (const double r : iState.Ramps) next = std::max(next, r);
    }
    // With no ramp found, next is 0, so a position of 0 or more draws no ramp bar.
    const double rampEnd = std::min(e, next);
    if (p < rampEnd && rampEnd > c) {
      TEdges rampRect = iRect;
      if (iOptions.Contains(pboSplit)) {
        // The two bars share one row: at top 0 and height 20 the ramp bar takes rows 0 to 10 and
        // the main bar rows 10 to 19, so a single border line parts them.
        rampRect.Bottom = iRect.Top + (iRect.Bottom - iRect.Top) / 2 + 1;
        mainRect.Top = rampRect.Bottom - 1;
      } else {
        // Without pboSplit the ramp bar takes the place of the main bar until its ramp is reached.
        drawMain = false;
      }
      FrameEdges(ioPainter, rampRect, iColors.Border, iColors.ElapsedRamp);
      const TEdges inner{rampRect.Left, rampRect.Top + 1, rampRect.Right - 1, rampRect.Bottom - 1};
      const int width = iRect.Width();
      if (iOptions.Contains(pboNearestRamp)) {
        // The bar spans the way from lastPassed to the next ramp: with ramps at 4 and 10, position
        // 7 and width 102, 3 / 6 * 100 puts x 51 pixels from the left. The divisor is positive, as
        // lastPassed lies before rampEnd.
        const double done = std::max(0.0, p - lastPassed);
        const int x = iRect.Left + std::max(0, Column(done / (rampEnd - lastPassed) * (width - 2))) + 1;
        FillEdges(ioPainter, {x, inner.Top, inner.Right, inner.Bottom}, rampColor);
      } else {
        // The scale starts at 0 here, not at the cue-in. Each ramp's colour runs from x to the
        // right edge and the next one covers it from its own start: with cue-in 0, position 2,
        // ramps 4, 8 and 10 and width 100, the colours start at 21, 41 and 81.
        int x = iRect.Left + Column(width * std::min(p, rampEnd) / rampEnd) + 1;
        double reached = lastPassed;
        for (std::size_t i = 0; i < iState.Ramps.size(); ++i) {
          const double r = iState.Ramps[i];
          // Skips unset ramps and those not after the cue-in or the ramp before.
          if (r <= reached) continue;
          FillEdges(ioPainter, {x, inner.Top, inner.Right, inner.Bottom}, rampColors[i]);
          x = iRect.Left + Column(width * std::min(std::max(p, r), rampEnd) / rampEnd) + 1;
          reached = r;
        }
      }
    }
  }
  if (!drawMain) return;

  FrameEdges(ioPainter, mainRect, iColors.Border, iColors.Remain);
  const TEdges inner{mainRect.Left + 1, mainRect.Top + 1, mainRect.Right - 1, mainRect.Bottom - 1};
  // Everything in the main bar is measured from the cue-in: with cue-in 10, end 110, outro 90,
  // position 35 and 100 inner pixels, the outro starts at column 80 and the elapsed part is 25
  // wide.
  const double end = e - c;
  const double outro = o - c;
  const double position = p - c;
  const int width = inner.Width();
  // An item whose cue-in lies at its end has nothing to divide: no outro part.
  if (outro < end && end > 0)
    FillEdges(ioPainter, {inner.Left + Column(width * outro / end), inner.Top, inner.Right, inner.Bottom},
              iColors.Outro);
  // Painted last, so that it covers the outro part as the position moves into it; past the end it
  // stays at full width.
  if (position > 0 && end > 0)
    FillEdges(
        ioPainter,
        {inner.Left, inner.Top, inner.Left + Column(width * std::min(position, end) / end), inner.Bottom},
        iColors.Elapsed);
}

}  // namespace

void DrawProgressBar(const TProgressBarState& iState, bool iDoubleBuffered, TProgressBarOptions iOptions,
                     const TProgressBarColors& iColors, const QRect& iRect, QPainter& ioPainter) {
  // QRect::right() and bottom() name the last pixel inside, so the exclusive edges are computed
  // from the size.
  const TEdges edges{iRect.left(), iRect.top(), iRect.left() + iRect.width(), iRect.top() + iRect.height()};
  if (edges.Right < edges.Left || edges.Bottom < edges.Top) return;
  if (!iState.Active) {
    FrameEdges(ioPainter, edges, iColors.IdleBorder, iColors.Idle);
    return;
  }
  if (!iDoubleBuffered) {
    DrawActiveBar(iState, iOptions, iColors, edges, ioPainter);
    return;
  }
  // At least one pixel each way, since a QImage without size is null and cannot be painted on.
  QImage buffer(std::max(1, iRect.width()), std::max(1, iRect.height()), QImage::Format_RGB32);
  {
    // The block ends this painter before the image is copied.
    QPainter bufferPainter(&buffer);
    DrawActiveBar(iState, iOptions, iColors, {0, 0, iRect.width(), iRect.height()}, bufferPainter);
  }
  ioPainter.drawImage(iRect.topLeft(), buffer, QRect(0, 0, iRect.width(), iRect.height()));
}

void DrawBusyIndicator(QPainter& ioPainter, const QPoint& iCenter, int iRadius, int iPhase) {
  ioPainter.save();
  for (int i = 0; i < 12; ++i) {
    // The second modulo keeps step within 0 to 11 for a negative phase too. Step 0 gives the
    // darkest grey, 32, and step 11 the lightest, 164.
    const int step = ((iPhase + i) % 12 + 12) % 12;
    const int grey = (step * 12 + 32) % 256;
    ioPainter.setPen(QPen(QColor(grey, grey, grey), std::max(1, iRadius / 6)));
    // The angle falls as i grows and y points down, so the dark spoke moves clockwise: at phase 0
    // it points right, at phase 3 down.
    const double angle = (12.0 - i) / 12.0 * 2 * std::numbers::pi;
    const auto at = [&](double iDistance) {
      return QPoint(static_cast<int>(std::nearbyint(iCenter.x() + iDistance * std::cos(angle))),
                    static_cast<int>(std::nearbyint(iCenter.y() + iDistance * std::sin(angle))));
    };
    ioPainter.drawLine(at(iRadius / 2.0), at(iRadius));
  }
  ioPainter.restore();
}

TProgressBarColors DefaultProgressBarColors() {
  // The values follow the field order of TProgressBarColors, where Remain comes before Outro; as
  // the fields share one type, a swap would compile unnoticed.
  return {clBtnFace,
          clBlack,
          RGBToColor(128, 128, 128),
          RGBToColor(128, 128, 128),
          RGBToColor(0, 255, 0),
          RGBToColor(0, 128, 0),
          RGBToColor(255, 0, 0),
          RGBToColor(255, 102, 0),
          RGBToColor(255, 255, 0),
          RGBToColor(128, 128, 128)};
}

TProgressBarColors LoadProgressBarColors(IConfiguration& iConfig, const QString& iCategory,
                                         const QString& iSection, const TProgressBarColors& iDefaults) {
  const auto read = [&](const char* iKey, TColor iDefault) {
    return iConfig.ReadColor(iCategory, iSection, QString::fromLatin1(iKey), iDefault);
  };
  TProgressBarColors result;
  result.Idle = read("ProgressBarIdleColor", iDefaults.Idle);
  result.Border = read("ProgressBarBorderColor", iDefaults.Border);
  result.IdleBorder = read("ProgressBarIdleBorderColor", iDefaults.IdleBorder);
  result.Elapsed = read("ProgressBarElapsedColor", iDefaults.Elapsed);
  result.Outro = read("ProgressBarOutroColor", iDefaults.Outro);
  result.Remain = read("ProgressBarRemainColor", iDefaults.Remain);
  result.Ramp1 = read("ProgressBarRamp1Color", iDefaults.Ramp1);
  result.Ramp2 = read("ProgressBarRamp2Color", iDefaults.Ramp2);
  result.Ramp3 = read("ProgressBarRamp3Color", iDefaults.Ramp3);
  result.ElapsedRamp = read("ProgressBarElapsedRampColor", iDefaults.ElapsedRamp);
  return result;
}

TProgressBarColors LoadProgressBarColorsFromSections(IConfiguration& iConfig, const QString& iCategory,
                                                     const QStringList& iSections,
                                                     const TProgressBarColors& iDefaults) {
  TProgressBarColors result = iDefaults;
  // Each result is the default for the next section, so a key absent from a later section keeps
  // its earlier value; without sections iDefaults comes back.
  for (const QString& section : iSections)
    result = LoadProgressBarColors(iConfig, iCategory, section, result);
  return result;
}
