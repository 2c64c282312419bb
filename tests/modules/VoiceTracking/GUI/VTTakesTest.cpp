/*
 * Checks how a recording is turned into playlist items, without a window or sound: captured fader
 * envelopes are thinned, items A and B and the fired carts get new markers or points, and the
 * voice goes between A and B, alone or in a container. The builders take tick counts in
 * milliseconds and give cue positions in seconds. The copies made for A and B must leave their
 * sources unchanged, so those tests look at both. The last test feeds samples to the strip that
 * shows the level peaks of a running recording.
 */
#include "GUI/Editors/TVTRecordStrip.h"
#include "GUI/Editors/VTTakes.h"

#include "Playlist/IMultiPlaylist.h"
#include "Playlist/IMultiTrackContainerPlaylistItem.h"
#include "Playlist/TCueablePlaylistItem.h"
#include "Playlist/TFilePlaylistItem.h"
#include "Playlist/TEnvelope.h"
#include "Classes/Instance/TInstanceTest.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

// The envelopes and items are built on fInstance, so SetUp has to create it first; it is given no
// modules.
class VTTakes : public TInstanceTest {
protected:
  void SetUp() override {
    TInstanceTest::SetUp();
    CreateInstance({})->Initialize();
  }
  // Every point gets kVTEndTag; the test of item B makes its own envelope with kVTBeginTag.
  Ref<IEnvelope> Envelope(std::initializer_list<std::pair<double, float>> iPoints) {
    const auto envelope = MakeRef<TEnvelope>(Ref<IInstanceData>(fInstance));
    for (const auto& [position, value] : iPoints) envelope->AddPoint(position, value, kVTEndTag);
    return envelope;
  }
  static QString Points(IEnvelope& iEnvelope) {
    QStringList points;
    for (int i = 0; i < iEnvelope.GetCount(); ++i)
      points << QStringLiteral("%1:%2").arg(iEnvelope.GetItem(i)->GetPosition()).arg(iEnvelope.GetItem(i)->GetValue());
    return points.join(' ');
  }
  // A marker that is not given here reads as 0, which the tests below use for "not set".
  Ref<IPlaylistItem> Item(double iDuration, std::initializer_list<std::pair<TCuePositionType, double>> iMarkers = {}) {
    const auto item = MakeRef<TCueablePlaylistItem>(Ref<IInstanceData>(fInstance));
    item->SetDuration(iDuration);
    for (const auto& [type, position] : iMarkers) item->SetCuePosition(type, position);
    return item;
  }
};

TEST_F(VTTakes, TheCleanUpKeepsOnlyPointsThatChangeTheLevel) {
  struct TCase {
    const char* Name;
    std::initializer_list<std::pair<double, float>> Points;
    QString Kept;
  };
  // A point goes if both neighbours have its level, with a missing neighbour counting as 0 dB. In
  // the third row 1:0 has nothing before it and 0 after it and goes, while 1.1:0 stands before -6
  // and stays. In the fourth row 20:-10 stays because the missing point after it counts as 0.
  const TCase cases[] = {
      {"a run of one level keeps its ends", {{1, -10}, {1.1, -10}, {1.2, -10}, {1.3, -10}}, "1:-10 1.3:-10"},
      {"a lone 0 dB point between missing neighbours", {{2, 0}}, ""},
      {"0 dB at the edges goes, a change stays", {{1, 0}, {1.1, 0}, {1.2, -6}, {1.3, 0}}, "1.1:0 1.2:-6 1.3:0"},
      {"the fader at -10 dB from the start", {{5, 0}, {5.01, -10}, {5.1, -10}, {5.2, -10}, {20, -10}},
       "5:0 5.01:-10 20:-10"},
      {"no points", {}, ""},
  };
  for (const TCase& testCase : cases) {
    const Ref<IEnvelope> envelope = Envelope(testCase.Points);
    CleanVTEnvelope(*envelope);
    EXPECT_EQ(Points(*envelope), testCase.Kept) << testCase.Name;
  }
}

TEST_F(VTTakes, ItemAEndsWhereTheVoiceBegan) {
  struct TCase {
    const char* Name;
    // In order: A's position in seconds when the recording began (-1 without a player), the tick
    // of that moment, the ticks of A's fade and of A's stop (-1 if none), and the tick of B's
    // start (0 if none).
    TVTRecordingTimes Times;
    bool KeepFadeOut;
    // The expected markers, 0 for none. A fade at tick 4000 comes 3 s after 1000 and falls on 12.5
    // + 3 = 15.5; a stop at 3250 falls on 12.5 + 2.25 = 14.75. A start at 0.0004 is raised to
    // 0.001, since 0 would read as no marker.
    double StartNext, FadeOut, CueOut;
  };
  // The recording began at tick 1000.
  const TCase cases[] = {
      {"played through", {12.5, 1000, -1, -1, 0}, false, 12.5, 0, 0},
      {"keeps its own fade with auto fade-out", {12.5, 1000, -1, -1, 0}, true, 12.5, 18, 0},
      {"started within 1 ms of its start", {0.0004, 1000, -1, -1, 0}, false, 0.001, 0, 0},
      {"faded 3 s into the voice", {12.5, 1000, 4000, -1, 0}, false, 12.5, 15.5, 0},
      {"stopped 2.25 s into the voice", {12.5, 1000, -1, 3250, 0}, false, 12.5, 0, 14.75},
      {"no player A: the copy alone", {-1, 1000, -1, -1, 0}, false, 19, 18, 0},
  };
  for (const TCase& c : cases) {
    // The source's own markers show which ones are replaced: with a player they go, except Fade
    // Out where KeepFadeOut asks for it; without one the copy keeps all three.
    const Ref<IPlaylistItem> source = Item(20, {{ptStartNext, 19}, {ptFadeOut, 18}, {ptFadeEnd, 19.5}});
    const Ref<IPlaylistItem> item = BuildVTItemA(source, Envelope({}), c.Times, c.KeepFadeOut);
    EXPECT_NE(item.Get(), source.Get()) << c.Name;
    EXPECT_DOUBLE_EQ(item->GetCuePosition(ptStartNext), c.StartNext) << c.Name;
    EXPECT_DOUBLE_EQ(item->GetCuePosition(ptFadeOut), c.FadeOut) << c.Name;
    EXPECT_DOUBLE_EQ(item->GetCuePosition(ptCueOut), c.CueOut) << c.Name;
    EXPECT_DOUBLE_EQ(item->GetCuePosition(ptFadeEnd), c.Times.RecordStartPos < 0 ? 19.5 : 0) << c.Name;
    EXPECT_DOUBLE_EQ(source->GetCuePosition(ptStartNext), 19) << c.Name;
  }
}

TEST_F(VTTakes, ACartEndsInTheTakeAsItEndedInTheRecording) {
  struct TCase {
    const char* Name;
    // Ticks of the cart's start and end; a Stop of 0 means that it still ran when the recording
    // ended.
    std::int64_t Start, Stop;
    bool FadeOut;
    // 5000 ms of play put the Cue Out, or the Fade Out of a faded cart, at 5 and clear the other
    // two. At 29.95 of 30 s the end is so near that the cart's own Fade Out and Cue Out stay and
    // only Start Next goes.
    double StartNext, FadeOutPos, CueOut;
  };
  // A cart of 30 s audible duration with its own markers.
  const TCase cases[] = {
      {"stopped after 5 s", 1000, 6000, false, 0, 0, 5},
      {"faded after 5 s", 1000, 6000, true, 0, 5, 0},
      {"faded 0.05 s before its end", 1000, 30950, true, 0, 28, 29},
      {"still running", 1000, 0, false, 25, 28, 29},
  };
  for (const TCase& c : cases) {
    const Ref<IPlaylistItem> cart = Item(30, {{ptStartNext, 25}, {ptFadeOut, 28}, {ptCueOut, 29}, {ptFadeEnd, 30}});
    const Ref<IPlaylistItem> item = BuildVTCartItem({nullptr, cart, c.Start, c.Stop, c.FadeOut});
    EXPECT_DOUBLE_EQ(item->GetCuePosition(ptStartNext), c.StartNext) << c.Name;
    EXPECT_DOUBLE_EQ(item->GetCuePosition(ptFadeOut), c.FadeOutPos) << c.Name;
    EXPECT_DOUBLE_EQ(item->GetCuePosition(ptCueOut), c.CueOut) << c.Name;
  }
}

TEST_F(VTTakes, ItemBKeepsItsCuePointsAndTakesTheCapturedEnvelope) {
  const Ref<IPlaylistItem> source = Item(20, {{ptCueIn, 1}});
  // A point of the source's own shows that the captured ones are added and do not replace it: 1 +
  // 2 gives 3, while the source still has 1.
  source->GetVolumeEnvelope()->AddPoint(10, -3, QStringLiteral("OWN"));
  const auto captured = MakeRef<TEnvelope>(Ref<IInstanceData>(fInstance));
  captured->AddPoint(0, -8, kVTBeginTag);
  captured->AddPoint(4, 0, kVTBeginTag);
  const Ref<IPlaylistItem> item = BuildVTItemB(source, captured);
  EXPECT_DOUBLE_EQ(item->GetCuePosition(ptCueIn), 1);
  EXPECT_EQ(item->GetVolumeEnvelope()->GetCount(), 3);
  EXPECT_EQ(source->GetVolumeEnvelope()->GetCount(), 1);
}

// The voice alone without carts; with carts a container of the voice at 0 and each cart where it was
// started (its Cue In there); B's start during the recording is the Start Next of what goes between.
TEST_F(VTTakes, CartsFiredDuringTheRecordingGoIntoAContainerWithTheVoice) {
  const Ref<IFilePlaylistItem> voice = MakeRef<TFilePlaylistItem>(Ref<IInstanceData>(fInstance));
  voice->SetTitle("Voice Track");
  voice->SetDuration(8);
  // The recording began at tick 1000 and B at 7000, so the Start Next expected below is 6 s.
  const TVTRecordingTimes times{12.5, 1000, -1, -1, 7000};
  const Ref<IPlaylistItem> alone = BuildVTInsertItem(Ref<IInstanceData>(fInstance), voice, {}, times);
  EXPECT_EQ(alone.Get(), static_cast<IPlaylistItem*>(voice.Get()));
  EXPECT_DOUBLE_EQ(alone->GetCuePosition(ptStartNext), 6);
  const std::vector<TVTCartInfo> carts{{nullptr, Item(30, {{ptCueIn, 0.5}}), 3000, 8000, false},
                                       {nullptr, Item(10), 4500, 0, false}};
  const Ref<IPlaylistItem> container = BuildVTInsertItem(Ref<IInstanceData>(fInstance), voice, carts, times);
  const auto multi = Supports<IMultiTrackContainerPlaylistItem>(container);
  ASSERT_TRUE(multi);
  EXPECT_EQ(container->GetTitle(), "Voice Track");
  EXPECT_DOUBLE_EQ(container->GetCuePosition(ptStartNext), 6);
  const Ref<IMultiPlaylist> tracks = multi->GetPlaylist();
  ASSERT_EQ(tracks->GetCount(), 3);
  EXPECT_EQ(tracks->GetItem(0), Ref<IPlaylistItem>(voice));
  // The first cart started 2 s in, and its Cue In of 0.5 is taken off so that the cue falls on
  // that moment: 1.5. The second has no Cue In and started 3.5 s in.
  const double offsets[] = {0, 1.5, 3.5};
  for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(tracks->GetMultiMetadata(i)->GetOffset(), offsets[i]) << i;
  EXPECT_DOUBLE_EQ(tracks->GetItem(1)->GetCuePosition(ptCueOut), 5);
}

// The live strip: one peak per column of samples per column (rate × channels × 10 s ÷ width), the
// newest columns kept when they outgrow the strip, 16-bit samples scaled to full scale.
TEST(VTRecordStrip, ColumnsHoldThePeaksOfTheNewestSamples) {
  struct TCase {
    const char* Name;
    int Width;
    TSampleFormat Format;
    std::vector<float> Samples;
    // Of the 7 samples in the first row five fill a column, and the other two do not show yet. A
    // column takes its highest sample, not the largest swing, so 0.5 stands and -0.9 does not
    // count. The 30 samples of the second row make 6 columns, of which 4 fit.
    std::vector<float> Columns;
  };
  // Width 4 of a device of 2 samples a second, mono: 5 samples per column.
  const TCase cases[] = {
      {"a column and a half", 4, sfFloat, {0.1f, 0.5f, -0.9f, 0.2f, 0.3f, 0.4f, 0.1f}, {0.5f}},
      {"more columns than the strip", 4, sfFloat, std::vector<float>(30, 0.25f), {0.25f, 0.25f, 0.25f, 0.25f}},
      {"16-bit", 4, sf16bit, {0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0}, {0.5f, 0.25f}},
      {"no width", 0, sfFloat, {1, 1, 1, 1, 1}, {}},
  };
  for (const TCase& c : cases) {
    TVTRecordStrip strip;
    strip.Reset(c.Width, 2, 1, c.Format);
    if (c.Format == sfFloat) {
      // Feed takes its length in bytes, not in samples.
      strip.Feed(c.Samples.data(), int(c.Samples.size() * sizeof(float)));
    } else {
      std::vector<std::int16_t> samples;
      // 0.5 becomes 16384 and comes back as exactly 0.5, so the columns can be compared for
      // equality. A sample of 1.0 would not fit into 16 bits, so the 16-bit row has to stay below
      // it.
      for (const float sample : c.Samples) samples.push_back(std::int16_t(sample * 32768));
      strip.Feed(samples.data(), int(samples.size() * sizeof(std::int16_t)));
    }
    EXPECT_EQ(strip.Columns(), c.Columns) << c.Name;
  }
  // A full strip moves left for new columns.
  TVTRecordStrip strip;
  // 2 samples a second over 10 s on 2 columns make 10 samples a column: the first 20 fill both
  // with 0.1, and the next 10 push the older column out.
  strip.Reset(2, 2, 1, sfFloat);
  const std::vector<float> first(20, 0.1f), second(10, 0.3f);
  strip.Feed(first.data(), int(first.size() * sizeof(float)));
  strip.Feed(second.data(), int(second.size() * sizeof(float)));
  EXPECT_EQ(strip.Columns(), (std::vector<float>{0.1f, 0.3f}));
}
