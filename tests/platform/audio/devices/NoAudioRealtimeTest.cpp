#include "TAllocationCounter.h"
#include "TLockCounter.h"
#include "TestAudioSources.h"

#include "platform/audio/devices/TAudioOutput.h"
#include "platform/audio/devices/TNoAudioBackend.h"

#include "Classes/Base/TClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#if defined(TREVALON_ALLOCATION_COUNTER)

// A clock whose ticks the test moves and that reads them without a lock, as the system clock does
// (the test clock guards its ticks with a mutex, which the counter would count).
class TAtomicTicksClock final : public TClock {
public:
  TDateTime Now() const override { return EncodeDateTime(2024, 1, 15, 12, 0, 0); }
  std::int64_t Ticks() const override { return fTicks.load(std::memory_order_acquire); }
  bool WaitUntil(std::unique_lock<std::mutex>& iLock, std::condition_variable& iCondition,
                 std::int64_t iDeadline, const std::function<bool()>& iReady) override {
    while (!iReady()) {
      if (Ticks() >= iDeadline) return false;
      iCondition.wait_for(iLock, std::chrono::milliseconds(1));
    }
    return true;
  }
  void Advance(std::int64_t iMilliseconds) { fTicks.fetch_add(iMilliseconds, std::memory_order_acq_rel); }

private:
  std::atomic<std::int64_t> fTicks{1'000'000};
};

// A tone whose render can be held: it says it is rendering and waits until it is let go (or, as a
// safety net against a control side that waits for it, until a minute of real time passed).
class TNoAudioHeldSource final : public TInterfacedObject, public IAudioRenderSource {
public:
  void Prepare(const TAudioFormat&) override {}
  void Render(float* oFrames, int iFrameCount) noexcept override {
    std::fill_n(oFrames, static_cast<std::size_t>(iFrameCount) * 2, 0.0f);
    if (!Hold.load()) return;
    Rendering = true;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!Released.load()) {
      if (std::chrono::steady_clock::now() > giveUp) {
        TimedOut = true;
        return;
      }
      std::this_thread::yield();
    }
  }
  std::atomic<bool> Hold{false}, Rendering{false}, Released{false}, TimedOut{false};
};

// A device callback that takes the no-audio stream's frames and keeps nothing.
class TNoAudioDiscardingCallback final : public IAudioDeviceCallback {
public:
  void DeviceRender(float*, int) noexcept override {}
};

namespace {

TAudioOutputSettings NoAudioDirectOutput() {
  TAudioOutputSettings settings;
  settings.Name = QStringLiteral("NOAUDIO");
  settings.RenderAhead = false;
  return settings;
}

}  // namespace

class NoAudioRealtime : public ::testing::Test {
protected:
  TAtomicTicksClock fClock;
  TClockScope fClockScope{fClock};
  Ref<TNoAudioBackend> fBackend = MakeRef<TNoAudioBackend>(TNoAudioSettings{napVirtualClock});
};

// The real-time rule on the no-audio output: its pumps (the device side) neither allocate nor take a
// mutex, while the control side starts and stops other outputs on the same back end and reads
// positions. It used to render under the stream's mutex and the back end's list mutex.
TEST_F(NoAudioRealtime, PumpsNeitherAllocateNorLockWhileOutputsStartAndStop) {
  auto tone = MakeRef<TToneSource>(440.0, 0.5f);
  TAudioOutput playing(fBackend, QStringLiteral("NOAUDIO"), tone, NoAudioDirectOutput());
  playing.Start();
  TAudioOutput churning(fBackend, QStringLiteral("NOAUDIO"), MakeRef<TToneSource>(880.0, 0.5f), NoAudioDirectOutput());
  std::atomic<bool> done{false};
  std::atomic<int> pumps{0};
  std::int64_t allocations = -1, locks = -1;
  std::thread device([&] {
    TAllocationCounter allocationCounter;
    TLockCounter lockCounter;
    while (!done.load(std::memory_order_acquire)) {
      fClock.Advance(10);
      fBackend->Pump();
      pumps.fetch_add(1, std::memory_order_release);
    }
    locks = lockCounter.Count();
    allocations = allocationCounter.Count();
  });
  for (int round = 0; round < 200; ++round) {
    // Each round waits for a pump of its own, so starts and stops meet running pumps.
    const int seen = pumps.load(std::memory_order_acquire);
    churning.Start();
    EXPECT_GE(playing.HeardFrames(), 0);
    while (pumps.load(std::memory_order_acquire) == seen) std::this_thread::yield();
    churning.Stop();
  }
  done = true;
  device.join();
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(locks, 0);
  EXPECT_GT(tone->RenderedFrames(), 0);
  playing.Stop();
}

// A render in progress holds no control thread: a position is read and another stream starts while
// it runs (both waited for the render's mutex before). Stopping waits for it, as it must.
TEST_F(NoAudioRealtime, ARenderInProgressHoldsNoControlThread) {
  auto held = MakeRef<TNoAudioHeldSource>();
  TAudioOutput output(fBackend, QStringLiteral("NOAUDIO"), held, NoAudioDirectOutput());
  output.Start();
  TNoAudioDiscardingCallback discard;
  const Ref<IAudioStream> other = fBackend->OpenOutput(QStringLiteral("NOAUDIO"), {}, 0, 0, &discard);
  held->Hold = true;
  fClock.Advance(10);
  std::thread device([&] { fBackend->Pump(); });
  while (!held->Rendering.load()) std::this_thread::yield();
  EXPECT_EQ(output.MixedFrames(), 0);
  EXPECT_EQ(dynamic_cast<TNoAudioStream&>(*other).Position(), 0);
  other->Start();
  held->Released = true;
  device.join();
  EXPECT_FALSE(held->TimedOut.load());
  other->Stop();
  output.Stop();
}

#endif
