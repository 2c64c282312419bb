/*
 * Drives TMixer with small hand-made signals and compares the rendered samples with values worked
 * out by hand. A test wraps a signal in a TBufferSource, adds it as an input, sets up matrices,
 * envelopes, slides, syncs or triggered starts, and then pulls frames through Render or Read on
 * the same thread. Many tests repeat this with several block sizes, because what happens on a
 * given frame must not depend on where a block ends. Inputs are named by their source object, so a
 * test keeps the source pointer to address the input later.
 */
#include "TBufferSource.h"
#include "platform/audio/mixer/TMixer.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <memory>
#include <numeric>
#include <ostream>
#include <string>

namespace {

// Frames 1, 2, 3, ... on channel 0, plus 100 per channel index on the others.
std::vector<float> RampSignal(int iFrames, int iChannels) {
  // Frame and channel can both be read off a sample: 102 is frame 1 of channel 1. A shifted frame
  // or a swapped channel therefore shows as a wrong number.
  std::vector<float> frames(std::size_t(iFrames) * iChannels);
  for (int f = 0; f < iFrames; ++f)
    for (int c = 0; c < iChannels; ++c) frames[std::size_t(f) * iChannels + c] = float(f + 1 + 100 * c);
  return frames;
}

std::vector<float> ConstantSignal(int iFrames, int iChannels, float iValue) {
  return std::vector<float>(std::size_t(iFrames) * iChannels, iValue);
}

// iLeft on the left and iRight on the right of every frame.
std::vector<float> StereoSignal(int iFrames, float iLeft, float iRight) {
  std::vector<float> frames;
  for (int f = 0; f < iFrames; ++f) frames.insert(frames.end(), {iLeft, iRight});
  return frames;
}

// Renders iFrames from the mixer in blocks of iBlock.
std::vector<float> Render(TMixer& ioMixer, int iFrames, int iBlock) {
  // The fill of -1 is a value the signals here do not produce, so frames the mixer reports as
  // rendered but leaves unwritten stand out in a comparison.
  std::vector<float> out(std::size_t(iFrames) * ioMixer.Channels(), -1.0f);
  int done = 0;
  while (done < iFrames) {
    // The last request is cut to what is left: 600 frames in blocks of 7 end with a block of 5.
    const int got = ioMixer.Read(out.data() + std::size_t(done) * ioMixer.Channels(), std::min(iBlock, iFrames - done));
    // An ended or stalled mixer returns 0 frames, and without this exit the loop would not finish.
    // The result is then shorter than asked for, so comparing it also checks where the mixer
    // stopped.
    if (got == 0) break;
    done += got;
  }
  out.resize(std::size_t(done) * ioMixer.Channels());
  return out;
}

// One input of a table case. The defaults describe a mono source that plays from mixer frame 0 to
// its own end with no matrix, envelope or slide, so a case names only what differs. Start and
// Length are counted in frames.
struct TInputCase {
  std::vector<float> Signal{};
  int Channels = 1;
  std::uint32_t Flags = 0;
  std::int64_t Start = 0;
  std::int64_t Length = -1;
  TMixMatrix Matrix{};
  std::vector<TVolumeEnvelope::TNode> Envelope{};
  std::int64_t EnvelopeStart = 0;
  float SlideTo = 1.0f;
  std::int64_t SlideFrames = -1;  // -1: no slide
};

// Expected holds interleaved samples of OutChannels each. It is shorter than Frames * OutChannels
// where the mixer is to end early.
struct TMixCase {
  const char* Name;
  int OutChannels;
  std::uint32_t MixerFlags;
  std::vector<TInputCase> Inputs;
  int Frames;
  std::vector<float> Expected;
};

// GoogleTest finds this overload by argument lookup and prints the case's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const TMixCase& iCase, std::ostream* oStream) {
  *oStream << iCase.Name;
}

// The description as a test name: "stereo ramp, silence after its end" is StereoRampSilenceAfterItsEnd.
std::string MixCaseTestName(const ::testing::TestParamInfo<TMixCase>& iInfo) {
  // GoogleTest accepts only letters, digits and underscores in these names and needs them to be
  // unique within the suite.
  std::string name;
  bool wordStart = true;
  for (const char* c = iInfo.param.Name; *c; ++c) {
    if (!std::isalnum(static_cast<unsigned char>(*c))) {
      // Only a space starts a new word; other punctuation is just dropped. "left-only stereo"
      // becomes LeftonlyStereo, and "5.1 centre" becomes 51Centre.
      wordStart = wordStart || *c == ' ';
      continue;
    }
    name += wordStart ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
    wordStart = false;
  }
  return name;
}

class MixerTable : public ::testing::TestWithParam<TMixCase> {};

TEST_P(MixerTable, RendersTheExpectedBufferInAnyBlockSize) {
  const TMixCase& c = GetParam();
  // Blocks of 1 put a boundary at each frame, 3 and 7 let starts, nodes and slide ends fall inside
  // a block, and 4096 covers a whole case in one read. Mixer and sources are made anew each time,
  // since rendering moves their positions.
  for (int block : {1, 3, 7, 4096}) {
    TMixer mixer(48000, c.OutChannels, c.MixerFlags);
    for (const TInputCase& in : c.Inputs) {
      auto source = std::make_shared<TBufferSource>(in.Signal, in.Channels);
      ASSERT_TRUE(mixer.AddInput(source, in.Flags, in.Start, in.Length));
      if (!in.Matrix.empty()) {
        ASSERT_TRUE(mixer.SetMatrix(*source, in.Matrix));
      }
      if (!in.Envelope.empty()) {
        ASSERT_TRUE(mixer.SetEnvelope(*source, TVolumeEnvelope(in.Envelope)));
        ASSERT_TRUE(mixer.SetEnvelopePosition(*source, in.EnvelopeStart));
      }
      if (in.SlideFrames >= 0) {
        ASSERT_TRUE(mixer.SlideVolume(*source, in.SlideTo, in.SlideFrames));
      }
    }
    EXPECT_EQ(Render(mixer, c.Frames, block), c.Expected) << c.Name << ", blocks of " << block;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Signals, MixerTable,
    ::testing::Values(
        TMixCase{"stereo ramp, silence after its end", 2, mxfNonStop,
                 {{.Signal = RampSignal(3, 2), .Channels = 2}}, 5, {1, 101, 2, 102, 3, 103, 0, 0, 0, 0}},
        TMixCase{"delay and length, mono upmixed", 2, mxfNonStop,
                 {{.Signal = RampSignal(6, 1), .Flags = mifDownmix, .Start = 2, .Length = 3}}, 7,
                 {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 0, 0, 0, 0}},
        TMixCase{"matrix swaps and halves the channels", 2, mxfNonStop,
                 {{.Signal = RampSignal(2, 2), .Channels = 2, .Flags = mifMatrix, .Matrix = {0, 0.5f, 0.5f, 0}}}, 2,
                 {50.5f, 0.5f, 51, 1}},
        TMixCase{"stereo downmixed to mono", 1, mxfNonStop,
                 {{.Signal = RampSignal(2, 2), .Channels = 2, .Flags = mifDownmix}}, 2, {51, 52}},
        TMixCase{"impulse of a 5.1 centre into stereo", 2, mxfNonStop,
                 {{.Signal = {0, 0, 1, 0, 0, 0}, .Channels = 6, .Flags = mifDownmix}}, 2,
                 {static_cast<float>(std::sqrt(2.0) - 1.0), static_cast<float>(std::sqrt(2.0) - 1.0), 0, 0}},
        TMixCase{"envelope ramp, held after its last node", 1, mxfNonStop,
                 {{.Signal = ConstantSignal(7, 1, 1.0f), .Envelope = {{1, 0.0f}, {5, 1.0f}}}}, 7,
                 {0, 0, 0.25f, 0.5f, 0.75f, 1, 1}},
        TMixCase{"envelope position moved into the ramp", 1, mxfNonStop,
                 {{.Signal = ConstantSignal(3, 1, 2.0f), .Envelope = {{0, 0.0f}, {4, 1.0f}}, .EnvelopeStart = 2}}, 3,
                 {1, 1.5f, 2}},
        TMixCase{"volume slide to silence", 1, mxfNonStop,
                 {{.Signal = ConstantSignal(6, 1, 1.0f), .SlideTo = 0.0f, .SlideFrames = 4}}, 6,
                 {1, 0.75f, 0.5f, 0.25f, 0, 0}},
        TMixCase{"stereo volume slide keeps each side", 2, mxfNonStop,
                 {{.Signal = StereoSignal(6, 1.0f, 100.0f), .Channels = 2, .SlideTo = 0.0f, .SlideFrames = 4}}, 6,
                 {1, 100, 0.75f, 75, 0.5f, 50, 0.25f, 25, 0, 0, 0, 0}},
        TMixCase{"left-only stereo slide stays on the left", 2, mxfNonStop,
                 {{.Signal = StereoSignal(3, 1.0f, 0.0f), .Channels = 2, .SlideTo = 0.5f, .SlideFrames = 2}}, 3,
                 {1, 0, 0.75f, 0, 0.5f, 0}},
        TMixCase{"stereo envelope keeps each side", 2, mxfNonStop,
                 {{.Signal = StereoSignal(5, 1.0f, 2.0f), .Channels = 2, .Envelope = {{0, 0.0f}, {4, 1.0f}}}}, 5,
                 {0, 0, 0.25f, 0.5f, 0.5f, 1, 0.75f, 1.5f, 1, 2}},
        TMixCase{"stereo envelope through a matrix keeps each side", 2, mxfNonStop,
                 {{.Signal = StereoSignal(3, 1.0f, 0.0f), .Channels = 2, .Flags = mifMatrix, .Matrix = {1, 0, 0, 1},
                   .Envelope = {{0, 0.0f}, {2, 1.0f}}}},
                 3, {0, 0, 0.5f, 0, 1, 0}},
        TMixCase{"slide and envelope multiply", 1, mxfNonStop,
                 {{.Signal = ConstantSignal(4, 1, 1.0f), .Envelope = {{0, 1.0f}, {2, 0.5f}}, .SlideTo = 0.5f,
                   .SlideFrames = 2}},
                 4, {1, 0.75f * 0.75f, 0.5f * 0.5f, 0.5f * 0.5f}},
        TMixCase{"two inputs add, the second delayed", 1, mxfNonStop,
                 {{.Signal = RampSignal(3, 1)}, {.Signal = ConstantSignal(2, 1, 10.0f), .Start = 2}}, 5,
                 {1, 2, 13, 10, 0}},
        TMixCase{"an ending mixer stops with its last input", 1, mxfEnd,
                 {{.Signal = RampSignal(2, 1)}, {.Signal = RampSignal(1, 1), .Start = 2}}, 8, {1, 2, 1}},
        TMixCase{"a paused input does not play", 1, mxfNonStop, {{.Signal = RampSignal(2, 1), .Flags = mifPause}},
                 2, {0, 0}}),
    MixCaseTestName);

TEST(Mixer, SourcesSetToMeetOnOneFrameSegueWithoutGapOrOverlap) {
  // Frame 300 lies on a block edge for blocks of 1 and 5, and inside a block for 64 and 1000, so
  // both ways of meeting the cut are covered.
  for (int block : {1, 5, 64, 1000}) {
    TMixer mixer(44100, 1, mxfNonStop);
    // A plays ones and is cut by its length at frame 300; B plays twos from frame 300.
    auto a = std::make_shared<TBufferSource>(ConstantSignal(1000, 1, 1.0f), 1, 44100);
    auto b = std::make_shared<TBufferSource>(ConstantSignal(1000, 1, 2.0f), 1, 44100);
    mixer.AddInput(a, 0, 0, 300);
    mixer.AddInput(b, 0, 300, 200);
    const std::vector<float> out = Render(mixer, 600, block);
    ASSERT_EQ(out.size(), 600u);
    for (int f = 0; f < 600; ++f) {
      // A gap at the seam would read 0 and an overlap 3. B's 200 frames run out at 500, after
      // which the non-stop mixer goes on with silence.
      const float expected = f < 300 ? 1.0f : f < 500 ? 2.0f : 0.0f;
      ASSERT_EQ(out[f], expected) << "frame " << f << ", blocks of " << block;
    }
  }
}

// A plays ones from mixer frame 5; B (twos) starts where A reaches its frame 300 and C (fours) where
// B reaches its frame 100, whatever the order of the inputs (a start triggered after the input's
// turn in its chunk is mixed from its frame all the same) and the block size.
TEST(Mixer, AnInputStartsOnTheFrameWhereItsLeaderReachesAPosition) {
  // Inputs are added in both orders, so a follower may come before or after its leader within the
  // mixer.
  for (const bool followersFirst : {false, true}) {
    for (int block : {1, 7, 64, 1000}) {
      TMixer mixer(44100, 1, mxfNonStop);
      auto a = std::make_shared<TBufferSource>(ConstantSignal(1000, 1, 1.0f), 1, 44100);
      auto b = std::make_shared<TBufferSource>(ConstantSignal(1000, 1, 2.0f), 1, 44100);
      auto c = std::make_shared<TBufferSource>(ConstantSignal(1000, 1, 4.0f), 1, 44100);
      if (!followersFirst) mixer.AddInput(a, 0, 5);
      mixer.AddInput(c, mifPause);
      mixer.AddInput(b, mifPause);
      if (followersFirst) mixer.AddInput(a, 0, 5);
      ASSERT_TRUE(mixer.StartInputWith(*b, *a, 300));
      // C's leader B is itself still waiting here, so the two starts form a chain. With blocks of
      // 1000 both are triggered within a single read of 600 frames.
      ASSERT_TRUE(mixer.StartInputWith(*c, *b, 100));
      const std::vector<float> out = Render(mixer, 600, block);
      ASSERT_EQ(out.size(), 600u);
      for (int f = 0; f < 600; ++f) {
        // A's frame 300 is mixer frame 5 + 300 = 305, and B's frame 100 is 305 + 100 = 405. The
        // levels 1, 2 and 4 add up to a different sum for each combination, so a wrong sample
        // tells which inputs were playing.
        const float expected = (f >= 5 ? 1.0f : 0.0f) + (f >= 305 ? 2.0f : 0.0f) + (f >= 405 ? 4.0f : 0.0f);
        ASSERT_EQ(out[std::size_t(f)], expected)
            << "frame " << f << ", blocks of " << block << (followersFirst ? ", followers first" : "");
      }
    }
  }
}

// A plays 300 ones from mixer frame 5 and ends; B (twos) starts on the frame where A ends and hands
// over to C (fours) where it reaches its frame 100: B stops there without an end and C starts on
// that frame. C also waits for B's end, which never comes. No gap and no overlap, whatever the order
// of the inputs and the block size.
TEST(Mixer, AnInputStartsOnTheFrameWhereItsLeaderEndsOrHandsOver) {
  for (const bool followersFirst : {false, true}) {
    for (int block : {1, 7, 64, 1000}) {
      TMixer mixer(44100, 1, mxfNonStop);
      auto a = std::make_shared<TBufferSource>(ConstantSignal(300, 1, 1.0f), 1, 44100);
      auto b = std::make_shared<TBufferSource>(ConstantSignal(1000, 1, 2.0f), 1, 44100);
      auto c = std::make_shared<TBufferSource>(ConstantSignal(150, 1, 4.0f), 1, 44100);
      if (!followersFirst) mixer.AddInput(a, 0, 5);
      mixer.AddInput(c, mifPause);
      mixer.AddInput(b, mifPause);
      if (followersFirst) mixer.AddInput(a, 0, 5);
      // A position of -1 waits for the leader's end. A position of 0 or more, as in the next call,
      // hands over there: the leader stops and the follower starts.
      ASSERT_TRUE(mixer.StartInputAfter(*b, *a, -1));
      ASSERT_TRUE(mixer.StartInputAfter(*c, *b, 100));
      const std::vector<float> out = Render(mixer, 600, block);
      ASSERT_EQ(out.size(), 600u);
      for (int f = 0; f < 600; ++f) {
        // A fills frames 5 to 304, B plays its first 100 frames on 305 to 404, and C its 150
        // frames on 405 to 554. Only one input sounds at a time, so an overlap would show as a sum
        // such as 3 or 6.
        const float expected = f < 5 ? 0.0f : f < 305 ? 1.0f : f < 405 ? 2.0f : f < 555 ? 4.0f : 0.0f;
        ASSERT_EQ(out[std::size_t(f)], expected)
            << "frame " << f << ", blocks of " << block << (followersFirst ? ", followers first" : "");
      }
    }
  }
}

// Walks one mixer through successive ways of ending a wait, so each render continues at the frame
// where the previous one stopped. The levels 1, 2 and 4 show which of A, B and C is heard.
TEST(Mixer, AWaitingStartEndsWithAnotherStartAPauseOrTheLeadersRemoval) {
  TMixer mixer(44100, 1, mxfNonStop);
  auto a = std::make_shared<TBufferSource>(ConstantSignal(100, 1, 1.0f), 1, 44100);
  auto b = std::make_shared<TBufferSource>(ConstantSignal(100, 1, 2.0f), 1, 44100);
  auto c = std::make_shared<TBufferSource>(ConstantSignal(100, 1, 4.0f), 1, 44100);
  mixer.AddInput(a, 0);
  mixer.AddInput(b, mifPause);
  mixer.AddInput(c, mifPause);
  // An input cannot be its own leader.
  EXPECT_FALSE(mixer.StartInputWith(*b, *b, 0));
  // Beyond the end of A: B would wait for good. C is paused again before its frame comes.
  ASSERT_TRUE(mixer.StartInputWith(*b, *a, 500));
  // A starts on mixer frame 0, so its frame 6 is also mixer frame 6, which lies beyond the first
  // render of frames 0 to 3.
  ASSERT_TRUE(mixer.StartInputWith(*c, *a, 6));
  // An input that waits for its leader no longer counts as paused, although it is still silent.
  EXPECT_FALSE(mixer.InputPaused(*c));
  EXPECT_EQ(Render(mixer, 4, 64), (std::vector<float>{1, 1, 1, 1}));
  ASSERT_TRUE(mixer.SetInputPaused(*c, true));
  // Mixer frames 4 to 7 pass the frame where C was due, and it stays silent because the pause
  // ended its wait.
  EXPECT_EQ(Render(mixer, 4, 64), (std::vector<float>{1, 1, 1, 1}));
  // A start at a frame ends B's wait: it begins on mixer frame 10.
  ASSERT_TRUE(mixer.StartInputAt(*b, 10));
  // Mixer frames 8 to 11: A alone on the first two, then A and B together.
  EXPECT_EQ(Render(mixer, 4, 64), (std::vector<float>{1, 1, 3, 3}));
  // C waits for A, which goes; a start at a frame already mixed begins at once.
  ASSERT_TRUE(mixer.StartInputWith(*c, *a, 90));
  ASSERT_TRUE(mixer.RemoveInput(*a));
  // Only B is left: A is gone, and C does not start when its leader is removed.
  EXPECT_EQ(Render(mixer, 2, 64), (std::vector<float>{2, 2}));
  ASSERT_TRUE(mixer.StartInputAt(*c, 0));
  // Frame 0 is long past, so C joins on the next frame mixed, 14, and adds its 4 to B's 2.
  EXPECT_EQ(Render(mixer, 2, 64), (std::vector<float>{6, 6}));
  // A hand-over that another start replaced neither starts nor stops anything.
  ASSERT_TRUE(mixer.SetInputPaused(*c, true));
  ASSERT_TRUE(mixer.StartInputAfter(*c, *b, 20));
  ASSERT_TRUE(mixer.SetInputPaused(*c, true));
  // B has played 6 frames by now, so these 20 carry it from its frame 6 to 25, across the
  // hand-over at 20. A steady 2 shows that B was not stopped and C did not start.
  EXPECT_EQ(Render(mixer, 20, 64), (std::vector<float>(20, 2.0f)));
}

// An input takes over the position its source already has instead of counting from 0. Rendering 8
// frames moves the mixer on but not the paused input, which still reports 40.
TEST(Mixer, AnInputAddedAfterItsSourceWasSeekedReportsThatPosition) {
  TMixer mixer(48000, 1, mxfNonStop);
  auto source = std::make_shared<TBufferSource>(RampSignal(100, 1), 1);
  source->Seek(40);
  mixer.AddInput(source, mifPause | mifBuffer);
  EXPECT_EQ(mixer.InputPosition(*source), 40);
  Render(mixer, 8, 8);
  EXPECT_EQ(mixer.InputPosition(*source), 40);
}

struct TSyncLog {
  std::vector<std::uint32_t> Fired;
  bool StopOnFire = false;
};

// Runs inside the mixer's Read, between the frames before the sync and those after it, which is
// why a stop made here takes effect on the exact frame.
void LogSync(std::uint32_t iSync, TMixSyncContext& ioContext, void* iUser) {
  auto* log = static_cast<TSyncLog*>(iUser);
  log->Fired.push_back(iSync);
  if (log->StopOnFire) ioContext.StopInput();
}

TEST(Mixer, PositionSyncActsOnTheExactFrame) {
  // The input starts on mixer frame 3, so its position 5 is mixer frame 8. That is a block edge
  // for blocks of 1 and 4 and the middle of the block for 256.
  for (int block : {1, 4, 256}) {
    TMixer mixer(48000, 1, mxfNonStop);
    auto source = std::make_shared<TBufferSource>(RampSignal(20, 1), 1);
    mixer.AddInput(source, 0, 3);
    TSyncLog log{{}, true};
    const std::uint32_t sync = mixer.SetSync(*source, mskPosition, 5, false, LogSync, &log);
    const std::vector<float> out = Render(mixer, 12, block);
    // Frames 1..5 of the source play at mixer frames 3..7; the sync stops it before its frame 6.
    EXPECT_EQ(out, (std::vector<float>{0, 0, 0, 1, 2, 3, 4, 5, 0, 0, 0, 0})) << "blocks of " << block;
    EXPECT_EQ(log.Fired, std::vector<std::uint32_t>{sync});
    // A stop from a sync leaves the input ended, even though its source still has 15 frames to
    // give.
    EXPECT_TRUE(mixer.InputEnded(*source));
  }
}

// Counts how often each kind of sync fires over a full playout and a second one after the mixer
// has ended. The fourth argument of SetSync marks a sync as one-time; only the position sync has
// it set.
TEST(Mixer, EndSlideAndOneTimeSyncsFireOnce) {
  TMixer mixer(48000, 1, mxfEnd);
  auto source = std::make_shared<TBufferSource>(ConstantSignal(10, 1, 1.0f), 1);
  mixer.AddInput(source, 0);
  TSyncLog endLog, slideLog, positionLog, mixerLog;
  mixer.SetSync(*source, mskEnd, 0, false, LogSync, &endLog);
  mixer.SetSync(*source, mskSlide, 0, false, LogSync, &slideLog);
  mixer.SetSync(*source, mskPosition, 2, true, LogSync, &positionLog);
  mixer.SetEndSync(LogSync, &mixerLog);
  mixer.SlideVolume(*source, 0.5f, 4);
  std::vector<float> out(64);
  EXPECT_EQ(mixer.Read(out.data(), 3), 3);
  // Three frames are mixed and the slide takes four, so its sync is not due yet.
  EXPECT_EQ(slideLog.Fired.size(), 0u);
  // The source has 10 frames and 3 are gone, so an ending mixer returns the remaining 7 of the 64
  // asked for. The slide's end and the input's end both fall within this read.
  EXPECT_EQ(mixer.Read(out.data(), 64), 7);
  EXPECT_TRUE(mixer.Ended());
  EXPECT_EQ(mixer.Read(out.data(), 64), 0);
  EXPECT_EQ(endLog.Fired.size(), 1u);
  EXPECT_EQ(slideLog.Fired.size(), 1u);
  EXPECT_EQ(positionLog.Fired.size(), 1u);
  EXPECT_EQ(mixerLog.Fired.size(), 1u);
  EXPECT_FLOAT_EQ(mixer.Volume(*source), 0.5f);
  // A new position revives the mixer; the one-time sync stays spent.
  source->Seek(0);
  mixer.SetInputPosition(*source, 0);
  mixer.SetPosition(0);
  // The second playout gives all 10 frames again and crosses position 2 once more without firing
  // the one-time sync, while the end sync fires a second time.
  EXPECT_EQ(mixer.Read(out.data(), 64), 10);
  EXPECT_EQ(positionLog.Fired.size(), 1u);
  EXPECT_EQ(endLog.Fired.size(), 2u);
}

// A position set from the control side is reported at once, before any Read has acted on it. The
// next Read then starts from the new position and counts on from there.
TEST(Mixer, PositionsFollowRequestsBeforeTheRenderThreadTakesThem) {
  TMixer mixer(48000, 1, mxfNonStop);
  auto source = std::make_shared<TBufferSource>(RampSignal(100, 1), 1);
  mixer.AddInput(source, 0);
  std::vector<float> out(64);
  mixer.Read(out.data(), 4);
  EXPECT_EQ(mixer.InputPosition(*source), 4);
  EXPECT_EQ(mixer.Position(), 4);
  source->Seek(50);
  mixer.SetInputPosition(*source, 50);
  EXPECT_EQ(mixer.InputPosition(*source), 50);
  mixer.Read(out.data(), 2);
  // The ramp holds f + 1 on frame f, so 51 is the sample of frame 50.
  EXPECT_EQ(out[0], 51.0f);
  EXPECT_EQ(mixer.InputPosition(*source), 52);
  EXPECT_TRUE(mixer.RemoveInput(*source));
  // Once removed, the source is unknown to the mixer: its position reads -1 and a second removal
  // returns false.
  EXPECT_EQ(mixer.InputPosition(*source), -1);
  EXPECT_FALSE(mixer.RemoveInput(*source));
}

// With neither mxfNonStop nor mxfEnd, a mixer with nothing to play returns 0 frames without being
// ended, so it can carry on later. A paused input does not count as playing; once resumed, its 4
// frames come back as a short read.
TEST(Mixer, MixerWithoutFlagsStallsWhileNoInputPlays) {
  TMixer mixer(48000, 2, 0);
  std::vector<float> out(64);
  EXPECT_EQ(mixer.Read(out.data(), 16), 0);
  EXPECT_FALSE(mixer.Ended());
  auto source = std::make_shared<TBufferSource>(RampSignal(4, 2), 2);
  mixer.AddInput(source, mifPause);
  EXPECT_EQ(mixer.Read(out.data(), 16), 0);
  mixer.SetInputPaused(*source, false);
  EXPECT_EQ(mixer.Read(out.data(), 16), 4);
}

TEST(Mixer, SubMixerPlaysOnARangeOfItsParentsChannels) {
  TMixer parent(48000, 4, mxfNonStop);
  auto child = std::make_shared<TMixer>(48000, 2, mxfNonStop);
  // A mixer is a source as well and can be an input of another one. The child stays paused until
  // its matrix is in place, so it is not heard with another routing.
  ASSERT_TRUE(parent.AddInput(child, mifMatrix | mifPause));
  ASSERT_TRUE(parent.SetMatrix(*child, SubMixerMatrix(4, 2, 2)));
  parent.SetInputPaused(*child, false);
  child->AddInput(std::make_shared<TBufferSource>(RampSignal(2, 2), 2), 0);
  // The child's stereo frames land on channels 2 and 3 of each four-channel frame. Its source has
  // 2 frames, and the third is silence.
  EXPECT_EQ(Render(parent, 3, 64), (std::vector<float>{0, 0, 1, 101, 0, 0, 2, 102, 0, 0, 0, 0}));
}

}  // namespace

namespace {
// Frames 0..4999 at 0.5, then 0.25: which half is heard shows in the level.
std::vector<float> BufferedStepSignal() {
  std::vector<float> frames(10000, 0.25f);
  std::fill(frames.begin(), frames.begin() + 5000, 0.5f);
  return frames;
}
}  // namespace

// For an input added with mifBuffer the mixer looks back from the last mixed frame by the latency
// the provider returns, and reports the position and level that belong to that earlier frame.
TEST(MixerBuffered, PositionAndLevelFollowWhatIsHeardNotWhatWasMixed) {
  TMixer mixer(48000, 1, mxfNonStop);
  auto buffered = std::make_shared<TBufferSource>(BufferedStepSignal(), 1);
  auto plain = std::make_shared<TBufferSource>(BufferedStepSignal(), 1);
  ASSERT_TRUE(mixer.AddInput(buffered, mifBuffer, 1000));  // starts on mixer frame 1000
  ASSERT_TRUE(mixer.AddInput(plain, 0));
  std::int64_t latency = 0;
  // The provider reads the local variable by reference, so assigning to latency changes the next
  // answer without rendering anything.
  mixer.SetLatencyProvider([&latency] { return latency; });
  Render(mixer, 9000, 256);

  struct TCase {
    std::int64_t Latency, Position;
    // With 9000 frames mixed, a latency of 4000 means mixer frame 5000 is heard, which is source
    // frame 5000 - 1000 = 4000, in the louder half. A latency of 8500 looks back to mixer frame
    // 500, before the input started, so both position and level are 0.
    float Level;
  };
  // Mixed up to mixer frame 9000, i.e. source frame 8000 of the buffered input.
  for (const TCase& c : {TCase{0, 8000, 0.25f}, TCase{2500, 5500, 0.25f}, TCase{4000, 4000, 0.5f},
                         TCase{8500, 0, 0.0f}}) {
    latency = c.Latency;
    EXPECT_EQ(mixer.InputPosition(*buffered), c.Position) << c.Latency;
    float level = -1.0f;
    ASSERT_TRUE(mixer.InputLevels(*buffered, 100, &level));
    EXPECT_EQ(level, c.Level) << c.Latency;
    EXPECT_EQ(mixer.InputPosition(*plain), 9000) << "an input without mifBuffer reports what was mixed";
  }
  float level = 0.0f;
  // Without mifBuffer there is no level to be had for what is heard, and the call says so by
  // returning false.
  EXPECT_FALSE(mixer.InputLevels(*plain, 100, &level));

  // After a seek the position heard is the new one, not audio from before it.
  latency = 3000;
  buffered->Seek(100);
  ASSERT_TRUE(mixer.SetInputPosition(*buffered, 100));
  EXPECT_EQ(mixer.InputPosition(*buffered), 100);
  Render(mixer, 1000, 256);
  // The seek took effect at mixer frame 9000. With 10000 mixed, frame 7000 is heard, still before
  // the seek, so the answer is held at the new position.
  EXPECT_EQ(mixer.InputPosition(*buffered), 100);
  Render(mixer, 3000, 256);
  // Now 13000 frames are mixed and frame 10000 is heard, 1000 after the seek: 100 + 1000 = 1100.
  EXPECT_EQ(mixer.InputPosition(*buffered), 1100);
  // Cleared because latency was declared after the mixer and so is destroyed before it; the
  // provider must not outlive the variable it refers to.
  mixer.SetLatencyProvider({});
}
