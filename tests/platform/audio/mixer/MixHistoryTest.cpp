#include "platform/audio/mixer/TMixHistory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

// The source position heard at a mixer frame, through segments recorded by the render thread: a
// ring of four entries, so the oldest are written over, a pause between segments, a segment that
// played twice as fast, the mixer moving back (a new timeline) and a seek; and heard past the frame
// mixed last (an output whose clock runs ahead of its pulls): a run still mixed there goes on at its
// pace, one that stopped before stays where it stopped.
TEST(MixHistory, PositionsHeardAtMixerFrames) {
  TMixHistory history(1, 4);
  const std::vector<float> samples(64, 0.25f);
  const auto record = [&](std::int64_t iMixerFrame, std::int64_t iSourceStart, std::int64_t iSourceEnd) {
    history.Record(iMixerFrame, 50, iSourceStart, iSourceEnd, samples.data());
  };
  struct TCase {
    const char* Name;
    std::int64_t MixerFrame;
    std::int64_t Position;
    std::int64_t MixedTo = -1;
  };
  struct TPhase {
    const char* Name;
    std::function<void()> Step;
    std::vector<TCase> Cases;
  };
  const TPhase phases[] = {
      {"started at 1000, nothing mixed", [&] { history.Restart(1000); }, {{"any frame", 500, 1000}}},
      {"five segments, the first written over",
       [&] {
         record(100, 1000, 1050);
         record(150, 1050, 1150);  // twice as fast
         record(300, 1150, 1200);  // after a pause
         record(350, 1200, 1250);
         record(400, 1250, 1300);
       },
       {{"before the oldest kept", 120, 1050},
        {"a segment's first frame", 150, 1050},
        {"within the fast segment", 175, 1100},
        {"in the pause", 250, 1150},
        {"after the pause", 300, 1150},
        {"the last frame mixed", 449, 1299},
        {"past what was mixed", 1000, 1300},
        {"past the frame mixed last, mixed up to it", 1000, 1850, 450},
        {"past the frame mixed last, stopped before it", 1000, 1300, 600}}},
      {"the mixer moved back", [&] { record(200, 7000, 7050); },
       {{"before the new timeline", 100, 7000}, {"within it", 225, 7025}, {"past it", 500, 7050},
        {"ahead of the pulls", 300, 7100, 250}}},
      {"a seek to 9000", [&] { history.Restart(9000); }, {{"where the old timeline played", 225, 9000}}},
  };
  for (const TPhase& phase : phases) {
    SCOPED_TRACE(phase.Name);
    phase.Step();
    for (const TCase& c : phase.Cases) EXPECT_EQ(history.PositionAt(c.MixerFrame, c.MixedTo), c.Position) << c.Name;
  }
}

// The peak of each channel of a recorded segment, for channel counts that fill the eight lanes of
// the peak loop evenly (1, 2, 4), leave lanes over (3, 6), exceed them (9), and for lengths that end
// inside a step: each channel's loudest sample sits at a place of its own (the last frame for
// channel 0, where the lanes hand over to the tail), negative for odd channels.
TEST(MixHistory, PeaksOfEachChannel) {
  for (const int channels : {1, 2, 3, 4, 6, 9}) {
    for (const int frames : {1, 3, 7, 64, 1031}) {
      SCOPED_TRACE(testing::Message() << channels << " channels, " << frames << " frames");
      std::vector<float> samples(std::size_t(frames) * channels);
      for (std::size_t s = 0; s < samples.size(); ++s) samples[s] = 0.01f * float(s % 7);
      std::vector<float> expected(channels);
      for (int c = 0; c < channels; ++c) {
        const int frame = c == 0 ? frames - 1 : (c * 5) % frames;
        const float peak = 0.5f + 0.01f * float(c);
        samples[std::size_t(frame) * channels + c] = c % 2 ? -peak : peak;
        for (int f = 0; f < frames; ++f)
          expected[c] = std::max(expected[c], std::fabs(samples[std::size_t(f) * channels + c]));
      }
      TMixHistory history(channels, 4);
      history.Record(0, frames, 0, frames, samples.data());
      std::vector<float> peaks(channels, -1.0f);
      history.PeaksBefore(frames, frames, peaks.data());
      for (int c = 0; c < channels; ++c) EXPECT_EQ(peaks[c], expected[c]) << "channel " << c;
    }
  }
}
