#include "modules/Audio/GUI/TPeakmeter.h"

#include "Playlist/IAudioSource.h"
#include "Classes/Base/Levels.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/TInstanceTest.h"
#include "Classes/Objects/TUpdateObject.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <cmath>

// Levels the test sets, one per channel.
class TSetLevelInfo : public TUpdateObject, public virtual ILevelInfo {
public:
  using TUpdateObject::TUpdateObject;
  void GetLevels(TLevelArray& oLevels) override { oLevels = Levels; }
  TLevelArray Levels;
};

namespace {

// The skin's fixed layout: margins of 2 pixels, bars 2 pixels apart, a clip lamp of 4 pixels 2
// pixels beyond the segments, a segment every 2 pixels.
constexpr int kMeterMargin = 2;
constexpr int kMeterPadding = 2;
constexpr int kMeterLamp = 4;
constexpr int kMeterLampPadding = 2;
constexpr int kMeterStep = 2;
// Meters of 104 pixels along their bars: 94 pixels of segments, 47 segments.
constexpr int kMeterLength = 104;
constexpr int kMeterSegments = (kMeterLength - 2 * kMeterMargin - kMeterLamp - kMeterLampPadding) / kMeterStep;

// A letter per colour of the skin: G(reen), Y(ellow), R(ed), - (grey), . (black), ? (anything else).
char MeterLetter(QRgb iPixel) {
  switch (iPixel & 0xFFFFFF) {
    case 0x00FF00: return 'G';
    case 0xFFFF00: return 'Y';
    case 0xFF0000: return 'R';
    case 0x808080: return '-';
    case 0x000000: return '.';
    default: return '?';
  }
}

// The segments lit below the level on the fader scale (segment i stands for position i / count).
int LitBelow(float iDecibel) {
  return int(std::floor(DecibelToFaderPosition(0, iDecibel) * kMeterSegments + 1e-9));
}

// Counts the paint events a widget gets.
class TPaintCounter : public QObject {
public:
  int Paints = 0;
  bool eventFilter(QObject*, QEvent* iEvent) override {
    if (iEvent->type() == QEvent::Paint) ++Paints;
    return false;
  }
};

QString Repeat(char iLetter, int iCount) {
  return QString(std::max(iCount, 0), QLatin1Char(iLetter));
}

}  // namespace

class TPeakmeterGui : public TInstanceTest {
protected:
  void SetUp() override {
    TInstanceTest::SetUp();
    CreateInstance();
    fSource = MakeRef<TSetLevelInfo>(Ref<IInstanceData>(fInstance));
  }
  void TearDown() override {
    fMeter.reset();
    fSource = {};
    TInstanceTest::TearDown();
  }
  TPeakmeter& Meter(TPeakmeterOrientation iOrientation, int iThickness) {
    fMeter = std::make_unique<TPeakmeter>(nullptr, fInstance);
    fMeter->SetOrientation(iOrientation);
    if (iOrientation == poHorizontal)
      fMeter->resize(kMeterLength, iThickness);
    else
      fMeter->resize(iThickness, kMeterLength);
    fMeter->SetLevelInfo(fSource);
    return *fMeter;
  }
  void Poll(const TLevelArray& iLevels, int iTimes = 1) {
    fSource->Levels = iLevels;
    for (int i = 0; i < iTimes; ++i) fMeter->Poll();
  }
  // The segments of a bar from its bottom (left) to its top (right), then "|" and its lamp.
  QString Bar(int iBar, int iBars) {
    const QImage image = fMeter->grab().toImage();
    const bool horizontal = fMeter->Orientation() == poHorizontal;
    const int across = (horizontal ? image.height() : image.width()) - 2 * kMeterMargin;
    const int thickness = (across - kMeterPadding * (iBars - 1)) / iBars;
    const int middle = kMeterMargin + iBar * (thickness + kMeterPadding) + thickness / 2;
    const auto pixel = [&](int iAlong) {
      return MeterLetter(horizontal ? image.pixel(kMeterMargin + iAlong, middle) : image.pixel(middle, kMeterLength - 1 - kMeterMargin - iAlong));
    };
    QString result;
    for (int segment = 0; segment < kMeterSegments; ++segment) {
      result += QLatin1Char(pixel(segment * kMeterStep));
      // Between two segments the background shows.
      if (pixel(segment * kMeterStep + 1) != '.') return result + " gap " + pixel(segment * kMeterStep + 1);
    }
    return result + '|' + pixel(kMeterLength - 2 * kMeterMargin - 1);
  }

  Ref<TSetLevelInfo> fSource;
  std::unique_ptr<TPeakmeter> fMeter;
};

// The colour zones on the default settings (headroom from -6 dB, overload from 0 dB) and on stored
// ones, in both orientations.
TEST_F(TPeakmeterGui, SegmentsAreLitUpToTheLevelInTheZonesColours) {
  const int headroom = LitBelow(-6) + 1;  // the first segment at or above -6 dB
  struct TCase {
    const char* Name;
    QByteArray Settings;
    TPeakmeterOrientation Orientation;
    float Level;
    QString Expected;
  };
  const float minus1 = DecibelToLinear(-1);
  const TCase cases[] = {
      {"half of full scale, below the headroom", "", poHorizontal, 0.5f,
       Repeat('G', LitBelow(LinearToDecibel(0.5f))) + Repeat('-', kMeterSegments - LitBelow(LinearToDecibel(0.5f))) + "|-"},
      {"-1 dB, into the headroom", "", poVertical, minus1,
       Repeat('G', headroom - 1) + Repeat('Y', LitBelow(-1) - headroom + 1) + Repeat('-', kMeterSegments - LitBelow(-1)) + "|-"},
      {"silence", "", poHorizontal, 0.0f, Repeat('-', kMeterSegments) + "|-"},
      {"headroom from -20 dB", "[Peakmeter]\r\nHeadroom=-20\r\n", poHorizontal, 0.5f,
       Repeat('G', LitBelow(-20)) + Repeat('Y', LitBelow(LinearToDecibel(0.5f)) - LitBelow(-20)) +
           Repeat('-', kMeterSegments - LitBelow(LinearToDecibel(0.5f))) + "|-"},
      {"overload from -1 dB", "[Peakmeter]\r\nOverload=-1\r\n", poVertical, 1.0f,
       Repeat('G', headroom - 1) + Repeat('Y', LitBelow(-1) - headroom + 1) + Repeat('R', kMeterSegments - LitBelow(-1)) + "|-"},
  };
  for (const TCase& testCase : cases) {
    WriteTempFile("config/Trevalon.ini", testCase.Settings);
    CreateInstance();
    Meter(testCase.Orientation, 14);
    Poll({testCase.Level, testCase.Level});
    EXPECT_EQ(Bar(0, 2), testCase.Expected) << testCase.Name;
    EXPECT_EQ(Bar(1, 2), testCase.Expected) << testCase.Name;
  }
}

TEST_F(TPeakmeterGui, AboveFullScaleTheClipLampIsLitForOneSecondOfTheClock) {
  Meter(poHorizontal, 14);
  Poll({2.0f, 0.9f});
  const QString full = Repeat('G', LitBelow(-6)) + Repeat('Y', kMeterSegments - 1 - LitBelow(-6)) + 'R';
  EXPECT_EQ(Bar(0, 2), full + "|R");
  EXPECT_TRUE(Bar(1, 2).endsWith("|-"));
  fClock.Advance(1000);
  EXPECT_TRUE(Bar(0, 2).endsWith("|R"));
  fClock.Advance(1);
  EXPECT_TRUE(Bar(0, 2).endsWith("|-"));
  // Without the indicator there is no lamp: the segments take its room too.
  Poll({2.0f, 2.0f});
  fMeter->SetOptions({pmoVisible});
  const QImage image = fMeter->grab().toImage();
  EXPECT_EQ(MeterLetter(image.pixel(kMeterLength - kMeterMargin - 2, 3)), 'R');
  EXPECT_EQ(MeterLetter(image.pixel(kMeterLength - kMeterMargin - 1, 3)), '.');
}

TEST_F(TPeakmeterGui, AHeldLevelFallsTwoThirdsOfADecibelPerPollToTheBottom) {
  Meter(poVertical, 32);
  Poll({1.0f, 1.0f});
  const QString held = Bar(0, 2);
  EXPECT_TRUE(held.startsWith(Repeat('G', LitBelow(-6)) + Repeat('Y', kMeterSegments - LitBelow(-6) - 1) + 'R')) << held.toStdString();
  struct TCase {
    int Polls;  // in all, with silence after the held 0 dB
    float Decibel;
  };
  int polls = 0;
  for (const TCase& testCase : {TCase{1, -2.0f / 3}, TCase{3, -2}, TCase{30, -20}, TCase{75, -50}, TCase{1500, -999}}) {
    Poll({0.0f, 0.0f}, testCase.Polls - polls);
    polls = testCase.Polls;
    const int lit = testCase.Decibel <= -999 ? 0 : LitBelow(testCase.Decibel + 0.001f);
    const QString bar = Bar(1, 2);
    EXPECT_EQ(bar.left(bar.indexOf('|')).count('-'), kMeterSegments - lit) << testCase.Polls << " polls: " << bar.toStdString();
  }
  // A louder level is taken at once.
  Poll({0.5f, 0.5f});
  EXPECT_EQ(Bar(1, 2).count('G'), LitBelow(LinearToDecibel(0.5f)));
}

TEST_F(TPeakmeterGui, MoreChannelsAddBarsThatStartEmpty) {
  Meter(poVertical, 2 * kMeterMargin + 6 * 3 + 5 * kMeterPadding);
  Poll({1.0f, 1.0f});
  fSource->Levels = {1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  fMeter->Poll();
  const QString full = Repeat('G', LitBelow(-6)) + Repeat('Y', kMeterSegments - LitBelow(-6) - 1) + "R|-";
  EXPECT_EQ(Bar(0, 6), full);
  EXPECT_EQ(Bar(1, 6), full);
  for (int bar = 2; bar < 6; ++bar) EXPECT_EQ(Bar(bar, 6), Repeat('-', kMeterSegments) + "|-") << bar;
}

TEST_F(TPeakmeterGui, AMutedMeterShowsNothingLitAndOneWithoutSourceTheEmptyBackground) {
  Meter(poHorizontal, 14);
  Poll({2.0f, 0.5f});
  fMeter->SetMuted(true);
  EXPECT_EQ(Bar(0, 2), Repeat('-', kMeterSegments) + "|-");
  EXPECT_EQ(Bar(1, 2), Repeat('-', kMeterSegments) + "|-");
  fMeter->SetMuted(false);
  EXPECT_TRUE(Bar(0, 2).endsWith("R|R"));

  fMeter->SetLevelInfo(nullptr);
  fMeter->Poll();
  const QImage image = fMeter->grab().toImage();
  QString letters;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) letters += QLatin1Char(MeterLetter(image.pixel(x, y)));
  EXPECT_EQ(letters, Repeat('-', image.width() * image.height()));
}

// Twenty meters poll twenty times a second on a studio screen: only a change is painted.
TEST_F(TPeakmeterGui, OnlyAChangedBarOrLampIsRepainted) {
  Meter(poHorizontal, 14).show();
  TPaintCounter counter;
  fMeter->installEventFilter(&counter);
  const auto paintsAfter = [&](const TLevelArray& iLevels, int iPolls) {
    QApplication::processEvents();
    counter.Paints = 0;
    Poll(iLevels, iPolls);
    QApplication::processEvents();
    return counter.Paints;
  };
  EXPECT_GT(paintsAfter({0.5f, 0.5f}, 1), 0) << "the first levels";
  EXPECT_EQ(paintsAfter({0.5f, 0.5f}, 5), 0) << "a steady level";
  EXPECT_GT(paintsAfter({0.5f, 0.25f}, 1), 0) << "one channel falls";
  EXPECT_GT(paintsAfter({2.0f, 0.25f}, 1), 0) << "a clip";
  // The held level falls back to the steady one within 20 polls; the lamp stays lit meanwhile.
  paintsAfter({0.5f, 0.25f}, 20);
  EXPECT_EQ(paintsAfter({0.5f, 0.25f}, 1), 0) << "steady with the lamp lit";
  fClock.Advance(TPeakmeter::kClipTimeout + 1);
  EXPECT_GT(paintsAfter({0.5f, 0.25f}, 1), 0) << "the lamp goes out";
  EXPECT_TRUE(Bar(0, 2).endsWith("|-"));
  EXPECT_EQ(paintsAfter({0.5f, 0.25f}, 3), 0) << "steady again";
  EXPECT_GT(paintsAfter({0.5f, 0.25f, 0.0f}, 1), 0) << "a channel more";
  paintsAfter({0.0f, 0.0f, 0.0f}, 1500);  // every held level falls to the bottom
  EXPECT_EQ(paintsAfter({0.0f, 0.0f, 0.0f}, 3), 0) << "silence";
}
