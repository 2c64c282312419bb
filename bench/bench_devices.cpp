// Output devices: how soon sound reaches a device's ring after a start; how long JACK process
// callbacks and the mixer's renders take with 32 decoded files playing through the real mixer, and
// whether any callback underruns; how fast the no-audio device renders on a virtual clock. The JACK
// runs start their own server with the dummy driver (48 kHz, 256-frame period).
// TREVALON_BENCH_SECONDS sets the length of the underrun run (30).
//
// The 32 files are made by ffmpeg in a temporary folder before the run: WAV, FLAC, MP3 and Ogg
// Vorbis at 48 and 44.1 kHz (those resampled by the mixer), each with a volume slide or an
// envelope. Counters: "cb_*" are the device callback (a copy from the ring), "mix_*" the mixing
// thread's renders of the mixer; the percentiles are power-of-two bucket bounds, and the whole
// distribution of both is printed after the run.
#include "TestAudioSources.h"
#include "TestPlayoutMixer.h"

#include "support/TestSoundServers.h"

#include "platform/audio/AudioLibrary.h"
#include "platform/audio/TAudioRegistry.h"
#include "platform/audio/devices/TAudioOutput.h"
#include "platform/audio/devices/TJackBackend.h"
#include "platform/audio/devices/TNoAudioBackend.h"
#include "platform/audio/mixer/TChannelRenderSource.h"

#include "Classes/Base/TClock.h"
#include "Classes/Base/TInterfacedObject.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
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

int BenchRunSeconds() {
  const char* seconds = std::getenv("TREVALON_BENCH_SECONDS");
  return seconds ? std::max(1, std::atoi(seconds)) : 30;
}

// Thirty-two files of iSeconds in iFolder, the playout formats in turn, a tone of its own each.
QStringList MakeBenchFiles(const QTemporaryDir& iFolder, int iSeconds) {
  const QList<TPlayoutFormat> formats = PlayoutFormats();
  QStringList files;
  for (int i = 0; i < 32; ++i) {
    const TPlayoutFormat& format = formats[i % formats.size()];
    const QString path = iFolder.filePath(QStringLiteral("source%1.%2").arg(i).arg(format.Extension));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 QStringList{"-nostdin", "-loglevel", "error", "-f", "lavfi", "-i",
                             QStringLiteral("sine=frequency=%1:duration=%2:sample_rate=%3")
                                 .arg(110 * (i + 1))
                                 .arg(iSeconds)
                                 .arg(format.Rate),
                             "-ac", "2"} +
                     format.Encoder + QStringList{"-y", path});
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitStatus() != QProcess::NormalExit ||
        ffmpeg.exitCode() != 0)
      return {};
    files.append(path);
  }
  return files;
}

// Times every render of the source it wraps, on the output's mixing thread.
class TTimedRenderSource final : public TInterfacedObject, public IAudioRenderSource {
public:
  explicit TTimedRenderSource(Ref<IAudioRenderSource> iInner) : fInner(std::move(iInner)) {}
  void Prepare(const TAudioFormat& iFormat) override { fInner->Prepare(iFormat); }
  void Render(float* oFrames, int iFrameCount) noexcept override {
    const auto begin = TBenchClock::now();
    fInner->Render(oFrames, iFrameCount);
    Timings.Add(std::chrono::duration_cast<std::chrono::nanoseconds>(TBenchClock::now() - begin).count());
  }
  TCallbackTimings Timings;

private:
  Ref<IAudioRenderSource> fInner;
};

void SetTimingCounters(benchmark::State& ioState, const char* iPrefix, const TCallbackTimings& iTimings) {
  const std::string prefix(iPrefix);
  ioState.counters[prefix + "count"] = static_cast<double>(iTimings.Count());
  ioState.counters[prefix + "p50_us<="] = static_cast<double>(iTimings.PercentileMicroseconds(50));
  ioState.counters[prefix + "p99_us<="] = static_cast<double>(iTimings.PercentileMicroseconds(99));
  ioState.counters[prefix + "p99.9_us<="] = static_cast<double>(iTimings.PercentileMicroseconds(99.9));
  ioState.counters[prefix + "max_us"] = static_cast<double>(iTimings.MaxNanoseconds()) / 1000.0;
}

void PrintDistribution(const char* iWhat, const TCallbackTimings& iTimings) {
  std::printf("%s, count per duration:", iWhat);
  for (int k = 0; k < TCallbackTimings::kBucketCount; ++k)
    if (iTimings.BucketCount(k) > 0)
      std::printf(" <%lldus:%lld", 1LL << k, static_cast<long long>(iTimings.BucketCount(k)));
  std::printf("\n");
}

// 32 decoded files through the real mixer on JACK: callback and render durations, underruns
// (target: none; the tests check only that such a playout plays).
void BM_Jack32DecodedSources(benchmark::State& state) {
  const int runSeconds = BenchRunSeconds();
  QTemporaryDir folder;
  const QStringList files = MakeBenchFiles(folder, runSeconds + 2);
  if (files.isEmpty()) {
    state.SkipWithError("ffmpeg could not make the files");
    return;
  }
  auto backend = MakeRef<TJackBackend>(JackServer().Name());
  for (auto _ : state) {
    const TPlayoutMixer playout = CreatePlayoutMixer(48000, files, runSeconds);
    if (playout.Mixer == 0) {
      state.SkipWithError("the mixer could not open the files");
      return;
    }
    auto timed = MakeRef<TTimedRenderSource>(
        MakeRef<TChannelRenderSource>(TAudioRegistry::Instance().Channel(playout.Mixer)));
    TAudioOutput output(backend, QStringLiteral("system:playback_1|system:playback_2"), timed,
                        JackSettings());
    output.Start();
    std::this_thread::sleep_for(std::chrono::seconds(runSeconds));
    output.Stop();
    AudioStreamFree(playout.Mixer);
    state.counters["underruns"] = static_cast<double>(output.Underruns());
    state.counters["underrun_frames"] = static_cast<double>(output.UnderrunFrames());
    state.counters["mix_realtime"] = output.IsRealtime() ? 1 : 0;
    SetTimingCounters(state, "cb_", output.CallbackTimings());
    SetTimingCounters(state, "mix_", timed->Timings);
    PrintDistribution("device callbacks", output.CallbackTimings());
    PrintDistribution("mixer renders", timed->Timings);
  }
}
BENCHMARK(BM_Jack32DecodedSources)->Iterations(1)->Unit(benchmark::kSecond);

// Thirty-two tones summed by the trivial test mixer on JACK: the device path alone (the ring, the
// mixing thread and the callbacks), apart from any decoding or mixing cost. Target: no underrun.
void BM_Jack32ToneSources(benchmark::State& state) {
  auto backend = MakeRef<TJackBackend>(JackServer().Name());
  for (auto _ : state) {
    auto mixer = MakeRef<TTestMixer>();
    for (int i = 0; i < 32; ++i) mixer->Add(MakeRef<TToneSource>(110.0 * (i + 1), 0.02f));
    TAudioOutput output(backend, QStringLiteral("system:playback_1|system:playback_2"), mixer,
                        JackSettings());
    output.Start();
    std::this_thread::sleep_for(std::chrono::seconds(BenchRunSeconds()));
    output.Stop();
    state.counters["underruns"] = static_cast<double>(output.Underruns());
    state.counters["underrun_frames"] = static_cast<double>(output.UnderrunFrames());
    state.counters["mix_realtime"] = output.IsRealtime() ? 1 : 0;
    SetTimingCounters(state, "cb_", output.CallbackTimings());
  }
}
BENCHMARK(BM_Jack32ToneSources)->Iterations(1)->Unit(benchmark::kSecond);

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
