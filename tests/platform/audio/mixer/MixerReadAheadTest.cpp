#include "TGatedStream.h"
#include "TMixerStreamsTest.h"

#include "platform/audio/AudioLibrary.h"
#include "platform/audio/TAudioRegistry.h"
#include "platform/audio/mixer/AudioMixerLibrary.h"
#include "platform/audio/mixer/TChannelRenderSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>

namespace {

constexpr float kReadAheadLevel = 0.25f;

}  // namespace

class MixerReadAheadTest : public TMixerStreamsTest {
protected:
  // A test that ends early must not leave the decoder thread waiting at the gate for ever.
  void TearDown() override {
    fStream.SetShut(false);
    TMixerStreamsTest::TearDown();
  }

  // Outlives the channels that read it: they are freed in TearDown, and a decoder thread may read
  // ahead until then.
  TGatedStream fStream;
};

// A buffered stream whose reads wait (a download) never holds up the mixer: the render goes on
// with the other inputs exactly, the waiting input counts stalls, and plays on once its data comes.
TEST_F(MixerReadAheadTest, WaitingBufferedStreamNeverHoldsUpTheMixer) {
  ASSERT_TRUE(fStream.LoadSteadyLevel(2.0));
  TGatedStream& stream = fStream;
  const TAudioHandle waiting = Keep(AudioStreamCreateFileUser(afsBuffer, asfDecode, kGatedProcs, &stream));
  stream.SetShut(true);

  // The other input: frames put beforehand, so that it never stalls itself (enough for the waiting
  // input's decoder thread to come back on a loaded machine).
  constexpr int kFrames = 2000 * 441;
  const TAudioHandle pushed = Keep(AudioStreamCreatePush(44100, 2, asfDecode, 21.0));
  std::vector<float> index(2 * kFrames);
  for (int frame = 0; frame < kFrames; ++frame) {
    index[2 * frame] = IndexSample(frame);
    index[2 * frame + 1] = -IndexSample(frame);
  }
  ASSERT_EQ(AudioStreamPutData(pushed, index.data(), static_cast<std::uint32_t>(index.size() * 4)),
            kFrames * 8);

  const TAudioHandle mixer = Keep(AudioMixerStreamCreate(44100, 2, mxfNonStop));
  ASSERT_TRUE(AudioMixerStreamAddChannel(mixer, pushed, 0));
  ASSERT_TRUE(AudioMixerStreamAddChannel(mixer, waiting, 0));
  auto render = MakeRef<TChannelRenderSource>(TAudioRegistry::Instance().Channel(mixer));
  render->Prepare(TAudioFormat{44100, 2});
  const auto renderBlocks = [&](int iBlocks) {
    std::vector<float> out;
    std::vector<float> block(2 * 441);
    for (int i = 0; i < iBlocks; ++i) {
      render->Render(block.data(), 441);
      out.insert(out.end(), block.begin(), block.end());
    }
    return out;
  };
  // The mixing thread of a real output: it never waits, so it must come back while the gate is shut.
  auto shut = std::async(std::launch::async, renderBlocks, 120);
  if (shut.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
    ADD_FAILURE() << "the mixer waits for a buffered stream's data";
    std::fflush(nullptr);
    std::abort();
  }
  std::vector<float> out = shut.get();
  stream.SetShut(false);
  // Now the stream's data comes: it plays again once its decoder thread has run (a millisecond
  // between blocks gives it the time; the pushed input lasts 18 s of such blocks).
  bool playsAgain = false;
  while (!playsAgain && static_cast<int>(out.size()) / 2 < kFrames) {
    const std::vector<float> more = renderBlocks(1);
    out.insert(out.end(), more.begin(), more.end());
    const auto last = static_cast<std::int64_t>(out.size()) / 2 - 1;
    playsAgain = std::abs(out[2 * last] - IndexSample(last) - kReadAheadLevel) < 1e-6f;
    if (!playsAgain) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(playsAgain);
  EXPECT_GT(TAudioRegistry::Instance().Channel(waiting)->Stalls(), 0);
  // Every frame of the pushed input is there, with or without the waiting input's level on top.
  int wrong = 0;
  for (std::size_t frame = 0; frame < out.size() / 2; ++frame) {
    const float left = out[2 * frame] - IndexSample(static_cast<std::int64_t>(frame));
    if (std::abs(left) > 1e-6f && std::abs(left - kReadAheadLevel) > 1e-6f) ++wrong;
  }
  EXPECT_EQ(wrong, 0);
}

// A source that runs dry while it plays (its decoder thread cannot read on) counts stalls on the
// output that renders it, also from inside a sub-mixer, and stays playing.
TEST_F(MixerReadAheadTest, ASourceThatRunsDryWhilePlayingCountsStallsOnItsOutput) {
  ASSERT_TRUE(fStream.LoadSteadyLevel(10.0));
  TGatedStream& stream = fStream;
  // The decoder thread has what the open read and nothing more: it plays that, then runs dry.
  stream.ShutForOthers();
  const TAudioHandle source = Keep(AudioStreamCreateFileUser(afsBuffer, asfDecode, kGatedProcs, &stream));
  const TAudioHandle mixer = Keep(AudioMixerStreamCreate(44100, 2, mxfNonStop));
  const TAudioHandle pair = Keep(AudioMixerStreamCreate(44100, 2, mxfNonStop));
  ASSERT_TRUE(AudioMixerStreamAddChannel(mixer, pair, 0));
  ASSERT_TRUE(AudioMixerStreamAddChannel(pair, source, 0));
  auto render = MakeRef<TChannelRenderSource>(TAudioRegistry::Instance().Channel(mixer));
  render->Prepare(TAudioFormat{44100, 2});

  std::vector<float> block(2 * 441);
  bool playedBeforeTheStall = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (render->SourceStalls() == 0 && std::chrono::steady_clock::now() < deadline) {
    render->Render(block.data(), 441);
    if (render->SourceStalls() == 0)
      playedBeforeTheStall |= std::any_of(block.begin(), block.end(), [](float v) { return v != 0; });
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_GT(render->SourceStalls(), 0);
  EXPECT_TRUE(playedBeforeTheStall);
  EXPECT_NE(AudioChannelIsActive(source), aasStopped);
}
