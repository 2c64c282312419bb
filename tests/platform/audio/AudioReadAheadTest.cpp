#include "platform/audio/TAudioReadAhead.h"

#include "platform/audio/TAudioDecoderPriority.h"
#include "Classes/Base/OSUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// A source of iLength stereo frames whose frame n holds n on the left and -n on the right. A paced
// one produces each run only once the test allows it (Allow), as a decoder slower than its reader.
class TIndexRunSource final : public TAudioReadAhead::ISource {
public:
  explicit TIndexRunSource(std::int64_t iLength, bool iPaced = false)
      : fLength(iLength), fAllowed(iPaced ? 0 : -1) {}

  void StartSourceThread() override {
    Nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    Policy = sched_getscheduler(0);
  }
  TAudioRun ProduceAheadRun(float* oFrames, int iFrames) override {
    const auto count = static_cast<int>(std::clamp<std::int64_t>(fLength - fPosition, 0, iFrames));
    if (count > 0) {
      std::unique_lock lock(fProducedLock);
      fProducedChanged.wait(lock, [&] { return fAllowed != 0; });
      if (fAllowed > 0) --fAllowed;
    }
    for (int i = 0; i < count; ++i) {
      oFrames[2 * i] = static_cast<float>(fPosition + i);
      oFrames[2 * i + 1] = -static_cast<float>(fPosition + i);
    }
    const TAudioRun run{.Frames = count, .Start = fPosition, .Seeks = fSeeks, .Ended = count == 0};
    fPosition += count;
    {
      std::lock_guard lock(fProducedLock);
      fProduced += count;
      if (count > 0)
        fScheduling.push_back(
            {getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())), sched_getscheduler(0)});
    }
    fProducedChanged.notify_all();
    return run;
  }
  // A paced source: one more run may come.
  void Allow() {
    {
      std::lock_guard lock(fProducedLock);
      ++fAllowed;
    }
    fProducedChanged.notify_all();
  }
  // Waits until the decoder thread has produced at least iFrames frames in all; returns how many.
  std::int64_t WaitUntilProduced(std::int64_t iFrames) {
    std::unique_lock lock(fProducedLock);
    fProducedChanged.wait(lock, [&] { return fProduced >= iFrames; });
    return fProduced;
  }
  bool SeekAhead(std::int64_t iFrame) override {
    if (iFrame > fLength) return false;
    fPosition = iFrame;
    ++fSeeks;
    return true;
  }
  bool MayContinue() override { return false; }

  // The decoder thread's nice value and scheduling policy, as it started, and as it produced each
  // run.
  std::atomic<int> Nice{99};
  std::atomic<int> Policy{-1};
  struct TScheduling {
    int Nice;
    int Policy;
  };
  std::vector<TScheduling> Scheduling() {
    std::lock_guard lock(fProducedLock);
    return fScheduling;
  }

private:
  const std::int64_t fLength;
  std::int64_t fPosition = 0;
  std::uint64_t fSeeks = 0;
  std::mutex fProducedLock;
  std::condition_variable fProducedChanged;
  std::int64_t fProduced = 0;
  int fAllowed;  // runs the source may still produce, -1 for any
  std::vector<TScheduling> fScheduling;
};

// Reads the ring as a mixer input does (stopping at jumps, taking a seek's landing first), waiting
// for the decoder thread instead of stalling so that the test does not depend on its pace.
struct TRingReader {
  explicit TRingReader(TAudioReadAhead& iRing) : Ring(iRing) {}

  TAudioReadAhead& Ring;
  std::int64_t Position = 0;
  std::uint64_t Seeks = 0;
  std::vector<float> Block;

  // Up to iFrames frames; checks each against its index. The frames read, 0 at the end.
  int Read(int iFrames) {
    Block.assign(static_cast<std::size_t>(iFrames) * 2, 0.0f);
    for (;;) {
      const TAudioRun run = Ring.Take(Block.data(), iFrames, Position, Seeks, true, true, true);
      if (run.Landing || run.Jump) {
        const TAudioReadAhead::TLanding landing = Ring.TakeLanding();
        if (landing.Moved) {
          Position = landing.Start;
          Seeks = landing.Seeks;
        }
        continue;
      }
      if (run.Frames == 0) return 0;
      for (int i = 0; i < run.Frames; ++i) {
        EXPECT_EQ(Block[std::size_t(2 * i)], static_cast<float>(Position + i)) << "frame " << Position + i;
        EXPECT_EQ(Block[std::size_t(2 * i + 1)], -static_cast<float>(Position + i));
      }
      Position += run.Frames;
      return run.Frames;
    }
  }
};

}  // namespace

// The decoder thread sleeps while the ring holds more than half of it, and then fills it up: each
// refill follows at least kChunks - kRefillAt runs taken by the reader, so a track costs a few
// wake-ups a second, not one per run (or a poll).
TEST(AudioReadAhead, TheDecoderThreadRefillsInBatchesOfHalfTheRing) {
  constexpr int kRuns = 200;
  TIndexRunSource source(std::int64_t{kRuns} * TAudioReadAhead::kChunkFrames);
  TAudioReadAhead ring(source, 2, QStringLiteral("test"));
  TRingReader reader(ring);
  // Blocks that cut across the runs, as a mixer's do.
  while (reader.Read(441) > 0) {
  }
  EXPECT_EQ(reader.Position, std::int64_t{kRuns} * TAudioReadAhead::kChunkFrames);
  EXPECT_LE(ring.Refills(), kRuns / (TAudioReadAhead::kChunks - TAudioReadAhead::kRefillAt) + 1);
}

// A reader that waits for data (a mixdown pulling faster than the decoder) is woken once half the
// ring is there or the stream ends, not for every run: that traded the processor between the two
// threads run by run, each time a system call and, on two cores, an interrupt to the other one.
TEST(AudioReadAhead, AWaitingReaderIsWokenInBatchesOfHalfTheRing) {
  constexpr int kRuns = 64;
  TIndexRunSource source(std::int64_t{kRuns} * TAudioReadAhead::kChunkFrames, true);
  TAudioReadAhead ring(source, 2, QStringLiteral("test"));
  std::thread reading([&ring] {
    TRingReader reader(ring);
    while (reader.Read(TAudioReadAhead::kChunkFrames) > 0) {
    }
    EXPECT_EQ(reader.Position, std::int64_t{kRuns} * TAudioReadAhead::kChunkFrames);
  });
  // One run at a time, each once the one before is out: the reader keeps catching up and waiting.
  for (int run = 1; run <= kRuns; ++run) {
    source.Allow();
    source.WaitUntilProduced(std::int64_t{run} * TAudioReadAhead::kChunkFrames);
  }
  reading.join();
  EXPECT_LE(ring.ReaderWakeUps(), kRuns / TAudioReadAhead::kRefillAt + 2);
}

// Decoder threads are started by threads below normal priority (the prebuffer and build threads),
// whose nice value a new thread inherits; they run above ordinary work all the same, or the ring of
// a playing source runs dry whenever the machine is busy: a nice level above normal where that is
// allowed, else real-time round robin below the mixing threads.
TEST(AudioReadAhead, TheDecoderThreadRunsAboveOrdinaryWorkWhoeverStartsIt) {
  TIndexRunSource source(TAudioReadAhead::kChunkFrames);
  std::thread([&source] {
    SetCurrentThreadPriority(tpLower);
    TAudioReadAhead ring(source, 2, QStringLiteral("test"));
    TRingReader reader(ring);
    reader.Read(441);
  }).join();
  if (DecoderThreadPriority() == adpAboveNormal) {
    EXPECT_EQ(source.Nice, -10);
    EXPECT_EQ(source.Policy, SCHED_OTHER);
  } else {
    EXPECT_EQ(DecoderThreadPriority(), adpRealtime) << "neither a nice level nor real-time scheduling was granted";
    EXPECT_EQ(source.Policy, SCHED_RR);
  }
}

// A reader that pulls faster than real time lets the thread decode runs beyond the ring before it
// reads anything, and no more than it allowed.
TEST(AudioReadAhead, ExtraRunsAreDecodedBeyondTheRingAndNoFurther) {
  constexpr int kExtra = 30;
  constexpr std::int64_t kAhead = std::int64_t{TAudioReadAhead::kChunks + kExtra} * TAudioReadAhead::kChunkFrames;
  TIndexRunSource source(std::int64_t{200} * TAudioReadAhead::kChunkFrames);
  TAudioReadAhead ring(source, 2, QStringLiteral("test"));
  ring.SetExtraRuns(kExtra);
  EXPECT_EQ(source.WaitUntilProduced(kAhead), kAhead);
  // Dropping back to the ring alone keeps what was decoded: the frames still come in order.
  ring.SetExtraRuns(0);
  TRingReader reader(ring);
  while (reader.Read(3000) > 0) {
  }
  EXPECT_EQ(reader.Position, std::int64_t{200} * TAudioReadAhead::kChunkFrames);
}

// What is decoded beyond the ring is not needed soon: the thread decodes it below ordinary work, so
// that it takes a spare core, never one from the threads a mix waits for, and it goes back above
// ordinary work for the ring.
TEST(AudioReadAhead, RunsBeyondTheRingAreDecodedBelowOrdinaryWork) {
  constexpr int kExtra = 20;
  constexpr int kRuns = 100;
  TIndexRunSource source(std::int64_t{kRuns} * TAudioReadAhead::kChunkFrames);
  TAudioReadAhead ring(source, 2, QStringLiteral("test"));
  ring.SetExtraRuns(kExtra);
  source.WaitUntilProduced(std::int64_t{TAudioReadAhead::kChunks + kExtra} * TAudioReadAhead::kChunkFrames);
  ring.SetExtraRuns(0);
  TRingReader reader(ring);
  while (reader.Read(3000) > 0) {
  }
  ASSERT_NE(DecoderThreadPriority(), adpNormal)
      << "neither a nice level nor real-time scheduling was granted";
  const std::vector<TIndexRunSource::TScheduling> runs = source.Scheduling();
  ASSERT_EQ(runs.size(), std::size_t{kRuns});
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE(testing::Message() << "run " << run);
    const TIndexRunSource::TScheduling& got = runs[std::size_t(run)];
    if (run >= TAudioReadAhead::kChunks && run < TAudioReadAhead::kChunks + kExtra) {
      EXPECT_EQ(got.Policy, SCHED_OTHER);
      EXPECT_EQ(got.Nice, 5);
    } else {
      EXPECT_TRUE(got.Policy == SCHED_RR || got.Nice == -10)
          << "nice " << got.Nice << ", policy " << got.Policy;
    }
  }
}

// Every frame comes once and in order, whatever the reader's block and however far the thread may
// decode beyond the ring, up to an end that falls inside a run and inside a block; after a seek the
// first frame read is the target, the frames decoded ahead of the old position are dropped, and
// reading goes on to the end from there.
TEST(AudioReadAhead, FramesArriveExactlyAcrossBlocksSeeksAndTheEnd) {
  struct TCase {
    int Block;
    std::int64_t Length;
    int ExtraRuns;
  };
  const TCase cases[] = {{441, 100 * 2048 + 17, 0},   {2048, 40 * 2048, 0},    {4000, 33 * 2048 - 1, 0},
                         {1, 9 * 2048 + 5, 0},         {441, 100 * 2048 + 17, 30}, {4000, 33 * 2048 - 1, 500},
                         {2048, 40 * 2048, 1}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "block " << c.Block << ", length " << c.Length << ", extra " << c.ExtraRuns);
    TIndexRunSource source(c.Length);
    TAudioReadAhead ring(source, 2, QStringLiteral("test"));
    ring.SetExtraRuns(c.ExtraRuns);
    TRingReader reader(ring);
    while (reader.Position < c.Length / 3 && reader.Read(c.Block) > 0) {
    }
    const std::int64_t target = c.Length / 2 + 3;
    ASSERT_TRUE(ring.WaitForSeek(ring.RequestSeek(target)));
    ASSERT_GT(reader.Read(c.Block), 0);
    // The block after the landing starts at the target.
    EXPECT_EQ(reader.Block[0], static_cast<float>(target));
    while (reader.Read(c.Block) > 0) {
    }
    EXPECT_EQ(reader.Position, c.Length);
    // The end stays the end.
    EXPECT_EQ(reader.Read(c.Block), 0);
  }
}
