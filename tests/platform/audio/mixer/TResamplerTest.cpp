/*
 * Checks rate conversion twice: with a resampler pulling straight from a buffer source, and inside
 * a mixer whose input runs at another rate. Both tests read blocks until a read returns no frames,
 * then compare length and samples with the values the two rates imply.
 */
#include "TBufferSource.h"
#include "platform/audio/mixer/TMixer.h"
#include "platform/audio/mixer/TResampler.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// iAt must lie in 0 to iFrames - 1; the index is not checked.
std::vector<float> ImpulseAt(int iFrames, int iAt) {
  std::vector<float> frames(iFrames, 0.0f);
  frames[iAt] = 1.0f;
  return frames;
}

// Compares magnitudes, so a negative peak counts; the first of equal peaks wins.
int PeakFrame(const std::vector<float>& iFrames) {
  return static_cast<int>(std::max_element(iFrames.begin(), iFrames.end(),
                                           [](float iA, float iB) { return std::fabs(iA) < std::fabs(iB); }) -
                          iFrames.begin());
}

TEST(Resampler, KeepsLengthAndTimingAcrossRates) {
  struct TRateCase {
    int From;
    int To;
  };
  for (const TRateCase c : {TRateCase{44100, 48000}, TRateCase{48000, 44100}, TRateCase{22050, 48000}}) {
    // From 44100 to 48000, the impulse at frame 4410 must come out at 4800, give or take one.
    TBufferSource source(ImpulseAt(c.From, c.From / 10), 1, c.From);
    TResampler resampler(source, c.To);
    std::vector<float> out;
    std::vector<float> block(256);
    int got;
    while ((got = resampler.Read(block.data(), 256)) > 0) out.insert(out.end(), block.begin(), block.begin() + got);
    EXPECT_TRUE(resampler.Ended());
    // One second in, one second out; the impulse at 0.1 s stays at 0.1 s (no filter delay).
    EXPECT_NEAR(static_cast<double>(out.size()), c.To, 1.0) << c.From << " to " << c.To;
    EXPECT_NEAR(PeakFrame(out), c.To / 10, 1) << c.From << " to " << c.To;
  }
}

TEST(Resampler, MixerResamplesInputsAndSyncsOnSourcePositions) {
  TMixer mixer(48000, 1, mxfEnd);
  auto source = std::make_shared<TBufferSource>(std::vector<float>(44100, 0.5f), 1, 44100);
  mixer.AddInput(source, 0);
  struct TFired {
    int Count = 0;
  } fired;
  // The position counts source frames: 22050 at 44100 Hz is 0.5 s, so 24000 mixer frames. Stopping
  // the only input ends the mixer's output.
  mixer.SetSync(*source, mskPosition, 22050, false,
                [](std::uint32_t, TMixSyncContext& ioContext, void* iUser) {
                  ++static_cast<TFired*>(iUser)->Count;
                  ioContext.StopInput();
                },
                &fired);
  // Twice the whole source's 48000 output frames, so the reads still fit if the sync never fires.
  std::vector<float> out(48000 * 2);
  int total = 0, got;
  while ((got = mixer.Read(out.data() + total, 1000)) > 0) total += got;
  // Half a second of the source is half a second of the mixer.
  EXPECT_EQ(total, 24000);
  EXPECT_EQ(fired.Count, 1);
  EXPECT_NEAR(out[12000], 0.5f, 1e-3f);
}

}  // namespace
