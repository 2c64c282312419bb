/*
 * Draws icons from code, so that an icon name is enough to get a picture. DrawBuiltInIcon takes
 * size and glyph name out of the icon name and chooses between two special pictures, a lettered
 * badge and the table in Glyphs(). The table pairs a paint function with a colour, and several
 * names share a painter and differ in colour alone. Painters work in a square of 16 by 16 units;
 * the caller scales the painter to the pixel size beforehand. Each sets the pen and brush it
 * needs, so nothing depends on what was drawn earlier.
 */
#include "GUI/BuiltInIcons.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace {

// Glyphs are drawn on a 16-unit grid scaled to the icon's size.
using TGlyphPainter = std::function<void(QPainter&, const QColor&)>;

// The colour is passed to the painter at each call. It is the main colour, not the sole one: some
// painters add fixed colours, and PaintPalette ignores it.
struct TGlyph {
  TGlyphPainter Paint;
  QColor Color;
};

const QColor kGreen(0x27, 0xAE, 0x60);
const QColor kRed(0xE7, 0x4C, 0x3C);
const QColor kOrange(0xE6, 0x7E, 0x22);
const QColor kYellow(0xF1, 0xC4, 0x0F);
const QColor kBlue(0x34, 0x98, 0xDB);
const QColor kGrey(0x7F, 0x8C, 0x8D);
const QColor kDark(0x34, 0x49, 0x5E);
const QColor kPurple(0x9B, 0x59, 0xB6);

// Without a pen a shape covers exactly its own outline, which lets the painters fit parts together
// by coordinates.
void Fill(QPainter& ioPainter, const QColor& iColor) {
  ioPainter.setPen(Qt::NoPen);
  ioPainter.setBrush(iColor);
}

// The width is in grid units, so 1.6 becomes 3.2 pixels in a 32 pixel icon. Round caps reach half
// the width beyond a line's ends, so end points have to stay that far inside the grid. Clearing
// the brush keeps circles and boxes hollow.
void Stroke(QPainter& ioPainter, const QColor& iColor, double iWidth = 1.6) {
  ioPainter.setPen(QPen(iColor, iWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  ioPainter.setBrush(Qt::NoBrush);
}

// The last point is joined to the first by drawPolygon, so the lists need no closing point. Pen
// and brush are whatever the caller has set.
void Polygon(QPainter& ioPainter, std::initializer_list<QPointF> iPoints) {
  ioPainter.drawPolygon(QPolygonF(QList<QPointF>(iPoints)));
}

void PaintPlay(QPainter& p, const QColor& c) {
  Fill(p, c);
  Polygon(p, {{4, 2.5}, {13.5, 8}, {4, 13.5}});
}

void PaintPause(QPainter& p, const QColor& c) {
  Fill(p, c);
  p.drawRect(QRectF(3.5, 3, 3.5, 10));
  p.drawRect(QRectF(9, 3, 3.5, 10));
}

void PaintStop(QPainter& p, const QColor& c) {
  Fill(p, c);
  p.drawRect(QRectF(3.5, 3.5, 9, 9));
}

void PaintRecord(QPainter& p, const QColor& c) {
  Fill(p, c);
  p.drawEllipse(QPointF(8, 8), 5.5, 5.5);
}

void PaintCross(QPainter& p, const QColor& c) {
  Stroke(p, c, 2.4);
  p.drawLine(QPointF(4, 4), QPointF(12, 12));
  p.drawLine(QPointF(12, 4), QPointF(4, 12));
}

void PaintCheck(QPainter& p, const QColor& c) {
  Stroke(p, c, 2.4);
  p.drawPolyline(QPolygonF(QList<QPointF>{{2.5, 8.5}, {6.5, 12.5}, {13.5, 3.5}}));
}

// The disc runs from 1 to 15 on both axes. iMark must set its own pen and brush, since the disc's
// colour is still active and would not show on it.
void PaintCircleMark(QPainter& p, const QColor& c, const std::function<void(QPainter&)>& iMark) {
  Fill(p, c);
  p.drawEllipse(QPointF(8, 8), 7, 7);
  iMark(p);
}

void PaintError(QPainter& p, const QColor& c) {
  PaintCircleMark(p, c, [](QPainter& ioPainter) {
    Stroke(ioPainter, Qt::white, 2);
    ioPainter.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
    ioPainter.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
  });
}

void PaintInfo(QPainter& p, const QColor& c) {
  PaintCircleMark(p, c, [](QPainter& ioPainter) {
    Fill(ioPainter, Qt::white);
    ioPainter.drawEllipse(QPointF(8, 4.6), 1.2, 1.2);
    ioPainter.drawRect(QRectF(7, 6.8, 2, 5.5));
  });
}

void PaintQuestion(QPainter& p, const QColor& c) {
  PaintCircleMark(p, c, [](QPainter& ioPainter) {
    Stroke(ioPainter, Qt::white, 1.8);
    QPainterPath hook;
    // Two curves make the hook: over the top from the left to (10.4, 6.2), then down to the middle
    // at (8, 10). The dot follows below, filled instead of stroked.
    hook.moveTo(5.6, 6.2);
    hook.cubicTo(5.6, 3.2, 10.6, 3.2, 10.4, 6.2);
    hook.cubicTo(10.2, 8.2, 8, 8, 8, 10);
    ioPainter.drawPath(hook);
    Fill(ioPainter, Qt::white);
    ioPainter.drawEllipse(QPointF(8, 12.3), 1.1, 1.1);
  });
}

void PaintWarning(QPainter& p, const QColor& c) {
  Fill(p, c);
  Polygon(p, {{8, 1.5}, {15, 14}, {1, 14}});
  // The exclamation mark has a fixed dark colour, independent of the triangle's.
  Fill(p, kDark);
  p.drawRect(QRectF(7.1, 5.5, 1.8, 4.8));
  p.drawEllipse(QPointF(8, 12), 1, 1);
}

void PaintDot(QPainter& p, const QColor& c) {
  // darker(140) divides the brightness by 1.4, which gives a rim in the same hue.
  p.setPen(QPen(c.darker(140), 1));
  p.setBrush(c);
  p.drawEllipse(QPointF(8, 8), 5, 5);
}

void PaintSkip(QPainter& p, const QColor& c) {
  Fill(p, c);
  Polygon(p, {{2.5, 3}, {10, 8}, {2.5, 13}});
  p.drawRect(QRectF(10.5, 3, 2.5, 10));
}

void PaintSkipBack(QPainter& p, const QColor& c) {
  Fill(p, c);
  Polygon(p, {{13.5, 3}, {6, 8}, {13.5, 13}});
  p.drawRect(QRectF(3, 3, 2.5, 10));
}

// Draws three quarters of a circle and an arrowhead at the top, where the arc starts. iClockwise
// tells where the head points, not how the arc is swept.
void PaintArcArrow(QPainter& p, const QColor& c, bool iClockwise) {
  Stroke(p, c, 1.8);
  const QRectF box(3, 3, 10, 10);
  // Qt counts angles in sixteenths of a degree, counterclockwise from three o'clock. For a
  // clockwise arrow the arc starts at 100 degrees, just left of the top, and runs over the left
  // side and the bottom to 370, which is 10 degrees. The gap is at the top right, and the head
  // points into it. The other case is its mirror image.
  p.drawArc(box, iClockwise ? 100 * 16 : 80 * 16, iClockwise ? 270 * 16 : -270 * 16);
  Fill(p, c);
  if (iClockwise)
    Polygon(p, {{8.5, 0.5}, {12, 3}, {8.5, 5.5}});
  else
    Polygon(p, {{7.5, 0.5}, {4, 3}, {7.5, 5.5}});
}

void PaintLoop(QPainter& p, const QColor& c) {
  PaintArcArrow(p, c, true);
}
void PaintReset(QPainter& p, const QColor& c) {
  PaintArcArrow(p, c, false);
}
void PaintRedo(QPainter& p, const QColor& c) {
  PaintArcArrow(p, c, true);
}
void PaintUndo(QPainter& p, const QColor& c) {
  PaintArcArrow(p, c, false);
}

void PaintFade(QPainter& p, const QColor& c) {
  Fill(p, c);
  Polygon(p, {{2, 3}, {14, 13}, {2, 13}});
}

void PaintHeadphones(QPainter& p, const QColor& c) {
  Stroke(p, c, 1.6);
  // The upper half of the circle ends at height 8 on both sides, which is where the ear pads
  // begin.
  p.drawArc(QRectF(2.5, 2.5, 11, 11), 0, 180 * 16);
  Fill(p, c);
  p.drawRoundedRect(QRectF(1.5, 8, 3.5, 6), 1, 1);
  p.drawRoundedRect(QRectF(11, 8, 3.5, 6), 1, 1);
}

void PaintFolder(QPainter& p, const QColor& c) {
  p.setPen(QPen(c.darker(130), 0.8));
  p.setBrush(c);
  Polygon(p, {{1.5, 3}, {6, 3}, {7.5, 4.5}, {14.5, 4.5}, {14.5, 13}, {1.5, 13}});
}

// iColor's counterpart c colours the outline and the text lines while the paper stays white. The
// page icons further down pass grey here and use their own colour for the sign on top.
void PaintDocument(QPainter& p, const QColor& c) {
  p.setPen(QPen(c.darker(150), 0.8));
  p.setBrush(Qt::white);
  Polygon(p, {{3, 1.5}, {10, 1.5}, {13, 4.5}, {13, 14.5}, {3, 14.5}});
  Stroke(p, c, 1);
  for (double y : {6.0, 8.5, 11.0}) p.drawLine(QPointF(5, y), QPointF(11, y));
}

void PaintNote(QPainter& p, const QColor& c) {
  Fill(p, c);
  p.drawEllipse(QPointF(5.5, 12), 3, 2.3);
  p.drawRect(QRectF(7.3, 2, 1.5, 10));
  Polygon(p, {{8.8, 2}, {13, 4}, {13, 6.2}, {8.8, 4.2}});
}

void PaintForbidden(QPainter& p, const QColor& c) {
  Stroke(p, c, 1.8);
  p.drawEllipse(QPointF(8, 8), 6, 6);
  // The ends lie 4.2 units from the centre on each axis, about 5.9 along the diagonal, so the bar
  // meets the ring of radius 6.
  p.drawLine(QPointF(3.8, 3.8), QPointF(12.2, 12.2));
}

void PaintDatabase(QPainter& p, const QColor& c) {
  p.setPen(QPen(c.darker(140), 0.8));
  p.setBrush(c);
  p.drawRect(QRectF(2.5, 3.5, 11, 9));
  p.drawEllipse(QRectF(2.5, 10, 11, 4.5));
  p.setBrush(c.lighter(130));
  // Drawn last so that the lighter lid covers the upper edge of the body. The lower ellipse
  // likewise rounds off the body's bottom.
  p.drawEllipse(QRectF(2.5, 1.5, 11, 4.5));
}

void PaintHourglass(QPainter& p, const QColor& c) {
  Fill(p, c);
  // The outline passes through (8, 8) twice, so a single polygon gives two triangles that touch at
  // their tips.
  Polygon(p, {{3, 1.5}, {13, 1.5}, {8, 8}, {13, 14.5}, {3, 14.5}, {8, 8}});
}

void PaintList(QPainter& p, const QColor& c) {
  Fill(p, c);
  for (double y : {3.5, 7.5, 11.5}) {
    // Bullet and bar share the centre line y + 0.5: the bar starts at y - 0.5 and is 2 high.
    p.drawEllipse(QPointF(3, y + 0.5), 1.2, 1.2);
    p.drawRect(QRectF(5.5, y - 0.5, 9, 2));
  }
}

void PaintPerson(QPainter& p, const QColor& c) {
  Fill(p, c);
  p.drawEllipse(QPointF(8, 5), 3, 3);
  // The chord keeps the upper half of the ellipse. Its box reaches down to 19, but the flat edge
  // lies at 14, inside the grid.
  p.drawChord(QRectF(2.5, 9, 11, 10), 0, 180 * 16);
}

void PaintDrive(QPainter& p, const QColor& c) {
  p.setPen(QPen(c.darker(140), 0.8));
  p.setBrush(c);
  p.drawRoundedRect(QRectF(1.5, 4.5, 13, 7), 1.5, 1.5);
  Fill(p, kGreen);
  p.drawEllipse(QPointF(12, 8), 1, 1);
}

void PaintTag(QPainter& p, const QColor& c) {
  Fill(p, c);
  Polygon(p, {{1.5, 1.5}, {8, 1.5}, {14.5, 8}, {8, 14.5}, {1.5, 8}});
  Fill(p, Qt::white);
  p.drawEllipse(QPointF(5, 5), 1.3, 1.3);
}

void PaintShapes(QPainter& p, const QColor& c) {
  Fill(p, c);
  p.drawRect(QRectF(1.5, 1.5, 6, 6));
  p.drawEllipse(QPointF(11.5, 4.5), 3, 3);
  Polygon(p, {{8, 8.5}, {13, 14.5}, {3, 14.5}});
}

void PaintEmptyBox(QPainter& p, const QColor& c) {
  p.setPen(QPen(c, 1.2, Qt::DashLine));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(2.5, 2.5, 11, 11));
}

void PaintMegaphone(QPainter& p, const QColor& c) {
  Fill(p, c);
  Polygon(p, {{2, 6}, {6, 6}, {13, 2}, {13, 14}, {6, 10}, {2, 10}});
  p.drawRect(QRectF(4, 10, 2.5, 4));
}

void PaintDots(QPainter& p, const QColor& c) {
  Fill(p, c);
  for (double x : {3.5, 8.0, 12.5}) p.drawEllipse(QPointF(x, 8), 1.6, 1.6);
}

void PaintAsterisk(QPainter& p, const QColor& c) {
  Stroke(p, c, 2);
  // Three lines through the centre, 60 degrees apart, give six arms of length 6.
  for (int i = 0; i < 3; ++i) {
    const double angle = i * std::numbers::pi / 3;
    p.drawLine(QPointF(8 + 6 * std::cos(angle), 8 + 6 * std::sin(angle)),
               QPointF(8 - 6 * std::cos(angle), 8 - 6 * std::sin(angle)));
  }
}

void PaintGear(QPainter& p, const QColor& c) {
  Fill(p, c);
  for (int i = 0; i < 8; ++i) {
    // Each tooth is drawn upright above the origin and turned into place. Without save and restore
    // the shifts and rotations would add up from tooth to tooth.
    p.save();
    p.translate(8, 8);
    p.rotate(i * 45.0);
    p.drawRect(QRectF(-1.3, -7.5, 2.6, 3));
    p.restore();
  }
  // The teeth reach inwards to 4.5 units from the centre, so the disc of radius 5 overlaps them
  // and leaves no gap.
  p.drawEllipse(QPointF(8, 8), 5, 5);
  Fill(p, Qt::white);
  // The hole is white paint, not transparency. DrawConfigPicture, which draws a white gear, has to
  // paint it again in another colour.
  p.drawEllipse(QPointF(8, 8), 2, 2);
}

void PaintClock(QPainter& p, const QColor& c) {
  p.setPen(QPen(c, 1.6));
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
  Stroke(p, c, 1.5);
  p.drawLine(QPointF(8, 8), QPointF(8, 4));
  // With the other hand straight up, this one makes the clock show about four.
  p.drawLine(QPointF(8, 8), QPointF(11, 9.5));
}

void PaintClockCrossed(QPainter& p, const QColor& c) {
  PaintClock(p, c);
  // The stroke goes over the finished clock and is red whatever colour the clock has.
  Stroke(p, kRed, 1.8);
  p.drawLine(QPointF(2, 14), QPointF(14, 2));
}

void PaintClockBack(QPainter& p, const QColor& c) {
  PaintClock(p, c);
  Fill(p, c);
  Polygon(p, {{0.5, 5}, {4, 2}, {4, 8}});
}

void PaintPin(QPainter& p, const QColor& c) {
  Fill(p, c);
  p.drawEllipse(QPointF(8, 5.5), 4.5, 4.5);
  // The triangle's upper corners lie inside the round head, so the two shapes merge into a drop
  // without visible corners.
  Polygon(p, {{4.5, 8}, {11.5, 8}, {8, 15}});
  Fill(p, Qt::white);
  p.drawEllipse(QPointF(8, 5.5), 1.6, 1.6);
}

// Both links are laid out along a horizontal axis through the origin, then turned by -45 degrees,
// so the chain rises from lower left to upper right. Whole links overlap between -1 and 1; broken
// ones leave the space from -1.5 to 1.5 between their outlines.
void PaintChain(QPainter& p, const QColor& c, bool iBroken) {
  Stroke(p, c, 1.6);
  p.save();
  p.translate(8, 8);
  p.rotate(-45);
  if (iBroken) {
    p.drawRoundedRect(QRectF(-7.5, -2.5, 6, 5), 2.5, 2.5);
    p.drawRoundedRect(QRectF(1.5, -2.5, 6, 5), 2.5, 2.5);
  } else {
    p.drawRoundedRect(QRectF(-7, -2.5, 8, 5), 2.5, 2.5);
    p.drawRoundedRect(QRectF(-1, -2.5, 8, 5), 2.5, 2.5);
  }
  p.restore();
}

void PaintLinked(QPainter& p, const QColor& c) {
  PaintChain(p, c, false);
}
void PaintUnlinked(QPainter& p, const QColor& c) {
  PaintChain(p, c, true);
}

void PaintEndBar(QPainter& p, const QColor& c) {
  Fill(p, c);
  p.drawRect(QRectF(11.5, 2, 2.5, 12));
  Polygon(p, {{2, 6.5}, {6, 6.5}, {6, 3.5}, {10.5, 8}, {6, 12.5}, {6, 9.5}, {2, 9.5}});
}

void PaintHamburger(QPainter& p, const QColor& c) {
  Fill(p, c);
  for (double y : {3.0, 7.0, 11.0}) p.drawRoundedRect(QRectF(2, y, 12, 2.2), 1, 1);
}

void PaintStar(QPainter& p, const QColor& c) {
  Fill(p, c);
  QPolygonF star;
  // Ten corners, 36 degrees apart, alternate between radius 7 and 3. The first, at -90 degrees, is
  // the upper tip at (8, 1.5). The centre is at 8.5 because the lower tips reach less far down
  // than the upper one reaches up.
  for (int i = 0; i < 10; ++i) {
    const double radius = i % 2 == 0 ? 7.0 : 3.0;
    const double angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
    star << QPointF(8 + radius * std::cos(angle), 8.5 + radius * std::sin(angle));
  }
  p.drawPolygon(star);
}

void PaintPencil(QPainter& p, const QColor& c) {
  Fill(p, c);
  Polygon(p, {{11, 1.5}, {14.5, 5}, {5.5, 14}, {2, 14}, {2, 10.5}});
}

void PaintPlus(QPainter& p, const QColor& c) {
  Fill(p, c);
  p.drawRect(QRectF(6.8, 2, 2.4, 12));
  p.drawRect(QRectF(2, 6.8, 12, 2.4));
}

void PaintMinus(QPainter& p, const QColor& c) {
  Fill(p, c);
  p.drawRect(QRectF(2, 6.8, 12, 2.4));
}

// A place holder that keeps texts beside icons aligned.
void PaintBlank(QPainter&, const QColor&) {}

void PaintPagePlus(QPainter& p, const QColor& c) {
  PaintDocument(p, kGrey);
  Fill(p, c);
  p.drawRect(QRectF(9.8, 7, 2.4, 8));
  p.drawRect(QRectF(7, 9.8, 8, 2.4));
}

void PaintPageCross(QPainter& p, const QColor& c) {
  PaintDocument(p, kGrey);
  Stroke(p, c, 2.2);
  p.drawLine(QPointF(8.5, 8.5), QPointF(14, 14));
  p.drawLine(QPointF(14, 8.5), QPointF(8.5, 14));
}

void PaintPagePencil(QPainter& p, const QColor& c) {
  PaintDocument(p, kGrey);
  Fill(p, c);
  Polygon(p, {{13, 6}, {15, 8}, {9.5, 13.5}, {7.5, 13.5}, {7.5, 11.5}});
}

void PaintSave(QPainter& p, const QColor& c) {
  Fill(p, c);
  Polygon(p, {{2, 2}, {12, 2}, {14, 4}, {14, 14}, {2, 14}});
  Fill(p, Qt::white);
  p.drawRect(QRectF(4.5, 2, 6, 4));
  p.drawRect(QRectF(4, 9, 8, 5));
}

// Four fixed colours make up this icon, so the colour given in the table has no effect on it.
void PaintPalette(QPainter& p, const QColor&) {
  const QColor colors[] = {kRed, kYellow, kGreen, kBlue};
  for (int i = 0; i < 4; ++i) {
    Fill(p, colors[i]);
    // i % 2 is the column and i / 2, an integer division, the row: i = 3 gives the square at (8.5,
    // 8.5).
    p.drawRect(QRectF(1.5 + (i % 2) * 7, 1.5 + (i / 2) * 7, 6, 6));
  }
}

void PaintWave(QPainter& p, const QColor& c) {
  Fill(p, c);
  const double heights[] = {3, 7, 11, 6, 9, 13, 8, 4, 10, 5, 2};
  // Bars are 0.9 wide at a step of 1.2, so the eleventh ends at 14.4. Each is centred on height 8;
  // the tallest, 13, runs from 1.5 to 14.5. The loop's limit must match the number of heights.
  for (int i = 0; i < 11; ++i) p.drawRect(QRectF(1.5 + i * 1.2, 8 - heights[i] / 2, 0.9, heights[i]));
}

// iSign chooses what the lens shows: 0 nothing, negative a minus, positive a plus.
void PaintMagnifier(QPainter& p, const QColor& c, int iSign) {
  Stroke(p, c, 1.6);
  p.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
  p.setPen(QPen(c, 2.6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(10, 10), QPointF(14, 14));
  Stroke(p, c, 1.4);
  // Minus and plus share the horizontal line; the next line adds the vertical one for the plus.
  if (iSign != 0) p.drawLine(QPointF(4.5, 6.5), QPointF(8.5, 6.5));
  if (iSign > 0) p.drawLine(QPointF(6.5, 4.5), QPointF(6.5, 8.5));
}

void PaintSearch(QPainter& p, const QColor& c) {
  PaintMagnifier(p, c, 0);
}
void PaintZoomIn(QPainter& p, const QColor& c) {
  PaintMagnifier(p, c, 1);
}
void PaintZoomOut(QPainter& p, const QColor& c) {
  PaintMagnifier(p, c, -1);
}

void PaintZoomFull(QPainter& p, const QColor& c) {
  Stroke(p, c, 1.4);
  p.drawRect(QRectF(1.5, 1.5, 13, 13));
  PaintMagnifier(p, c, -1);
}

// The two shapes mirror each other at height 8, so a point at y in one is at 16 - y in the other.
void PaintArrow(QPainter& p, const QColor& c, bool iUp) {
  Fill(p, c);
  if (iUp)
    Polygon(p, {{8, 1.5}, {14, 8}, {10, 8}, {10, 14.5}, {6, 14.5}, {6, 8}, {2, 8}});
  else
    Polygon(p, {{8, 14.5}, {14, 8}, {10, 8}, {10, 1.5}, {6, 1.5}, {6, 8}, {2, 8}});
}

void PaintArrowUp(QPainter& p, const QColor& c) {
  PaintArrow(p, c, true);
}
void PaintArrowDown(QPainter& p, const QColor& c) {
  PaintArrow(p, c, false);
}

void PaintFloat(QPainter& p, const QColor& c) {
  Fill(p, c);
  Polygon(p, {{8, 1}, {13, 6}, {3, 6}});
  Polygon(p, {{8, 6.5}, {13, 11.5}, {3, 11.5}});
  p.drawRect(QRectF(3, 13, 10, 1.8));
}

void PaintBin(QPainter& p, const QColor& c) {
  Fill(p, c);
  p.drawRect(QRectF(2, 3, 12, 1.8));
  p.drawRect(QRectF(6, 1.3, 4, 1.8));
  Polygon(p, {{3.5, 5.5}, {12.5, 5.5}, {11.5, 14.5}, {4.5, 14.5}});
}

void PaintBroom(QPainter& p, const QColor& c) {
  // The stick has a fixed colour and comes first, so the head covers the part of its round end
  // that reaches into it.
  Stroke(p, kOrange.darker(130), 1.6);
  p.drawLine(QPointF(13.5, 1.5), QPointF(8.5, 7.5));
  Fill(p, c);
  Polygon(p, {{7, 6.5}, {10, 9.5}, {6.5, 14.5}, {1.5, 14.5}, {1.5, 12}});
}

void PaintFilter(QPainter& p, const QColor& c) {
  Fill(p, c);
  Polygon(p, {{1.5, 2}, {14.5, 2}, {9.5, 8}, {9.5, 14}, {6.5, 12.5}, {6.5, 8}});
}

void PaintBell(QPainter& p, const QColor& c) {
  Fill(p, c);
  QPainterPath bell;
  bell.moveTo(3, 12);
  // The two curves mirror each other at x = 8 and meet at the top, (8, 3).
  bell.cubicTo(4.5, 10, 3.5, 3, 8, 3);
  bell.cubicTo(12.5, 3, 11.5, 10, 13, 12);
  bell.closeSubpath();
  p.drawPath(bell);
  p.drawEllipse(QPointF(8, 13.5), 1.5, 1.5);
}

void PaintOnAir(QPainter& p, const QColor& c) {
  p.setPen(QPen(c.darker(140), 1));
  p.setBrush(c);
  p.drawRoundedRect(QRectF(1, 4, 14, 8), 2, 2);
  Fill(p, Qt::white);
  p.drawEllipse(QPointF(8, 8), 2, 2);
}

// The table is built on the first call and kept. Keys must be lower case, since DrawBuiltInIcon
// lowers the name before the lookup, and may contain only letters, digits and underscores, or its
// pattern will not let them through. The names "about" and "config" are taken before the table is
// consulted, and so are names that have the badge form.
const QHash<QString, TGlyph>& Glyphs() {
  static const QHash<QString, TGlyph> glyphs = {
      {"play", {PaintPlay, kGreen}},
      {"pause", {PaintPause, kDark}},
      {"stop", {PaintStop, kDark}},
      {"record", {PaintRecord, kRed}},
      {"close", {PaintCross, kDark}},
      {"cancel", {PaintCross, kRed}},
      {"check", {PaintCheck, kGreen}},
      {"checkgrey", {PaintCheck, kGrey}},
      {"error", {PaintError, kRed}},
      {"info", {PaintInfo, kBlue}},
      {"question", {PaintQuestion, kGrey}},
      {"warning", {PaintWarning, kYellow}},
      {"dotgreen", {PaintDot, kGreen}},
      {"dotyellow", {PaintDot, kYellow}},
      {"dotred", {PaintDot, kRed}},
      {"dotgrey", {PaintDot, kGrey}},
      {"dotblue", {PaintDot, kBlue}},
      {"skip", {PaintSkip, kDark}},
      {"skipgrey", {PaintSkip, kGrey}},
      {"skipback", {PaintSkipBack, kDark}},
      {"loop", {PaintLoop, kBlue}},
      {"reset", {PaintReset, kDark}},
      {"undo", {PaintUndo, kDark}},
      {"redo", {PaintRedo, kDark}},
      {"fade", {PaintFade, kOrange}},
      {"headphones", {PaintHeadphones, kPurple}},
      {"folder", {PaintFolder, kYellow}},
      {"folderroot", {PaintFolder, kOrange}},
      {"document", {PaintDocument, kGrey}},
      {"note", {PaintNote, kBlue}},
      {"notecustom", {PaintNote, kOrange}},
      {"noteforeign", {PaintNote, kGrey}},
      {"notedark", {PaintNote, kDark}},
      {"forbidden", {PaintForbidden, kRed}},
      {"database", {PaintDatabase, kBlue}},
      {"hourglass", {PaintHourglass, kOrange}},
      {"list", {PaintList, kDark}},
      {"person", {PaintPerson, kDark}},
      {"drive", {PaintDrive, kGrey}},
      {"tag", {PaintTag, kPurple}},
      {"shapes", {PaintShapes, kBlue}},
      {"emptybox", {PaintEmptyBox, kGrey}},
      {"megaphone", {PaintMegaphone, kOrange}},
      {"dots", {PaintDots, kGrey}},
      {"asterisk", {PaintAsterisk, kBlue}},
      {"gear", {PaintGear, kGrey}},
      {"clock", {PaintClock, kDark}},
      {"clockhard", {PaintClock, kRed}},
      {"clocksoft", {PaintClock, kOrange}},
      {"clockback", {PaintClockBack, kBlue}},
      {"clockcrossed", {PaintClockCrossed, kDark}},
      {"clockend", {PaintClock, kPurple}},
      {"pin", {PaintPin, kRed}},
      {"linked", {PaintLinked, kDark}},
      {"unlinked", {PaintUnlinked, kGrey}},
      {"endbar", {PaintEndBar, kDark}},
      {"hamburger", {PaintHamburger, kDark}},
      {"star", {PaintStar, kYellow}},
      {"pencil", {PaintPencil, kOrange}},
      {"plus", {PaintPlus, kGreen}},
      {"minus", {PaintMinus, kRed}},
      {"blank", {PaintBlank, kGrey}},
      {"pageplus", {PaintPagePlus, kGreen}},
      {"pagecross", {PaintPageCross, kRed}},
      {"pagepencil", {PaintPagePencil, kOrange}},
      {"save", {PaintSave, kBlue}},
      {"palette", {PaintPalette, kDark}},
      {"wave", {PaintWave, kBlue}},
      {"search", {PaintSearch, kDark}},
      {"zoomin", {PaintZoomIn, kDark}},
      {"zoomout", {PaintZoomOut, kDark}},
      {"zoomfull", {PaintZoomFull, kDark}},
      {"arrowup", {PaintArrowUp, kDark}},
      {"arrowdown", {PaintArrowDown, kDark}},
      {"float", {PaintFloat, kBlue}},
      {"bin", {PaintBin, kGrey}},
      {"broom", {PaintBroom, kYellow}},
      {"filter", {PaintFilter, kBlue}},
      {"bell", {PaintBell, kOrange}},
      {"onair", {PaintOnAir, kRed}},
  };
  return glyphs;
}

// A new QImage has undefined pixels, so it has to be cleared before anything is painted on it. The
// premultiplied format suits QPainter; DrawBuiltInIcon converts the finished picture.
QImage NewCanvas(int iWidth, int iHeight) {
  QImage image(iWidth, iHeight, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

// Works in pixels, unlike the glyph painters, so the painter must not be scaled. Letters are shown
// in capitals.
void DrawBadge(QPainter& ioPainter, int iSize, const QString& iLetters, const QColor& iColor) {
  ioPainter.setPen(Qt::NoPen);
  ioPainter.setBrush(iColor);
  ioPainter.drawRoundedRect(QRectF(0.5, 0.5, iSize - 1, iSize - 1), iSize / 5.0, iSize / 5.0);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setBold(true);
  // At size 16 a single letter gets 12 pixels, two or three get 9. The lower bound of 6 takes
  // effect on small badges: at size 8, two letters would come out at 4.
  font.setPixelSize(std::max(6, iLetters.size() > 1 ? iSize * 9 / 16 : iSize * 3 / 4));
  ioPainter.setFont(font);
  // Chooses the text colour by lightness, the mean of the largest and smallest channel: e0e0e0 has
  // 224 and gets black letters, 3498db has 135 and gets white ones.
  ioPainter.setPen(iColor.lightness() > 150 ? Qt::black : Qt::white);
  ioPainter.drawText(QRectF(0, 0, iSize, iSize), Qt::AlignCenter, iLetters.toUpper());
}

// The program's picture for the about box: iHeight high, 505 / 93 as wide.
QImage DrawAboutPicture(int iHeight) {
  // Integer arithmetic rounds down: a height of 93 gives 505, a height of 48 gives 260.
  const int width = iHeight * 505 / 93;
  QImage image = NewCanvas(width, iHeight);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient gradient(0, 0, width, iHeight);
  gradient.setColorAt(0, kDark);
  gradient.setColorAt(1, kBlue);
  painter.fillRect(image.rect(), gradient);
  // Maps the 16-unit grid to the picture's height. The next two steps shrink the glyph inside it:
  // a glyph coordinate x lands at 1.5 + x * 13 / 16, so 0 to 16 becomes 1.5 to 14.5 and a margin
  // remains on all sides.
  painter.scale(iHeight / 16.0, iHeight / 16.0);
  painter.translate(1.5, 1.5);
  painter.scale(13.0 / 16, 13.0 / 16);
  PaintWave(painter, Qt::white);
  // Font size and text box below are in pixels, so the grid scaling has to go first.
  painter.resetTransform();
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setBold(true);
  font.setPixelSize(iHeight * 2 / 5);
  painter.setFont(font);
  painter.setPen(Qt::white);
  // The wave occupies a square as wide as the picture is high; the text starts at 1.2 heights,
  // clear of it.
  painter.drawText(QRectF(iHeight * 1.2, 0, width - iHeight * 1.2, iHeight), Qt::AlignVCenter | Qt::AlignLeft,
                   QStringLiteral("Trevalon"));
  return image;
}

// The picture of the configuration utility's welcome page: a gear on the program's colours,
// iSize square.
QImage DrawConfigPicture(int iSize) {
  QImage image = NewCanvas(iSize, iSize);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient gradient(0, 0, iSize, iSize);
  gradient.setColorAt(0, kDark);
  gradient.setColorAt(1, kBlue);
  painter.setPen(Qt::NoPen);
  painter.setBrush(gradient);
  painter.drawRoundedRect(QRectF(0, 0, iSize, iSize), iSize / 8.0, iSize / 8.0);
  painter.scale(iSize / 16.0, iSize / 16.0);
  // As in the about picture, this leaves a margin: the gear's grid covers 2 to 14 of the 16 units.
  painter.translate(2, 2);
  painter.scale(12.0 / 16, 12.0 / 16);
  PaintGear(painter, Qt::white);
  // PaintGear fills the hole with white, which would vanish in a white gear. The same circle is
  // painted again in dark, still under the gear's transformation.
  Fill(painter, kDark);
  painter.drawEllipse(QPointF(8, 8), 2, 2);
  return image;
}

}  // namespace

// Returns false and leaves oImage untouched for a name it does not know.
bool DrawBuiltInIcon(const QString& iName, QImage& oImage) {
  // "PNG_Trevalon__32__Play" gives size 32 and glyph "play". At most three digits are accepted,
  // which limits the size to 999.
  static const QRegularExpression pattern(QStringLiteral("^png_trevalon__(\\d{1,3})__([a-z0-9_]+)$"),
                                          QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch match = pattern.match(iName);
  if (!match.hasMatch()) return false;
  const int size = match.captured(1).toInt();
  const QString glyphName = match.captured(2).toLower();
  // The pattern lets "0" or "000" through, and no picture can be made at that size.
  if (size < 1) return false;
  if (glyphName == QLatin1String("about")) {
    // Here the size is the height; the picture is wider than it is high.
    oImage = DrawAboutPicture(size).convertToFormat(QImage::Format_ARGB32);
    return true;
  }
  if (glyphName == QLatin1String("config")) {
    oImage = DrawConfigPicture(size).convertToFormat(QImage::Format_ARGB32);
    return true;
  }
  // "badge_ab_3498db" means the letters AB on the colour #3498db. Lower case is enough because the
  // name has been lowered already.
  static const QRegularExpression badgePattern(QStringLiteral("^badge_([a-z0-9]{1,3})_([0-9a-f]{6})$"));
  const QRegularExpressionMatch badge = badgePattern.match(glyphName);
  const auto glyph = Glyphs().find(glyphName);
  // Unknown names are turned away before a canvas is made. Past this point the iterator is valid
  // whenever the name is not a badge.
  if (!badge.hasMatch() && glyph == Glyphs().end()) return false;
  QImage image = NewCanvas(size, size);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  if (badge.hasMatch()) {
    DrawBadge(painter, size, badge.captured(1), QColor(QLatin1Char('#') + badge.captured(2)));
  } else {
    // Glyph painters expect the 16-unit grid; at size 32 each unit becomes 2 pixels.
    painter.scale(size / 16.0, size / 16.0);
    glyph->Paint(painter, glyph->Color);
  }
  // Painting has to be finished before the image is read for the conversion.
  painter.end();
  // Same format as the two special pictures above, so callers get one pixel format whatever the
  // name.
  oImage = image.convertToFormat(QImage::Format_ARGB32);
  return true;
}
