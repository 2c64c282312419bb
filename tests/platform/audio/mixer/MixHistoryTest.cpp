#include "platform/audio/mixer/TMixHistory.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// The source position heard at a mixer frame, through segments recorded by the render thread: a
// ring of four entries, so the oldest are written over, a pause between segments, a segment that
// played twice as fast, the mixer moving back (a new timeline) and a seek.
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
        {"past what was mixed", 1000, 1300}}},
      {"the mixer moved back", [&] { record(200, 7000, 7050); },
       {{"before the new timeline", 100, 7000}, {"within it", 225, 7025}, {"past it", 500, 7050}}},
      {"a seek to 9000", [&] { history.Restart(9000); }, {{"where the old timeline played", 225, 9000}}},
  };
  for (const TPhase& phase : phases) {
    SCOPED_TRACE(phase.Name);
    phase.Step();
    for (const TCase& c : phase.Cases) EXPECT_EQ(history.PositionAt(c.MixerFrame), c.Position) << c.Name;
  }
}
