/*
 * Draws waveform strips and a timeline into in-memory images and compares single pixels and
 * vertical colour runs with values worked out by hand. The fixture holds one item and one view; a
 * test changes them and then calls Draw, which passes both to DrawWaveform with a fresh image.
 * Runs turns a column of the result into row ranges, so the height of a peak can be checked
 * exactly. The tests outside the fixture cover the conversions between rows and decibels, the tick
 * step and the timeline image. Expected colours are mostly those of a TWaveformSkin on which
 * nothing was loaded.
 */
#include "TPlaylistTest.h"

#include "GUI/DrawingTools.h"
#include "GUI/TWaveformSkin.h"
#include "GUI/TWaveformTimelineBitmap.h"
#include "GUI/WaveformDrawing.h"

#include "Playlist/IEnvelope.h"
#include "Classes/Base/Exception.h"
#include "Classes/Config/IConfiguration.h"

#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// With 100 by 100 pixels a full peak reaches 50 rows up and down from the middle, and the strip
// spans exactly the 10 s of the fixture's item. The row and column numbers in the tests depend on
// both sizes.
constexpr int kStripWidth = 100;
constexpr int kStripHeight = 100;

QRgb Rgb(int iRed, int iGreen, int iBlue) {
  // qRgb sets alpha to 255, which is also what QImage::pixel returns for Format_RGB32, so the
  // values can be compared directly.
  return qRgb(iRed, iGreen, iBlue);
}

const QRgb kNormal = Rgb(39, 174, 96);
// A third of kNormal in each channel: 39 / 3 = 13, 174 / 3 = 58, 96 / 3 = 32.
const QRgb kNormalDimmed = Rgb(13, 58, 32);
const QRgb kBlack = Rgb(0, 0, 0);
const QRgb kInactive = Rgb(128, 128, 128);
const QRgb kCue = Rgb(44, 62, 80);

}  // namespace

class TWaveformDrawingGui : public TPlaylistTest {
protected:
  // A cueable item of 10 s drawn at 10 pixels per second from its start, so column x is 0.1 x s.
  void SetUp() override {
    TPlaylistTest::SetUp();
    fItem = Cueable("Song", 10);
    // The view refers to the same item as fItem, so what a test sets on fItem shows in its next
    // Draw.
    fView.Item = fItem;
    fView.Resolution = 10;
  }

  // The strip drawn over peaks of one value, without markers, lines or envelopes unless asked.
  QImage Draw(float iPeak, TWaveformOptions iOptions = {}) {
    // One value per column, because DrawWaveform raises when the array length differs from the
    // width.
    return Draw(TSingleArray(kStripWidth, iPeak), iOptions);
  }
  QImage Draw(const TSingleArray& iPeaks, TWaveformOptions iOptions = {}) {
    QImage image(kStripWidth, kStripHeight, QImage::Format_RGB32);
    // No expected colour is magenta, so a pixel left unpainted cannot be mistaken for a drawn one.
    image.fill(Qt::magenta);
    QPainter painter(&image);
    DrawWaveform(Instance(), painter, QRect(0, 0, kStripWidth, kStripHeight), iPeaks, fView, fSkin, iOptions);
    return image;
  }
  // The rows of a column in which the colour is found, as "first-last" runs.
  static std::vector<std::pair<int, int>> Runs(const QImage& iImage, int iColumn, QRgb iColor) {
    std::vector<std::pair<int, int>> runs;
    for (int y = 0; y < iImage.height(); ++y) {
      if (iImage.pixel(iColumn, y) != iColor) continue;
      // A match directly below the last run extends it, any other match opens a new run. Matches
      // in rows 12 to 30 and 68 to 86 therefore give two pairs.
      if (!runs.empty() && runs.back().second == y - 1)
        runs.back().second = y;
      else
        runs.push_back({y, y});
    }
    return runs;
  }

  Ref<IPlaylistItem> fItem;
  TWaveformView fView;
  TWaveformSkin fSkin;
};

TEST_F(TWaveformDrawingGui, APeakArrayThatDoesNotFitTheRectangleRaises) {
  try {
    // 101 values for 100 columns. FAIL is reached only when nothing was thrown.
    Draw(TSingleArray(kStripWidth + 1, 0.5f));
    FAIL() << "no error";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "Data array length does not match drawing rect size");
  }
}

TEST_F(TWaveformDrawingGui, WithoutADrawableItemTheWholeStripIsInactive) {
  fItem->SetDuration(0);
  const QImage zeroDuration = Draw(1);
  // The duration is restored before the resolution is cleared, and the resolution before the item
  // is replaced, so that one cause at a time makes the strip inactive.
  fItem->SetDuration(10);
  fView.Resolution = 0;
  const QImage noResolution = Draw(1);
  fView.Item = Dummy("Not cueable", 10);
  fView.Resolution = 10;
  const QImage notCueable = Draw(1);
  // The middle point matters: in a drawable item even a peak of 0 leaves row 50 bright.
  for (const QImage& image : {zeroDuration, noResolution, notCueable})
    for (const QPoint point : {QPoint(0, 0), QPoint(50, 50), QPoint(99, 99)})
      EXPECT_EQ(image.pixel(point), kInactive);
}

TEST_F(TWaveformDrawingGui, AnAttenuatedColumnShowsItsFullPeakDimmedBehindTheAttenuatedOne) {
  // 0 dB: one bright run from row 12 to 86 (50 * (1 - 0.75) to 50 * (1 + 0.75), the fractions
  // dropped and the end excluded).
  const QImage unity = Draw(0.75f);
  EXPECT_EQ(Runs(unity, 50, kNormal), (std::vector<std::pair<int, int>>{{12, 86}}));
  EXPECT_TRUE(Runs(unity, 50, kNormalDimmed).empty());
  EXPECT_EQ(unity.pixel(50, 5), kBlack);

  // -6 dB: the dimmed full peak, then the bright one at about half its height (0.75 * 0.501).
  fItem->SetAmplification(-6);
  const QImage attenuated = Draw(0.75f);
  // 50 * (1 - 0.376) = 31.2 and 50 * (1 + 0.376) = 68.8, so the bright run is 31 to 67. The dimmed
  // colour keeps what is left of 12 to 86 on both sides.
  EXPECT_EQ(Runs(attenuated, 50, kNormal), (std::vector<std::pair<int, int>>{{31, 67}}));
  EXPECT_EQ(Runs(attenuated, 50, kNormalDimmed), (std::vector<std::pair<int, int>>{{12, 30}, {68, 86}}));
}

TEST_F(TWaveformDrawingGui, PeaksAreDrawnFromTheMiddleAndLimitedToTwice) {
  struct TCase {
    float Peak;
    std::pair<int, int> Run;
  };
  // A peak of 0 still shows the middle row, 0.5 gives 50 * 0.5 = 25 up to 50 * 1.5 = 75 with the
  // end excluded, and 3 is cut to the same full height as 1.
  for (const TCase& c : {TCase{0.0f, {50, 50}}, TCase{1.0f, {0, 99}}, TCase{3.0f, {0, 99}}, TCase{0.5f, {25, 74}}})
    EXPECT_EQ(Runs(Draw(c.Peak), 30, kNormal), (std::vector<std::pair<int, int>>{c.Run})) << c.Peak;
}

TEST_F(TWaveformDrawingGui, ColumnsBeforeTheCueInAndOutsideTheItemHaveTheirOwnColours) {
  fItem->SetCuePosition(ptCueIn, 3);
  // A fade-in not after the cue-in is no fade: no dimmed ramp after the cue-in.
  fItem->SetCuePosition(ptFadeIn, 2);
  const QImage image = Draw(0.5f);
  // The cue-in at 3 s is column 30, so column 20 lies before it and column 31 just after it.
  EXPECT_EQ(image.pixel(20, 50), kCue);
  EXPECT_EQ(image.pixel(31, 50), kNormal);
  // Row 30 is near the top of the run 25 to 74 that a peak of 0.5 fills; a ramp starting at the
  // cue-in would leave it dimmed.
  EXPECT_EQ(image.pixel(31, 30), kNormal);
  EXPECT_TRUE(Runs(image, 31, kNormalDimmed).empty());

  // Columns 0 to 49 show 5 s to 10 s, the rest lies after the item.
  fView.Offset = 5;
  const QImage shifted = Draw(0.5f);
  // Column 10 is now 5 + 1 = 6 s and column 60 is 11 s, one second past the end.
  EXPECT_EQ(shifted.pixel(10, 50), kNormal);
  EXPECT_EQ(shifted.pixel(60, 50), kInactive);
  EXPECT_EQ(shifted.pixel(60, 5), kInactive);
}

TEST_F(TWaveformDrawingGui, AFadeInRampsFromTheCueInAndAFadeOutToTheFadeEnd) {
  // The level at 2 s is (2 - 1) / (3 - 1) = 0.5 and at 7 s (8 - 7) / (8 - 6) = 0.5, which makes 25
  // rows on either side of the middle.
  fItem->SetCuePosition(ptCueIn, 1);
  fItem->SetCuePosition(ptFadeIn, 3);
  fItem->SetCuePosition(ptFadeOut, 6);
  fItem->SetCuePosition(ptFadeEnd, 8);
  const QImage image = Draw(1.0f);
  // Half way up the ramp (2 s) and down it (7 s) the bright peak is half the height.
  EXPECT_EQ(Runs(image, 20, kNormal), (std::vector<std::pair<int, int>>{{25, 74}}));
  EXPECT_EQ(Runs(image, 70, kNormal), (std::vector<std::pair<int, int>>{{25, 74}}));
  // After the fade end only the middle pixel is bright.
  EXPECT_EQ(Runs(image, 85, kNormal), (std::vector<std::pair<int, int>>{{50, 50}}));
  // 5 s lies between the two ramps, so the peak keeps its full height.
  EXPECT_EQ(Runs(image, 50, kNormal), (std::vector<std::pair<int, int>>{{0, 99}}));
}

TEST_F(TWaveformDrawingGui, TheVolumeEnvelopeAttenuatesAndIsDrawnWithItsPointBoxes) {
  fItem->GetVolumeEnvelope()->AddPoint(5, -6, QString());
  const QImage without = Draw(1.0f);
  // Without woVolumeEnvelope the point leaves column 50 at its full height.
  EXPECT_EQ(Runs(without, 50, kNormal), (std::vector<std::pair<int, int>>{{0, 99}}));
  const QImage with = Draw(1.0f, {woVolumeEnvelope});
  // The box of the point at 5 s around row 50 - 25 and 50 + 25.
  const QRgb box = Rgb(255, 255, 255);
  EXPECT_EQ(with.pixel(50, 25), box);
  EXPECT_EQ(with.pixel(50, 75), box);
  // These two pixels show that the box reaches beyond its centre, over at least columns 49 to 52
  // and rows 23 to 27.
  EXPECT_EQ(with.pixel(49, 23), box);
  EXPECT_EQ(with.pixel(52, 27), box);
}

TEST_F(TWaveformDrawingGui, MarkersAndThePositionLineAreDrawnInTheirColours) {
  fItem->SetCuePosition(ptOutro, 7);
  fView.Position = 4;
  // A peak of 0.2 fills only about ten rows on each side of the middle, so row 20 shows the lines
  // and not the wave.
  const QImage image = Draw(0.2f, {woCueData, woCurrentPositionLine});
  EXPECT_EQ(image.pixel(70, 20), ToQColor(GetCuePositionGroupColor(GetCuePositionGroup(ptOutro))).rgb());
  EXPECT_EQ(image.pixel(40, 20), Rgb(192, 192, 192));
  // The line at 4 s belongs to column 40 but covers column 39 too.
  EXPECT_EQ(image.pixel(39, 20), Rgb(192, 192, 192));
  // The played stretch in its colour only when asked.
  EXPECT_EQ(Draw(0.2f).pixel(20, 50), kNormal);
  // Column 20 (2 s) lies before the position at 4 s and takes the played colour; column 60 (6 s)
  // lies after it and does not.
  EXPECT_EQ(Draw(0.2f, {woCurrentPositionColor}).pixel(20, 50), Rgb(44, 62, 80));
  EXPECT_EQ(Draw(0.2f, {woCurrentPositionColor}).pixel(60, 50), kNormal);
}

TEST(WaveformLevels, PixelHeightsAndPeakValuesConvertBothWays) {
  const QRect rect(0, 0, 100, 100);
  EXPECT_EQ(PeakToPixelHeight(rect, 0), 50);
  // -999 dB stands for silence in both directions: no height here, and the value returned for the
  // middle row below.
  EXPECT_EQ(PeakToPixelHeight(rect, -999), 0);
  // Levels above 0 dB are limited to half the height of the rectangle.
  EXPECT_EQ(PeakToPixelHeight(rect, 12), 50);
  EXPECT_EQ(PeakToPixelHeight(rect, -6), 25);
  EXPECT_FLOAT_EQ(PixelToPeakValue(rect, 50, false), -999);
  EXPECT_FLOAT_EQ(PixelToPeakValue(rect, 0, false), 0);
  // The flag is true for rows in the lower half, where the level grows downwards.
  EXPECT_FLOAT_EQ(PixelToPeakValue(rect, 100, true), 0);
  // A row above the rectangle counts as its edge, so the result stays at 0 dB.
  EXPECT_FLOAT_EQ(PixelToPeakValue(rect, -20, false), 0);
  // Row 25 is half way from the middle to the edge: 20 * log10(0.5) = -6.02 dB.
  EXPECT_NEAR(PixelToPeakValue(rect, 25, false), -6.02, 0.01);
  EXPECT_NEAR(PixelToPeakValue(rect, 75, true), -6.02, 0.01);
}

TEST(WaveformTimeline, TheTickStepIsTheNextWholeUnitThatDividesTheNextLargerOne) {
  struct TCase {
    TTimeValue Wanted, Step;
  };
  // 13 s becomes 15 because 13 and 14 do not divide a minute, 0.003 s becomes 0.004 because 3 ms
  // do not divide a second, and 61 s becomes two whole minutes. A value that already fits, such as
  // 1 or 3600, is kept.
  for (const TCase& c : {TCase{9, 10}, TCase{7, 10}, TCase{1, 1}, TCase{13, 15}, TCase{0.07, 0.1},
                         TCase{0.003, 0.004}, TCase{61, 120}, TCase{420, 600}, TCase{3600, 3600},
                         TCase{4000, 7200}})
    EXPECT_DOUBLE_EQ(TWaveformTimelineBitmap::TickStep(c.Wanted), c.Step) << c.Wanted;
}

TEST(WaveformTimelineGui, ASixHundredPixelStripOfAMinuteIsLabelledEveryTenSeconds) {
  TWaveformSkin skin;
  TWaveformTimelineBitmap timeline;
  timeline.SetWidth(600);
  // The height follows from the skin's timeline font, so it has to be set before anything is
  // drawn.
  timeline.AdjustHeight(skin);
  const QFontMetrics metrics(ToQFont(skin.GetFont(wfTimeline)));
  EXPECT_EQ(timeline.Height(), metrics.height() + 4);
  const int labelWidth = metrics.horizontalAdvance("00:00:00.000");
  // The label width depends on the fonts of the machine. The two assertions stop the test when one
  // and a half labels do not span more than 5 and at most 10 seconds; a label of 60 pixels, for
  // example, gives 60 * 1.5 / 10 = 9.
  ASSERT_GT(labelWidth * 1.5 / 10, 5) << "label width " << labelWidth;
  ASSERT_LE(labelWidth * 1.5 / 10, 10) << "label width " << labelWidth;

  timeline.DrawTimeline(skin, 10, 0, 25, 0);
  const QImage& image = timeline.Image();
  const QRgb tick = Rgb(255, 255, 255);
  // Ten seconds at 10 pixels per second put a tick at each multiple of 100.
  for (int x = 0; x < 600; x += 100) {
    EXPECT_EQ(image.pixel(x, 0), tick) << x;
    EXPECT_EQ(image.pixel(x, 2), tick) << x;
  }
  // The neighbours 99 and 101 show that a tick is one pixel wide, and 50 and 150 that there is
  // none at five seconds.
  for (const int x : {50, 99, 101, 150}) EXPECT_EQ(image.pixel(x, 0), kBlack) << x;
  // The position line at 25 s.
  EXPECT_EQ(image.pixel(250, 1), Rgb(192, 192, 192));

  timeline.DrawEmpty(skin, false);
  EXPECT_EQ(timeline.Image().pixel(10, 1), kInactive);
}

TEST_F(TWaveformDrawingGui, TheSkinLoadsColoursFontsAndWidthsOverItsSections) {
  QDir().mkpath(Instance()->GetConfigFolder());
  const Ref<IConfiguration> config = Instance()->GetConfig();
  config->WriteColor("skin", "Waveform", "NormalColor", RGBToColor(1, 2, 3));
  // The same name in two sections with different colours shows which section wins.
  config->WriteColor("skin", "Player", "NormalColor", RGBToColor(4, 5, 6));
  config->WriteInteger("skin", "Waveform", "PositionLineWidth", 5);
  TFontSettings font{"DejaVu Sans", 11, 1, clWhite};
  config->WriteFont("skin", "Waveform", "TimelineFont", font);
  TWaveformSkin skin;
  skin.LoadSkin(*config, "skin", {"Waveform", "Player"}, "");
  // Sections are applied in the order of the list, so "Player" replaces the colour read from
  // "Waveform".
  EXPECT_EQ(skin.GetColor(wcNormal), RGBToColor(4, 5, 6));
  EXPECT_EQ(skin.GetColor(wcFocused), RGBToColor(46, 204, 113));
  // "Player" has no such entry, and the value from "Waveform" survives it.
  EXPECT_EQ(skin.GetDimension(wdPositionLineWidth), 5);
  // Entries found in neither section keep the defaults of the skin, as do the focused colour and
  // the cue position font.
  EXPECT_EQ(skin.GetDimension(wdEnvelopeLineWidth), 2);
  EXPECT_EQ(skin.GetFont(wfTimeline).Size, 11);
  EXPECT_EQ(skin.GetFont(wfCuePosition).Size, 8);
  EXPECT_EQ(skin.GetFont(wfCuePosition).Name, "Arial");
}
