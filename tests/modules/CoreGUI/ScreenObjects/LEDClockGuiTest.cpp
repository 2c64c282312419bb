/*
 * Checks the LED clock from its geometry up to its window and dialog. The layout function gives
 * the dots for a size and a time without a widget, and it is first held against positions worked
 * out by hand. The same layout then tells which pixels of the rendered widget must be lit, so a
 * wrong layout and wrong painting show up apart. The widget takes its time from the fixture's
 * clock, set with SetTime or moved with Advance.
 */
#include "TScreenObjectTest.h"

#include "modules/CoreGUI/ScreenObjects/TColorSwatch.h"
#include "modules/CoreGUI/ScreenObjects/TLEDClock.h"
#include "modules/CoreGUI/ScreenObjects/TLEDClockToolWindowConfigForm.h"
#include "modules/CoreGUI/ScreenObjects/TLEDClockToolWindowForm.h"

#include "GUI/Config/TConfigFormClass.h"

#include "Classes/Formats/IConfigValues.h"

#include <algorithm>
#include <memory>

namespace {

// QRgb puts the alpha first, so these are the opaque forms of RGBToColor(0, 255, 0) and
// RGBToColor(128, 0, 0), where 128 is 0x80.
constexpr QRgb kDot = 0xFF00FF00;
constexpr QRgb kBackground = 0xFF800000;

bool HasDot(const TLEDClockDots& iLayout, QPoint iDot) {
  return std::find(iLayout.Dots.begin(), iLayout.Dots.end(), iDot) != iLayout.Dots.end();
}

// Dots of a 200 x 200 clock worked out by hand from the formulas: radius 90, digits 36 wide and 54
// high, dots of 5 pixels, digit tops at 73, digit lefts 24, 60, 103 and 139.
struct TClockCase {
  int Hour, Minute, Second;
  std::size_t DotCount;
  std::vector<QPoint> Lit;
  // Second 15 sits at (97 + 85, 97) = (182, 97): unlit while the second is 0, lit at 59. (30, 98)
  // is the middle bar of the first digit, which a zero leaves dark.
  std::vector<QPoint> Unlit;
};
const TClockCase kClockCases[] = {
    // 12 hour marks, 1 second dot, the colon, four zeros of 24 dots.
    {0, 0, 0, 12 + 1 + 2 + 4 * 24,
     {{187, 97}, {97, 187}, {7, 97}, {97, 7}, {97, 12}, {100, 89}, {96, 110}, {33, 73}, {51, 73}, {29, 78}, {53, 78}},
     {{182, 97}, {30, 98}}},
    // Digits 0, 9, 0, 5: 6 + 6 + 6 + 5 segments of 4 dots.
    {9, 5, 0, 12 + 1 + 2 + 23 * 4,
     {{97, 12}, {66, 98}, {87, 102}, {144, 78}, {166, 102}},
     {{182, 97}, {63, 102}, {168, 78}, {142, 102}, {30, 98}}},
    // Sixty second dots; digits 2, 3, 5, 9: 5 + 5 + 5 + 6 segments.
    {23, 59, 59, 12 + 60 + 2 + 21 * 4,
     {{97, 12}, {182, 97}, {97, 182}, {88, 12}, {53, 78}, {27, 102}},
     {{29, 78}, {51, 102}}},
};

}  // namespace

class LEDClockGui : public TScreenObjectTest {};

TEST_F(LEDClockGui, DotsAndPaintingFollowTheFormulasDotByDot) {
  TLEDClock clock(nullptr, fInstance);
  clock.resize(200, 200);
  clock.SetDotColor(RGBToColor(0, 255, 0));
  clock.SetBackgroundColor(RGBToColor(128, 0, 0));
  for (const TClockCase& example : kClockCases) {
    SCOPED_TRACE(QStringLiteral("%1:%2:%3").arg(example.Hour).arg(example.Minute).arg(example.Second).toStdString());
    const TLEDClockDots layout = LEDClockDots(200, 200, example.Hour, example.Minute, example.Second);
    EXPECT_EQ(layout.DotSize, 5);
    EXPECT_EQ(layout.Dots.size(), example.DotCount);
    for (const QPoint dot : example.Lit) EXPECT_TRUE(HasDot(layout, dot)) << dot.x() << "," << dot.y();
    for (const QPoint dot : example.Unlit) EXPECT_FALSE(HasDot(layout, dot)) << dot.x() << "," << dot.y();

    // The layout above got its time as arguments, but the widget reads it from the clock, so the
    // clock must be set to the same time before rendering.
    SetTime(example.Hour, example.Minute, example.Second);
    const QImage image = clock.Render();
    ASSERT_EQ(image.size(), QSize(200, 200));
    // A dot's point is its top left corner, so an offset of 2 reaches the middle of a 5 pixel dot,
    // away from its edges.
    for (const QPoint dot : layout.Dots) EXPECT_EQ(image.pixel(dot + QPoint(2, 2)), kDot);
    for (const QPoint dot : example.Unlit) EXPECT_EQ(image.pixel(dot + QPoint(2, 2)), kBackground);
    EXPECT_EQ(image.pixel(0, 0), kBackground);
    EXPECT_EQ(image.pixel(199, 199), kBackground);
  }
}

TEST_F(LEDClockGui, ASmallClockPaintsOnlyItsBackground) {
  for (const int side : {50, 20}) {
    SCOPED_TRACE(side);
    // 23:59:59 lights all sixty second dots, so an empty layout can only come from the size.
    EXPECT_TRUE(LEDClockDots(side, side, 23, 59, 59).Dots.empty());
    TLEDClock clock(nullptr, fInstance);
    clock.resize(side, side);
    clock.SetBackgroundColor(RGBToColor(128, 0, 0));
    const QImage image = clock.Render();
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) ASSERT_EQ(image.pixel(x, y), kBackground) << x << "," << y;
  }
}

TEST_F(LEDClockGui, TheTickRepaintsOncePerSecondOfTheInternalTime) {
  TLEDClock clock(nullptr, fInstance);
  // A new clock has shown no second yet, so its first tick reports a repaint; the next one in the
  // same second does not.
  EXPECT_TRUE(clock.TimerTick());
  EXPECT_FALSE(clock.TimerTick());
  fClock.Advance(200);
  EXPECT_FALSE(clock.TimerTick());
  fClock.Advance(800);
  EXPECT_TRUE(clock.TimerTick());
  // A shift of the internal time shows at the next tick.
  fInstance->SetTimeCorrection(kOneMinute / 2);
  // The clock has not advanced here: the half minute of correction alone moves the shown second.
  EXPECT_TRUE(clock.TimerTick());
}

TEST_F(LEDClockGui, TheWindowAsksFor150PixelsAndKeepsItsColours) {
  auto* window = Create<TLEDClockToolWindowForm>("LEDClock", {"BorderWidth=7", "DotColor=#00FF00"});
  ASSERT_TRUE(window);
  // The border of 7 is not added to the height.
  EXPECT_EQ(window->GetPreferredHeight(), 150);
  EXPECT_EQ(window->LEDClock()->DotColor(), RGBToColor(0, 255, 0));
  EXPECT_EQ(window->LEDClock()->BackgroundColor(), clBlack);
  const Ref<IConfigValues> saved = window->GetConfig();
  // clNone as the fallback makes a key that was not saved fail the comparison.
  EXPECT_EQ(saved->ReadColor("DotColor", clNone), RGBToColor(0, 255, 0));
  EXPECT_EQ(saved->ReadColor("BackgroundColor", clNone), clBlack);

  // The dialog edits both colours of the live clock.
  const std::unique_ptr<TBaseConfigForm> dialog(
      TLEDClockToolWindowConfigForm::FormClassInfo().CreateDialog(nullptr, nullptr, fWindows.back(), fInstance));
  auto& clockDialog = static_cast<TLEDClockToolWindowConfigForm&>(*dialog);
  EXPECT_EQ(clockDialog.fPreview->DotColor(), RGBToColor(0, 255, 0));
  clockDialog.fBackgroundColor->SetColor(RGBToColor(0, 0, 64));
  dialog->btnOkClick();
  EXPECT_EQ(window->LEDClock()->BackgroundColor(), RGBToColor(0, 0, 64));
  EXPECT_EQ(TLEDClockToolWindowConfigForm::FormClassInfo().SupportsObject(fWindows.back()), 2);
}
