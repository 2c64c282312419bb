/*
 * Draws a clock made of round dots: twelve hour marks, a ring that grows with the seconds, and the
 * time in digits. LEDClockDots computes the positions from size and time alone, without a widget.
 * The timer compares the instance's time with the last second seen and requests a repaint when it
 * differs; paintEvent then has Render draw the whole face anew.
 */
#include "modules/CoreGUI/ScreenObjects/TLEDClock.h"

#include "GUI/DrawingTools.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TDateTime.h"

#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Five checks a second, so a change of second shows after about 0.2 seconds at most when the event
// loop is free.
constexpr int kTickMs = 200;

// Lit segments of the digits 0 to 9, bit n for segment n: 0 top, 1 upper left, 2 upper right,
// 3 middle, 4 lower left, 5 lower right, 6 bottom.
constexpr int kDigitSegments[10] = {0b1110111, 0b0100100, 0b1011101, 0b1101101, 0b0101110,
                                    0b1101011, 0b1111011, 0b0100101, 0b1111111, 0b1101111};

int Trunc(double iValue) {
  return static_cast<int>(std::trunc(iValue));
}

// The shift binds tighter than the mask. Digit 1 is 0b0100100, so only segments 2 and 5, its right
// side, are lit. The digit must be 0 to 9, the table's range.
bool Lit(int iDigit, int iSegment) {
  return kDigitSegments[iDigit] >> iSegment & 1;
}

// The dots of one digit of dot size d, height Dh and width Dw at top T and left L; upper rows lean
// to the right like italics.
void DrawDigit(std::vector<QPoint>& ioDots, int iDigit, int d, int Dh, int Dw, int T, int L) {
  const double w = Trunc(Dw - 5.0 * d / 8 - d / 2.0);
  const double h = Trunc(Dh - d / 2.0);
  // Shifts the top row right by 10d/8 and row 10 by nothing; with d = 8 that is 10 pixels falling
  // to 0.
  const auto slant = [d](int iRow) { return d / 8.0 * (10 - iRow); };
  for (const auto& [row, segment] : {std::pair{0, 0}, std::pair{5, 3}, std::pair{10, 6}}) {
    if (!Lit(iDigit, segment)) continue;
    const int y = Trunc(h / 10 * row + T);
    for (int j = 0; j < 4; ++j) ioDots.emplace_back(Trunc((j + 0.5) * (w / 5) + L + slant(row)), y);
  }
  // Rows 1 to 4 form the upper verticals and 5 to 8 the lower ones. The extra half row below
  // leaves a gap for the middle bar.
  for (int row = 1; row <= 8; ++row) {
    const bool upper = row <= 4;
    const int y = upper ? Trunc(T + h / 9.5 * row) : Trunc(T + h / 9.5 * (row + 0.5));
    if (Lit(iDigit, upper ? 1 : 4)) ioDots.emplace_back(Trunc(L + slant(row)), y);
    if (Lit(iDigit, upper ? 2 : 5)) ioDots.emplace_back(Trunc(L + 4 * w / 5 + slant(row)), y);
  }
}

}  // namespace

// Everything scales with the radius R: a 220 by 220 area gives R = 100, digits 40 wide and 60
// high, and dots of 6.
TLEDClockDots LEDClockDots(int iWidth, int iHeight, int iHour, int iMinute, int iSecond) {
  TLEDClockDots result;
  const double W = iWidth;
  const double H = iHeight;
  const int R = std::min(iWidth, iHeight) / 2 - 10;
  const int Dw = Trunc(R / 2.5);
  const int Dh = Trunc(R / 2.5 * 1.5);
  const int d = Trunc(R / 2.5 * 1.5 / 10);
  // Under 54 pixels on the shorter side the dot size truncates to 0, and the result stays empty.
  if (R <= 0 || d <= 0) return result;
  result.DotSize = d;
  std::vector<QPoint>& dots = result.Dots;
  constexpr double pi = std::numbers::pi;
  for (int k = 0; k <= 11; ++k) {
    const double a = k * pi / 6;
    dots.emplace_back(Trunc(W / 2 + R * std::cos(a) - d / 2.0), Trunc(H / 2 + R * std::sin(a) - d / 2.0));
  }
  const int R2 = R - d;
  // Subtracting 15 starts the ring at the top, since angle 0 points right and y grows downwards.
  // Second 0 already has one dot, second 59 all sixty.
  for (int k = 0; k <= iSecond; ++k) {
    const double a = (k - 15) * pi / 30;
    dots.emplace_back(Trunc(W / 2 + R2 * std::cos(a) - d / 2.0), Trunc(H / 2 + R2 * std::sin(a) - d / 2.0));
  }
  dots.emplace_back(Trunc(W / 2 + d / 8.0), Trunc(H / 2 - Dh / 5.0));
  dots.emplace_back(Trunc(W / 2 - 5.0 * d / 8), Trunc(H / 2 + Dh / 5.0));
  const int T = Trunc(H / 2 - Dh / 2.0);
  // With Dw = 40 the digits start 84 and 44 pixels left of the centre and 4 and 44 right of it,
  // which leaves room for the colon.
  DrawDigit(dots, iHour / 10, d, Dh, Dw, T, Trunc(W / 2 - 2.1 * Dw));
  DrawDigit(dots, iHour % 10, d, Dh, Dw, T, Trunc(W / 2 - 1.1 * Dw));
  DrawDigit(dots, iMinute / 10, d, Dh, Dw, T, Trunc(W / 2 + 0.1 * Dw));
  DrawDigit(dots, iMinute % 10, d, Dh, Dw, T, Trunc(W / 2 + 1.1 * Dw));
  return result;
}

TLEDClock::TLEDClock(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : QWidget(iOwner), fInstance(iInstance), fTimer(new QTimer(this)) {
  // Render fills the whole area, so Qt need not erase it first, which avoids flicker.
  setAttribute(Qt::WA_OpaquePaintEvent);
  fTimer->setInterval(kTickMs);
  connect(fTimer, &QTimer::timeout, this, [this] { TimerTick(); });
  fTimer->start();
}

void TLEDClock::SetBackgroundColor(TColor iColor) {
  fBackgroundColor = iColor;
  update();
}

void TLEDClock::SetDotColor(TColor iColor) {
  fDotColor = iColor;
  update();
}

// Tells whether a repaint was requested. Only the second is compared, so a time jump landing on
// the same second waits for the next change.
bool TLEDClock::TimerTick() {
  const int second = DecodeDateTime(fInstance->FakeNow()).Second;
  if (second == fLastSecond) return false;
  fLastSecond = second;
  update();
  return true;
}

// The size is at least 1 by 1, because an empty QImage is null and cannot be painted on. The time
// is read once, so hour, minute and second belong together.
QImage TLEDClock::Render() const {
  // Drawn off screen and copied in one step, so no half-drawn clock is ever seen.
  QImage image(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
  image.fill(ToQColor(fBackgroundColor));
  const TDateTimeParts now = DecodeDateTime(fInstance->FakeNow());
  const TLEDClockDots layout = LEDClockDots(width(), height(), now.Hour, now.Minute, now.Second);
  QPainter painter(&image);
  painter.setPen(Qt::NoPen);
  painter.setBrush(ToQColor(fDotColor));
  for (const QPoint& dot : layout.Dots) painter.drawEllipse(QRect(dot, QSize(layout.DotSize, layout.DotSize)));
  return image;
}

void TLEDClock::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, Render());
}
