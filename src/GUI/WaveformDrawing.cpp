/*
 * Paints a playlist item's waveform in layers and converts between levels in dB and pixel heights.
 * DrawWaveform checks its input, collects the cue positions and the fade end under a read guard,
 * and hands them with one time scale and one column area to the helpers. The peak columns come
 * first, then the envelope lines, the position line and the markers, so that each later layer lies
 * over the earlier ones. The marker helpers take their colour from the painter's current pen, so
 * the pen has to be set before they are called.
 */
#include "GUI/WaveformDrawing.h"

#include "GUI/DrawingTools.h"
#include "GUI/TWaveformSkin.h"

#include "Playlist/CuePositions.h"
#include "Playlist/IAggregatedPlaylistItem.h"
#include "Playlist/ICueData.h"
#include "Playlist/IEnvelope.h"
#include "Playlist/IMultiPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/Levels.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Objects/TReadGuard.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Used for the time at the foot of each marker line.
const QString kWaveformMarkerTimePattern = QStringLiteral("hh:n!n:ss.zzz");

// Which side of its line a cue marker's label goes, by cue position type.
constexpr bool kCueLabelRightOfLine[] = {true,  true,  true,  true,  true,  false, true,  true,
                                         false, true,  false, false, false, false, false, false};
// Catches a cue position type added without a label side. It compares counts alone, so the entries
// must also be kept in the order of the enumerators that index them.
static_assert(std::size(kCueLabelRightOfLine) == std::size(TEnumTraits<TCuePositionType>::kValues));

// Columns and times of one drawing: X(t) drops the fraction; -1 when it does not fit 32 bits.
struct TWaveformScale {
  // Must not be 0, since Time divides by it; DrawWaveform returns before building a scale with 0.
  long double Resolution;
  TTimeValue Offset;

  int X(TTimeValue iTime) const {
    // At 50 pixels per second and an offset of 10, the time 12.5 gives (12.5 - 10) * 50 = column
    // 125, and Time(125) gives 12.5 again.
    const long double x = std::trunc((iTime - Offset) * Resolution);
    // The condition is written as a negated "in range" so that a NaN, which fails both
    // comparisons, also gives -1 and never reaches the cast.
    if (!(x >= std::numeric_limits<std::int32_t>::min() && x <= std::numeric_limits<std::int32_t>::max()))
      return -1;
    return static_cast<int>(x);
  }
  TTimeValue Time(int iColumn) const { return static_cast<TTimeValue>(iColumn / Resolution + Offset); }
};

// A line from row iFrom towards row iTo, the end row excluded, in column iX of the image.
void WaveformRun(QImage& ioImage, int iX, int iFrom, int iTo, QRgb iColor) {
  // From 10 to 13 fills rows 10, 11 and 12. From 13 to 10 fills 13, 12 and 11, so the start row is
  // painted and the end row left out in both directions. Equal rows paint nothing.
  int first = iFrom;
  int last = iTo - 1;
  if (iTo < iFrom) {
    first = iTo + 1;
    last = iFrom;
  }
  // Rows beyond the image are cut off here, so callers may pass any row. The column is not checked
  // and must lie inside the image.
  first = std::max(first, 0);
  last = std::min(last, ioImage.height() - 1);
  // The cast needs an image format of 32 bits per pixel, such as the RGB32 one DrawWaveformColumns
  // creates.
  for (int y = first; y <= last; ++y) reinterpret_cast<QRgb*>(ioImage.scanLine(y))[iX] = iColor;
}

// A third of each channel, so 255 becomes 85; the result is opaque.
QRgb DimmedRgb(const QColor& iColor) {
  return qRgb(iColor.red() / 3, iColor.green() / 3, iColor.blue() / 3);
}

// A vertical line of the pen's width from iTop to iBottom, the end row excluded.
void WaveformVerticalLine(QPainter& ioPainter, int iX, int iTop, int iBottom, int iWidth, const QColor& iColor) {
  // A width of 0 or less still gives one pixel. The line is centred on iX: width 3 at column 10
  // covers columns 9 to 11, width 2 covers 9 and 10.
  const int width = std::max(1, iWidth);
  if (iBottom > iTop) ioPainter.fillRect(QRect(iX - width / 2, iTop, width, iBottom - iTop), iColor);
}

// Text whose top left is (x, y) on the background colour.
void WaveformLabel(QPainter& ioPainter, int iX, int iY, const QString& iText, const QColor& iBackground) {
  const QFontMetrics metrics(ioPainter.font());
  const QRect box(iX, iY, metrics.horizontalAdvance(iText), metrics.height());
  ioPainter.fillRect(box, iBackground);
  ioPainter.drawText(box, Qt::AlignLeft | Qt::AlignTop, iText);
}

// Left and Right are already limited to the drawing rectangle. Middle is a row of the painter's
// device, not counted from the top of the rectangle.
struct TWaveformArea {
  QRect Rect;
  int Left, Right;  // the item's columns, Right excluded
  int Middle;
};

// The item's columns: peaks attenuated by gain and fades, drawn into an image of the item area
// and copied in one piece.
void DrawWaveformColumns(QPainter& ioPainter, const TWaveformArea& iArea, const TSingleArray& iPeakData,
                         const TWaveformScale& iScale, const TWaveformView& iView, const TWaveformSkin& iSkin,
                         TWaveformOptions iOptions, const Ref<IEnvelope>& iEnvelope, const TCuePositions& iPositions,
                         TTimeValue iFadeEnd) {
  const TTimeValue duration = iView.Item->GetDuration();
  const TTimeValue cueIn = std::max<TTimeValue>(0, iPositions[ptCueIn]);
  // A fade-in that does not end after the cue-in counts as none. This also keeps cueIn - fadeIn
  // below from being 0.
  const TTimeValue fadeIn = iPositions[ptFadeIn] > cueIn ? iPositions[ptFadeIn] : 0;
  const TTimeValue fadeOut = iPositions[ptFadeOut];
  const TTimeValue cueOut = iPositions[ptCueOut];
  const float amplification = iView.Item->GetAmplification();
  const bool withEnvelope = iOptions.Contains(woVolumeEnvelope) && iEnvelope;
  const bool playedColor = iOptions.Contains(woCurrentPositionColor) && iView.Position > 0;
  const QColor cueColor = ToQColor(iSkin.GetColor(wcCue));
  const QColor playedColorValue = ToQColor(iSkin.GetColor(wcPlayed));
  const QColor mainColor = ToQColor(iSkin.GetColor(iView.Focused ? wcFocused : wcNormal));

  const int h = iArea.Rect.height();
  // The image holds the item's columns alone, so its column 0 is iArea.Left. The caller makes sure
  // that Right is greater than Left.
  QImage image(iArea.Right - iArea.Left, h, QImage::Format_RGB32);
  image.fill(ToQColor(iSkin.GetColor(wcBackground)));
  const int middle = h / 2;
  for (int x = iArea.Left; x < iArea.Right; ++x) {
    const TTimeValue t = iScale.Time(x);
    float gain = amplification;
    // Both values are in dB, so adding them multiplies the linear factors.
    if (withEnvelope) gain += iEnvelope->GetValueAtPosition(t, duration);
    double factor = DecibelToLinear(std::min(gain, 100.0f));
    // Linear rise from silence at the cue-in to full level at the fade-in point. With cue-in 2 and
    // fade-in 6, t = 3 gives 1 - (3 - 6) / (2 - 6) = 0.25.
    if (fadeIn > 0 && t < fadeIn) factor = t > cueIn ? factor * (1 - (t - fadeIn) / (cueIn - fadeIn)) : 0;
    // Linear fall that multiplies what the fade-in left, so overlapping fades combine. With
    // fade-out 100 and end 110, t = 104 gives 1 - 4 / 10 = 0.6. Testing the end first avoids a
    // division by zero when the end is not after the fade-out point.
    if (fadeOut > 0 && t >= fadeOut)
      factor = t >= iFadeEnd ? 0 : factor * (1 - (t - fadeOut) / (iFadeEnd - fadeOut));
    // The cue colour wins over the played colour, so stretches outside cue-in and cue-out keep it
    // even when the position has passed them. A cue-out of 0 or less means there is none.
    const QColor& color = t < cueIn || (cueOut > 0 && t >= cueOut) ? cueColor
                          : playedColor && t < iView.Position   ? playedColorValue
                                                                  : mainColor;
    // iPeakData is indexed by device column, not by image column, which is why the rectangle has
    // to start at column 0.
    const double p = std::clamp<double>(iPeakData[x], -2, 2);
    const int column = x - iArea.Left;
    // Rows are symmetric about the middle: with h = 100 a peak of 0.5 runs from row 25 up to, but
    // not including, row 75. The lower limit of middle + 1 leaves a one-pixel line at row 50 for a
    // peak of 0.
    const auto run = [&](double iPeak, QRgb iRgb) {
      WaveformRun(image, column, static_cast<int>(std::trunc(h / 2.0 * (1 - iPeak))),
                  std::max(middle + 1, static_cast<int>(std::trunc(h / 2.0 * (1 + iPeak)))), iRgb);
    };
    // The dimmed full peak goes first and the attenuated one over it, so the part taken away by
    // gain and fades stays visible. From a factor of 1 upwards it would be covered completely and
    // is skipped.
    if (factor < 1) run(p, DimmedRgb(color));
    run(p * factor, color.rgb());
  }
  ioPainter.drawImage(iArea.Left, iArea.Rect.top(), image);
}

// Draws the envelope as two lines mirrored about the middle, through the points from
// GetSortedPoints. A point at 0 dB or above lies at the edge of the area, and quieter points move
// towards the middle.
void DrawVolumeEnvelope(QPainter& ioPainter, const TWaveformArea& iArea, const TWaveformScale& iScale,
                        const TWaveformSkin& iSkin, const Ref<IEnvelope>& iEnvelope, TTimeValue iDuration) {
  TTimeValueArray positions;
  TSingleArray values;
  iEnvelope->GetSortedPoints(positions, values);
  const QRect itemRect(iArea.Left, iArea.Rect.top(), iArea.Right - iArea.Left, iArea.Rect.height());
  const int z = PeakToPixelHeight(itemRect, 0);
  QPolygon upper, lower;
  // The lines start and end at 0 dB at the item's own start and end, so an envelope without points
  // gives two straight lines along the edges.
  upper << QPoint(iScale.X(0), iArea.Middle - z);
  lower << QPoint(iScale.X(0), iArea.Middle + z);
  for (std::size_t i = 0; i < positions.size(); ++i) {
    const int y = PeakToPixelHeight(itemRect, values[i]);
    upper << QPoint(iScale.X(positions[i]), iArea.Middle - y);
    lower << QPoint(iScale.X(positions[i]), iArea.Middle + y);
  }
  upper << QPoint(iScale.X(iDuration), iArea.Middle - z);
  lower << QPoint(iScale.X(iDuration), iArea.Middle + z);
  ioPainter.setPen(QPen(ToQColor(iSkin.GetColor(wcEnvelopeLine)), iSkin.GetDimension(wdEnvelopeLineWidth)));
  ioPainter.drawPolyline(upper);
  ioPainter.drawPolyline(lower);
  const QColor box = ToQColor(iSkin.GetColor(wcEnvelopeBox));
  // The first and last vertices are the added ends, not points of the envelope, so they get no
  // box.
  for (int i = 1; i + 1 < upper.size(); ++i)
    for (const QPoint& point : {upper[i], lower[i]}) ioPainter.fillRect(QRect(point.x() - 1, point.y() - 2, 4, 5), box);
}

// A marker line with its label at the top and its time at the bottom, right or left of the line.
void DrawWaveformMark(QPainter& ioPainter, const TWaveformArea& iArea, const TWaveformSkin& iSkin,
                      TWaveformOptions iOptions, int iX, bool iRight, const QString& iLabel, TTimeValue iTime) {
  const QRect& rect = iArea.Rect;
  const int bottom = rect.top() + rect.height();
  // The line takes the pen's colour, and the labels below are drawn with the same pen.
  WaveformVerticalLine(ioPainter, iX, rect.top(), bottom - 1, iSkin.GetDimension(wdCueMarkerLineWidth),
                       ioPainter.pen().color());
  const QFontMetrics metrics(ioPainter.font());
  const QColor background = ToQColor(iSkin.GetColor(wcBackground));
  // Left of the line the text's width is subtracted, so that it ends 4 pixels before the line: at
  // column 200, a text 50 pixels wide starts at 146.
  const auto textX = [&](const QString& iText) {
    return iRight ? iX + 4 : iX - 4 - metrics.horizontalAdvance(iText);
  };
  if (iOptions.Contains(woCueDataLabel)) WaveformLabel(ioPainter, textX(iLabel), rect.top() + 1, iLabel, background);
  if (iOptions.Contains(woCueDataPosition)) {
    const QString time = FormatDuration(kWaveformMarkerTimePattern, true, iTime);
    WaveformLabel(ioPainter, textX(time), bottom - metrics.height() - 2, time, background);
  }
}

// Draws one marker for each cue position above 0, in the colour of its group, and the fade shapes
// that belong to the fade-in and fade-out markers. Positions outside the visible part are cut off
// by the clip DrawWaveform sets.
void DrawCueMarkers(QPainter& ioPainter, const TWaveformArea& iArea, const TWaveformScale& iScale,
                    const TWaveformSkin& iSkin, TWaveformOptions iOptions, const TCuePositions& iPositions,
                    TTimeValue iFadeEnd) {
  const QRect& rect = iArea.Rect;
  const int bottom = rect.top() + rect.height();
  const TTimeValue cueIn = std::max<TTimeValue>(0, iPositions[ptCueIn]);
  const TTimeValue fadeIn = iPositions[ptFadeIn] > cueIn ? iPositions[ptFadeIn] : 0;
  for (const TCuePositionType type : TEnumTraits<TCuePositionType>::kValues) {
    const TTimeValue position = iPositions[type];
    if (position <= 0) continue;
    const QColor color = ToQColor(GetCuePositionGroupColor(GetCuePositionGroup(type)));
    ioPainter.setPen(QPen(color, iSkin.GetDimension(wdCueMarkerLineWidth)));
    const int x = iScale.X(position);
    // Two lines from the ends of the marker line meet at the tip in the middle row, showing where
    // the fade is silent. The pen is put back afterwards because the marker drawn next relies on
    // it.
    const auto triangle = [&](TTimeValue iTip, int iWidth) {
      ioPainter.setPen(QPen(color, std::max(1, iWidth)));
      ioPainter.drawPolyline(QPolygon{QPoint(x, rect.top()), QPoint(iScale.X(iTip), iArea.Middle), QPoint(x, bottom - 1)});
      ioPainter.setPen(QPen(color, iSkin.GetDimension(wdCueMarkerLineWidth)));
    };
    // The tip points right, to the end of the fade; without a fade length after the fade-out point
    // there is nothing to show.
    if (type == ptFadeOut && iOptions.Contains(woFadeEnvelope) && position < iFadeEnd)
      triangle(iFadeEnd, iSkin.GetDimension(wdFadeLineWidth));
    // The tip points left, to the cue-in, or to time 0 when the cue-in is negative.
    if (type == ptFadeIn && iOptions.Contains(woFadeEnvelope) && fadeIn > 0)
      triangle(cueIn, iSkin.GetDimension(wdCueMarkerLineWidth));
    DrawWaveformMark(ioPainter, iArea, iSkin, iOptions, x, kCueLabelRightOfLine[type],
                     TEnum<TCuePositionType>::ToCaption(type), position);
  }
}

// The item's markers and, for an aggregate, the start of every entry.
void DrawCueDataMarks(QPainter& ioPainter, const TWaveformArea& iArea, const TWaveformScale& iScale,
                      const TWaveformSkin& iSkin, TWaveformOptions iOptions, const Ref<IPlaylistItem>& iItem) {
  ioPainter.setPen(QPen(ToQColor(iSkin.GetColor(wcCueData)), iSkin.GetDimension(wdCueMarkerLineWidth)));
  const auto mark = [&](const QString& iText, TTimeValue iTime) {
    DrawWaveformMark(ioPainter, iArea, iSkin, iOptions, iScale.X(iTime), true, iText, iTime);
  };
  if (const Ref<ICueData> cueData = iItem->GetCueData()) {
    // Held across the count and the item access, so that both see the same list.
    TReadGuard guard(*cueData);
    for (int i = 0; i < cueData->GetCount(); ++i) {
      const Ref<ICueDataItem> marker = cueData->GetItem(i);
      mark(marker->GetParameters(), marker->GetPosition());
    }
  }
  const Ref<IAggregatedPlaylistItem> aggregate = Supports<IAggregatedPlaylistItem>(iItem);
  if (!aggregate) return;
  const Ref<IMultiPlaylist> entries = aggregate->GetCachedMultiPlaylist();
  // Without a cached playlist the entry marks are left out; nothing is loaded while painting.
  if (!entries) return;
  TReadGuard guard(*entries);
  for (int i = 0; i < entries->GetCount(); ++i) {
    const Ref<IPlaylistItem> entry = entries->GetItem(i);
    // The mark stands at the entry's offset plus its own cue-in: offset 30 and cue-in 2 give 32.
    mark(entry->GetTitle(), entries->GetMultiMetadata(i)->GetOffset() + entry->GetCuePosition(ptCueIn));
  }
}

}  // namespace

int PeakToPixelHeight(const QRect& iRect, float iDecibel) {
  // Levels above 0 dB are limited to the edge: in a height of 100, 0 dB and +6 dB both give 50.
  const double linear = std::clamp(static_cast<double>(DecibelToLinear(iDecibel)), 0.0, 1.0);
  return static_cast<int>(std::trunc(iRect.height() / 2.0 * linear));
}

float PixelToPeakValue(const QRect& iRect, int iY, bool iBelow) {
  const int half = iRect.height() / 2;
  const int middle = iRect.top() + half;
  // Rows beyond the edge count as the edge, and rows on the other side of the middle count as the
  // middle.
  const int distance = std::clamp(iBelow ? iY - middle : middle - iY, 0, half);
  // A rectangle less than two rows high has no half to divide by.
  if (half <= 0) return kSilenceDecibel;
  // In a rectangle of height 100 starting at row 0, row 25 is 25 of 50 rows above the middle, a
  // level of 0.5 or about -6 dB.
  return LinearToDecibel(static_cast<float>(distance) / half);
}

void DrawWaveform(const Ref<IInstanceData>& iInstance, QPainter& ioPainter, const QRect& iRect,
                  const TSingleArray& iPeakData, const TWaveformView& iView, const TWaveformSkin& iSkin,
                  TWaveformOptions iOptions) {
  if (static_cast<int>(iPeakData.size()) != iRect.width())
    throw Exception(Translate("Data array length does not match drawing rect size"));
  // Filled before the early returns, so that a view without a drawable item still shows a plain
  // inactive area.
  ioPainter.fillRect(iRect, ToQColor(iSkin.GetColor(wcInactive)));
  const Ref<IPlaylistItem>& item = iView.Item;
  if (!item || !item->IsCueable() || iView.Resolution == 0) return;
  const TTimeValue duration = item->GetDuration();
  if (duration == 0) return;
  const Ref<IEnvelope> envelope = iView.TempEnvelope ? iView.TempEnvelope : item->GetVolumeEnvelope();

  // Stays held until the function returns, so the item is read under one guard for all layers.
  TReadGuard guard(*item);
  TCuePositions positions{};
  for (const TCuePositionType type : TEnumTraits<TCuePositionType>::kValues) positions[type] = item->GetCuePosition(type);
  // Replaced before the fade end is calculated, so that colours, fades and markers all follow the
  // position while it is moved.
  if (iView.TempPosition >= 0) positions[iView.TempPositionType] = iView.TempPosition;
  const TTimeValue fadeEnd = CalculateFadeEnd(iInstance, positions, item->GetFadeDuration(), duration);

  const TWaveformScale scale{iView.Resolution, iView.Offset};
  const int right = iRect.left() + iRect.width();
  // With 10 pixels per second, offset 5, duration 60 and a rectangle of 800 columns, X(0) is -50
  // and becomes 0, and X(60) is 550. Columns 550 to 799 keep the inactive colour.
  TWaveformArea area{iRect, std::max(scale.X(0), iRect.left()), std::min(right, scale.X(duration)),
                     iRect.top() + iRect.height() / 2};
  // False when the item lies wholly outside the visible columns.
  if (area.Right > area.Left)
    DrawWaveformColumns(ioPainter, area, iPeakData, scale, iView, iSkin, iOptions, envelope, positions, fadeEnd);

  // Keeps the clip, pen and font changes below from reaching the caller's later drawing.
  ioPainter.save();
  ioPainter.setClipRect(iRect);
  if (iOptions.Contains(woVolumeEnvelope) && envelope) DrawVolumeEnvelope(ioPainter, area, scale, iSkin, envelope, duration);
  if (iOptions.Contains(woCurrentPositionLine) && iView.Position >= 0)
    WaveformVerticalLine(ioPainter, scale.X(iView.Position), iRect.top(), iRect.top() + iRect.height() - 1,
                         iSkin.GetDimension(wdPositionLineWidth), ToQColor(iSkin.GetColor(wcPosition)));
  // Set before the markers, which measure their labels with the painter's font as well as drawing
  // with it.
  ioPainter.setFont(ToQFont(iSkin.GetFont(wfCuePosition)));
  if (iOptions.Contains(woCueData)) {
    DrawCueMarkers(ioPainter, area, scale, iSkin, iOptions, positions, fadeEnd);
    DrawCueDataMarks(ioPainter, area, scale, iSkin, iOptions, item);
  }
  ioPainter.restore();
}
