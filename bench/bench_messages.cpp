// Message delivery: post-to-handle latency through the DispatchThread, idle and busy, and
// throughput to many receivers.
#include "Classes/Base/IInstanceData.h"
#include "Classes/Objects/TBaseMessage.h"
#include "Classes/Objects/TDefaultMessageQueue.h"
#include "Classes/Objects/TMessageActivity.h"
#include "Classes/Objects/TMessageDispatcher.h"
#include "Classes/Objects/TStandaloneDispatcherScope.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using TBenchClock = std::chrono::steady_clock;

// A default queue whose handler notes when the last message was handled.
struct TTimedReceiver {
  explicit TTimedReceiver(const Ref<IInstanceData>& iInstance)
      : Queue(iInstance, false, QStringLiteral("TTimedReceiver")) {
    // The handler keeps this, so a receiver must stay at its address while its queue can deliver.
    // The time is stored before the counter goes up, both with release order: whoever sees the new
    // count with an acquire load also sees the time that belongs to it.
    Queue.SetHandlers([this](const Ref<IBaseMessage>&) {
      HandledAt.store(TBenchClock::now().time_since_epoch().count(), std::memory_order_release);
      Handled.fetch_add(1, std::memory_order_release);
    });
  }
  TDefaultMessageQueue Queue;
  std::atomic<long long> HandledAt{0};
  std::atomic<long> Handled{0};
};

// Sorts the caller's vector in place. The index is rounded down: of 1000 samples, p50 is element
// 499 and p99 element 989. Without the check for empty, size() - 1 would wrap around.
void ReportLatency(benchmark::State& ioState, std::vector<double>& ioMicroseconds) {
  if (ioMicroseconds.empty()) return;
  std::sort(ioMicroseconds.begin(), ioMicroseconds.end());
  auto at = [&](double iQuantile) {
    return ioMicroseconds[static_cast<std::size_t>(iQuantile * (ioMicroseconds.size() - 1))];
  };
  ioState.counters["p50_us"] = at(0.50);
  ioState.counters["p99_us"] = at(0.99);
}

// Post one message, wait until its handler ran; with iBusy, another thread keeps the DispatchThread
// loaded with messages for a second queue all the while.
void MeasureLatency(benchmark::State& ioState, bool iBusy) {
  TMessageDispatcher dispatcher;
  TStandaloneDispatcherScope scope(dispatcher);
  // Declared after the dispatcher and its scope, so both queues are destroyed before them.
  TTimedReceiver receiver(nullptr), load(nullptr);
  std::atomic<bool> stop{false};
  std::thread loader;
  if (iBusy)
    loader = std::thread([&] {
      const Ref<IBaseMessage> message = MakeRef<TBaseMessage>(QStringLiteral("LOAD"), 0);
      while (!stop.load()) {
        // Keeps a short backlog rather than an unbounded one.
        if (TMessageActivity::Outstanding() < 64) dispatcher.PostMessage(load.Queue.GetHandle(), message);
        else std::this_thread::yield();
      }
    });
  std::vector<double> latencies;
  const Ref<IBaseMessage> message = MakeRef<TBaseMessage>(QStringLiteral("PING"), 0);
  for (auto _ : ioState) {
    // Read before posting: if the handler ran first, the loop below would wait for a change that
    // had already happened.
    const long before = receiver.Handled.load();
    const auto posted = TBenchClock::now();
    dispatcher.PostMessage(receiver.Queue.GetHandle(), message);
    while (receiver.Handled.load(std::memory_order_acquire) == before) std::this_thread::yield();
    // Takes the handler's own time stamp, so the delay until this thread notices the new count
    // stays out of the percentiles.
    const auto handled = TBenchClock::time_point(TBenchClock::duration(receiver.HandledAt.load()));
    latencies.push_back(std::chrono::duration<double, std::micro>(handled - posted).count());
  }
  // The order matters: the loader must have ended before the wait for idle, or it could go on
  // posting to a queue that is about to be destroyed. When idle, no thread was started and there
  // is nothing to join.
  stop = true;
  if (loader.joinable()) loader.join();
  TMessageActivity::WaitUntilIdle();
  ReportLatency(ioState, latencies);
}

void BM_PostToHandleLatencyIdle(benchmark::State& ioState) { MeasureLatency(ioState, false); }
BENCHMARK(BM_PostToHandleLatencyIdle)->UseRealTime();

void BM_PostToHandleLatencyBusy(benchmark::State& ioState) { MeasureLatency(ioState, true); }
BENCHMARK(BM_PostToHandleLatencyBusy)->UseRealTime();

// Messages posted round-robin to N default queues and handled, per second.
void BM_MessagesPerSecond(benchmark::State& ioState) {
  TMessageDispatcher dispatcher;
  TStandaloneDispatcherScope scope(dispatcher);
  // Held by pointer because a receiver has atomic members and a handler bound to its address, so
  // it cannot be moved when the vector grows.
  std::vector<std::unique_ptr<TTimedReceiver>> receivers;
  for (int i = 0; i < ioState.range(0); ++i) receivers.push_back(std::make_unique<TTimedReceiver>(nullptr));
  const Ref<IBaseMessage> message = MakeRef<TBaseMessage>(QStringLiteral("DATA"), QVariantList{1}, 0);
  constexpr int kBatch = 10000;
  for (auto _ : ioState) {
    // With 64 receivers, a batch gives the first 16 queues 157 messages and the others 156.
    for (int i = 0; i < kBatch; ++i)
      dispatcher.PostMessage(receivers[i % receivers.size()]->Queue.GetHandle(), message);
    // Waiting inside the timed loop makes the rate cover handling as well as posting, and lets no
    // backlog pass into the next batch.
    TMessageActivity::WaitUntilIdle();
  }
  ioState.SetItemsProcessed(ioState.iterations() * kBatch);
}
BENCHMARK(BM_MessagesPerSecond)->Arg(1)->Arg(8)->Arg(64)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
