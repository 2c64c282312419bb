/*
 * Tests the progress bar of a playlist item in two steps: the state computed from an item and its
 * audio source, and the pixels painted from them. The fixture provides a cueable song with a
 * cue-in at 10, an outro at 70, a ramp at 30 and an end at 100, and a source standing at position
 * 55. Both the state and the drawing tests rest on these numbers.
 */
#include "TPlaylistTest.h"

#include "GUI/ItemProgressBar.h"

#include "Playlist/TBaseAudioSource.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

// A source that plays at a position set by the test.
class TPositionedAudioSource : public TBaseAudioSource {
public:
  // Whether the source is cueable is fixed at construction; the drawing test uses a second,
  // non-cueable source on the same item to get the idle bar.
  TPositionedAudioSource(const Ref<IInstanceData>& iInstance, const Ref<IPlaylistItem>& iItem, bool iCueable)
      : TBaseAudioSource(iInstance, iItem, QString()), fCueable(iCueable) {}
  TAudioSourceCapabilities GetCapabilities() override {
    return fCueable ? TAudioSourceCapabilities{ascCueable} : TAudioSourceCapabilities{};
  }
  TTimeValue Position = 0;

protected:
  TTimeValue DoGetDuration() override { return 100; }
  TTimeValue DoGetPosition() override { return Position; }
  void DoSetPosition(TTimeValue iValue) override { Position = iValue; }

private:
  const bool fCueable;
};


class TItemProgressBarGui : public TPlaylistTest {
protected:
  void SetUp() override {
    TPlaylistTest::SetUp();
    fItem = Cueable("Song", 100, 10);
    fItem->SetCuePosition(ptOutro, 70);
    fItem->SetCuePosition(ptRamp1, 30);
    fSource = MakeRef<TPositionedAudioSource>(Instance(), fItem, true);
    fSource->Position = 55;
  }
  // The source goes before the item it was built on, and both go before the base fixture takes its
  // own state down.
  void TearDown() override {
    fSource = {};
    fItem = {};
    TPlaylistTest::TearDown();
  }

  Ref<IPlaylistItem> fItem;
  Ref<TPositionedAudioSource> fSource;
};

TEST_F(TItemProgressBarGui, TheBarShowsTheSourcePositionAgainstTheItemsMarkers) {
  const TProgressBarState state = GetItemProgressBarState(fItem, fSource);
  EXPECT_TRUE(state.Active);
  EXPECT_DOUBLE_EQ(state.Position, 55);
  EXPECT_DOUBLE_EQ(state.CueIn, 10);
  EXPECT_DOUBLE_EQ(state.End, 100);
  EXPECT_DOUBLE_EQ(state.Outro, 70);
  // Only the first ramp was set; the markers left unset read as 0.
  EXPECT_EQ(state.Ramps, (std::array<TTimeValue, 3>{30, 0, 0}));

  // The display end follows the instance's options.
  Instance()->SetOptions({goFadeOutEffectiveEnd});
  fItem->SetCuePosition(ptFadeOut, 80);
  // With this option the fade-out marker at 80 takes the place of the item's end at 100.
  EXPECT_DOUBLE_EQ(GetItemProgressBarState(fItem, fSource).End, 80);
  Instance()->SetOptions({});
}

TEST_F(TItemProgressBarGui, TheElapsedAndOutroPartsAreMeasuredFromTheCueIn) {
  // Each part has its own red value, so a single channel tells which part a pixel belongs to.
  TProgressBarColors colors;
  colors.Border = RGBToColor(20, 0, 0);
  colors.Elapsed = RGBToColor(40, 0, 0);
  colors.Remain = RGBToColor(50, 0, 0);
  colors.Outro = RGBToColor(60, 0, 0);
  colors.Idle = RGBToColor(10, 0, 0);
  colors.IdleBorder = RGBToColor(30, 0, 0);
  const auto draw = [&](const Ref<IPlaylistItem>& iItem, const Ref<IAudioSource>& iSource) {
    // 102 columns are a border column on either side and 100 inner ones, so inner column numbers
    // match percentages of the played range.
    QImage image(102, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    DrawItemProgressBar(iItem, iSource, true, {}, colors, QRect(0, 0, 102, 10), painter);
    return image;
  };
  // 45 of 90 seconds elapsed: inner columns 1 to 50; the outro from 60 of 90 seconds (column 67).
  const QImage image = draw(fItem, fSource);
  std::vector<int> reds;
  // The columns lie on both sides of each boundary: 50 is the last elapsed one, 51 the first
  // remaining. The outro starts at 60 / 90 × 100 = 66.7, which leaves 66 as remaining and makes 67
  // the first outro column.
  for (const int column : {1, 50, 51, 66, 67, 100}) reds.push_back(qRed(image.pixel(column, 5)));
  EXPECT_EQ(reds, (std::vector<int>{40, 40, 50, 50, 60, 60}));

  // Without a cueable item or source only the idle rectangle.
  const Ref<TPositionedAudioSource> streaming = MakeRef<TPositionedAudioSource>(Instance(), fItem, false);
  // Three ways to an idle bar: a source that cannot be cued, an item that cannot be cued, and no
  // source at all.
  for (const QImage& idle : {draw(fItem, streaming), draw(Dummy("Note"), fSource), draw(fItem, nullptr)}) {
    EXPECT_EQ(qRed(idle.pixel(50, 5)), 10);
    EXPECT_EQ(qRed(idle.pixel(0, 5)), 30);
  }
}
