// Output devices: how soon sound reaches a device's ring after a start, how long JACK process
// callbacks take with 32 sources playing and whether any underruns, and how fast the no-audio
// device renders on a virtual clock. The JACK runs start their own server with the dummy driver
// (48 kHz, 256-frame period). TREVALON_BENCH_SECONDS sets the length of the underrun run (30).
#include "TestAudioSources.h"
#include "TestSoundServers.h"

#include "platform/audio/devices/TAudioOutput.h"
#include "platform/audio/devices/TJackBackend.h"
#include "platform/audio/devices/TNoAudioBackend.h"

#include "Classes/Base/TClock.h"
#include "Classes/Base/TInterfacedObject.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {
using TBenchClock = std::chrono::steady_clock;

// Silent until armed, then a tone; notes when its first sound was rendered into the ring.
class TArmedSource final : public TInterfacedObject, public IAudioRenderSource {
public:
  void Prepare(const TAudioFormat& iFormat) override { fChannels = iFormat.Channels; }
  void Render(float* oFrames, int iFrameCount) noexcept override {
    const bool armed = fArmed.load();
    for (int i = 0; i < iFrameCount * fChannels; ++i) oFrames[i] = armed ? 0.5f : 0.0f;
    if (armed && !fSounded.load(std::memory_order_relaxed)) {
      fFirstSound = TBenchClock::now();
      fSounded.store(true, std::memory_order_release);
    }
  }
  void Arm() { fArmed = true; }
  bool Sounded() const { return fSounded.load(std::memory_order_acquire); }
  TBenchClock::time_point FirstSound() const { return fFirstSound; }

private:
  int fChannels = 2;
  std::atomic<bool> fArmed{false};
  std::atomic<bool> fSounded{false};
  TBenchClock::time_point fFirstSound;
};

TJackTestServer& JackServer() {
  static TJackTestServer server(48000, 256);
  return server;
}

TAudioOutputSettings JackSettings() {
  TAudioOutputSettings settings;
  settings.Name = QStringLiteral("bench");
  settings.RenderAheadFrames = 2048;
  return settings;
}

void WaitForSound(const TArmedSource& iSource) {
  while (!iSource.Sounded()) std::this_thread::yield();
}

// Cold: the output is closed; the start call opens the client, prebuffers and starts.
void BM_StartLatencyCold(benchmark::State& state) {
  auto backend = MakeRef<TJackBackend>(JackServer().Name());
  for (auto _ : state) {
    auto source = MakeRef<TArmedSource>();
    source->Arm();
    TAudioOutput output(backend, {}, source, JackSettings());
    const auto begin = TBenchClock::now();
    output.Start();
    WaitForSound(*source);
    state.SetIterationTime(std::chrono::duration<double>(source->FirstSound() - begin).count());
  }
}
BENCHMARK(BM_StartLatencyCold)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// Prebuffered: the output runs with a full ring of silence; sound waits for ring space.
void BM_StartLatencyPrebuffered(benchmark::State& state) {
  auto backend = MakeRef<TJackBackend>(JackServer().Name());
  for (auto _ : state) {
    auto source = MakeRef<TArmedSource>();
    TAudioOutput output(backend, {}, source, JackSettings());
    output.Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto begin = TBenchClock::now();
    source->Arm();
    WaitForSound(*source);
    state.SetIterationTime(std::chrono::duration<double>(source->FirstSound() - begin).count());
  }
}
BENCHMARK(BM_StartLatencyPrebuffered)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// 32 tones summed by a test mixer on JACK: callback durations and underruns over the run.
void BM_Jack32SourcesUnderruns(benchmark::State& state) {
  const char* seconds = std::getenv("TREVALON_BENCH_SECONDS");
  const int runSeconds = seconds ? std::atoi(seconds) : 30;
  auto backend = MakeRef<TJackBackend>(JackServer().Name());
  for (auto _ : state) {
    auto mixer = MakeRef<TTestMixer>();
    for (int i = 0; i < 32; ++i) mixer->Add(MakeRef<TToneSource>(110.0 * (i + 1), 0.02f));
    TAudioOutput output(backend, QStringLiteral("system:playback_1|system:playback_2"), mixer, JackSettings());
    output.Start();
    std::this_thread::sleep_for(std::chrono::seconds(runSeconds));
    output.Stop();
    const auto& timings = output.CallbackTimings();
    state.counters["callbacks"] = static_cast<double>(timings.Count());
    state.counters["underruns"] = static_cast<double>(output.Underruns());
    state.counters["p50_us<="] = static_cast<double>(timings.PercentileMicroseconds(50));
    state.counters["p99_us<="] = static_cast<double>(timings.PercentileMicroseconds(99));
    state.counters["p99.9_us<="] = static_cast<double>(timings.PercentileMicroseconds(99.9));
    state.counters["max_us"] = static_cast<double>(timings.MaxNanoseconds()) / 1000.0;
    state.counters["mix_realtime"] = output.IsRealtime() ? 1 : 0;
  }
}
BENCHMARK(BM_Jack32SourcesUnderruns)->Iterations(1)->Unit(benchmark::kSecond);

// Ten minutes of a 3-source playout on the no-audio device and a virtual clock.
void BM_NoAudioTenMinutesVirtual(benchmark::State& state) {
  for (auto _ : state) {
    TTestClock clock;
    TClockScope scope(clock);
    auto backend = MakeRef<TNoAudioBackend>(TNoAudioSettings{napVirtualClock});
    auto mixer = MakeRef<TTestMixer>();
    for (int i = 0; i < 3; ++i) mixer->Add(MakeRef<TToneSource>(220.0 * (i + 1), 0.2f));
    TAudioOutputSettings settings;
    settings.RenderAhead = false;
    TAudioOutput output(backend, QStringLiteral("NOAUDIO"), mixer, settings);
    output.Start();
    for (int step = 0; step < 6000; ++step) {
      clock.Advance(100);
      backend->Pump();
    }
    benchmark::DoNotOptimize(output.MixedFrames());
  }
}
BENCHMARK(BM_NoAudioTenMinutesVirtual)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);  // the JACK server runs as a QProcess
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
