#include "TRealtimeRender.h"

#include "TLockCounter.h"

#include "platform/audio/TAudioRegistry.h"
#include "platform/audio/mixer/TChannelRenderSource.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#if defined(TREVALON_ALLOCATION_COUNTER)
void RenderCountingAllocations(
    TBassNoAudioMixer& iNoAudio, const TRenderCapture& iCapture, int iBlocks, const std::function<void(const std::function<void(int)>& iWaitFor)>& iControl,
    const std::function<bool()>& iReached) {
  auto render = MakeRef<TChannelRenderSource>(TAudioRegistry::Instance().Channel(iNoAudio.MixerChannel()));
  render->Prepare(TAudioFormat{44100, 2});
  std::atomic<int> blocks{0};
  std::int64_t allocations = -1, locks = -1;
  std::thread mixing([&] {
    std::vector<float> out(2 * 256);
    TAllocationCounter allocationCounter;
    TLockCounter lockCounter;
    for (int block = 0; block < iBlocks; ++block) {
      render->Render(out.data(), 256);
      blocks.store(block + 1, std::memory_order_release);
    }
    locks = lockCounter.Count();
    allocations = allocationCounter.Count();
  });
  iControl([&](int iBlock) {
    while (blocks.load(std::memory_order_acquire) < iBlock) std::this_thread::yield();
  });
  mixing.join();
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(locks, 0);
  EXPECT_GT(iCapture.Used, 0u);
  std::vector<float> rest(2 * 256);
  for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
       iReached && !iReached() && std::chrono::steady_clock::now() < deadline;) {
    render->Render(rest.data(), 256);
    // About real time (a block is 5.8 ms), not as fast as it can: what the render waits for comes
    // from threads of the same priority, and a render far ahead of them would only add silence.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}
#endif
