// The playout on the engine, on the no-audio output's virtual clock (rendering exactly as far as
// the test clock moves):
// - BM_SegueFrameError/<step ms>: a playback control in automation plays A (5 s, Start Next at
//   4 s) and then B; "error_frames" is how many frames after A's Start Next position B's first
//   sample comes out, rendering in steps of the given length with every queue idle in between
//   (goal: 0 frames whatever the step: B's start is scheduled on the mixer's frame where A
//   reaches its Start Next, ahead of the pass that reacts to the marker).
// - BM_EndSegueFrameError/<step ms>: the same with A without a Start Next: B follows where A's
//   audio ends, at 5 s (goal: 0 frames whatever the step, a gapless album).
// - BM_MarkerToMessage: a source's Start Next marker fires when the mixer takes its frame; the time
//   from the render call that mixes it to "AUDIOSOURCE_MARKER" arriving on a queue of the
//   "DispatchThread" ("p50_ms", "p99_ms"; goal p99 < 5 ms).
// - BM_StartLatency/<noaudio|jack>/<warm|cold>: from a player's Start call to the first non-zero
//   sample its device's mixer renders into the output's ring, on the no-audio output in wall-clock
//   pace and on a JACK server with the dummy driver that the benchmark starts (44.1 kHz, 256-frame
//   period). Warm: the item was loaded 200 to 291 ms before, its decoder has read ahead; cold: the file
//   was dropped from the page cache and the player loaded it just before the start. Goals: warm at
//   most one mixer block (the device's period; the no-audio output's update interval) + 3 ms,
//   cold at most 10 ms.
// - BM_MixDensity/<N>: N cueable sources (MP3 VBR and 48 kHz FLAC in turn, on the 44.1 kHz
//   no-audio output, rendered on the virtual clock), each with a fade-in and a volume envelope:
//   processor time of the whole process (mixing, resampling, decoder threads) per source per
//   second of audio ("cpu_per_source_pct", % of one core; goal at most 0.5 % with 32 sources).
#include "BenchCore.h"
#include "BenchWav.h"
#include "support/TestSoundServers.h"

#include "modules/Audio/IBassAudioModule.h"
#include "modules/Audio/TBassAudioModule.h"
#include "modules/Audio/TBassMixer.h"
#include "modules/Audio/TBassMixerPlaybackDevice.h"
#include "modules/Audio/TBassNoAudioMixer.h"
#include "modules/Core/TCoreModule.h"
#include "modules/Playout/GUI/TPlaylistModule.h"
#include "modules/Playout/TPlaybackControl.h"
#include "modules/Playout/TPlayoutInstance.h"
#include "Playlist/AudioEngineServices.h"
#include "Playlist/IAudioSource.h"
#include "Playlist/IEnvelope.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Base/TClock.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Devices/IAudioDeviceConfig.h"
#include "Classes/Devices/IAudioDeviceList.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TDefaultMessageQueue.h"
#include "Classes/Objects/TInstanceObject.h"
#include "Classes/Objects/TMessageActivity.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/TAudioRegistry.h"
#include "platform/audio/devices/TAudioOutput.h"
#include "platform/audio/devices/TJackBackend.h"
#include "platform/audio/mixer/AudioMixerLibrary.h"
#include "platform/audio/mixer/TChannelRenderSource.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kRate = 44100;

// A 32-bit float stereo WAV whose frame n holds (n + 1) / 2^24 on the left: the output shows which
// source frame it came from.
QString WriteIndexWav(const QString& iFolder, double iSeconds) {
  const QString filename = iFolder + QStringLiteral("/index.wav");
  const auto count = static_cast<std::uint32_t>(iSeconds * kRate);
  std::vector<float> frames(2 * std::size_t(count));
  for (std::uint32_t n = 0; n < count; ++n) {
    frames[2 * n] = float(n + 1) / 16777216.0f;
    frames[2 * n + 1] = -frames[2 * n];
  }
  WriteStereoFloatWav(filename, kRate, frames);
  return filename;
}

std::int64_t IndexOf(float iLeft) {
  return iLeft == 0 ? -1 : static_cast<std::int64_t>(iLeft * 16777216.0f + 0.5f) - 1;
}

// A playout instance on the virtual clock with the output captured.
struct TEnginePlayout {
  QTemporaryDir Folder;
  TTestClock Clock{EncodeDateTime(2024, 1, 15, 11, 0, 0)};
  TClockScope ClockScope{Clock};
  Ref<TPlayoutInstance> Playout;
  Ref<TBassNoAudioMixer> NoAudio;
  std::vector<float> Output;
  std::size_t Used = 0;
  TAudioHandle CaptureDSP = 0;
  QString IndexFile;

  TEnginePlayout() {
    QDir().mkpath(Folder.path() + QStringLiteral("/config"));
    IndexFile = WriteIndexWav(Folder.path(), 5);
    TInstanceArguments arguments;
    arguments.RootFolder = Folder.path();
    arguments.ModuleClasses = {&TCoreModule::ClassInfo(), &TBassAudioModule::ClassInfo(),
                               &TPlaylistModule::ClassInfo()};
    Playout = TPlayoutInstance::Create(arguments);
    Playout->GetConfig()->WriteString(QStringLiteral("bass"), QStringLiteral("NoAudio"),
                                      QStringLiteral("VirtualClock"), QStringLiteral("on"));
    Playout->Initialize();
    Playout->GetDeviceConfig()->SetSingleAssignment(adtPlayback, QStringLiteral("Default"), kNoAudioDeviceID);
    NoAudio = Supports<TBassAudioModule>(GetBassAudioModule(Ref<IInstanceData>(Playout)))->NoAudioMixer();
    Output.assign(std::size_t(kRate) * 2 * 12, 0.0f);
    const auto capture = [](TAudioHandle, TAudioHandle, float* ioFrames, int iFrames, int iChannels, void* iUser) {
      auto& self = *static_cast<TEnginePlayout*>(iUser);
      const std::size_t count =
          std::min(std::size_t(iFrames) * std::size_t(iChannels), self.Output.size() - self.Used);
      std::memcpy(self.Output.data() + self.Used, ioFrames, count * sizeof(float));
      self.Used += count;
    };
    CaptureDSP = AudioChannelSetDSP(NoAudio->MixerChannel(), capture, this, -1000);
    Playout->InitializePlayout();
    WaitUntilMessagesIdle();
  }
  ~TEnginePlayout() {
    WaitUntilMessagesIdle();
    AudioChannelRemoveDSP(NoAudio->MixerChannel(), CaptureDSP);
    NoAudio = nullptr;
    Playout->Finalize();
  }
  Ref<IPlaylistItem> Item(TTimeValue iStartNext) {
    const Ref<IFilePlaylistItem> item =
        InterfaceCast<IFilePlaylistItem>(CreatePlaylistItem(Ref<IInstanceData>(Playout), QStringLiteral("File")));
    item->SetFilename(IndexFile);
    item->SetDuration(5);
    if (iStartNext > 0) item->SetCuePosition(ptStartNext, iStartNext);
    return item;
  }
  void Step(int iMilliseconds) {
    Clock.Advance(iMilliseconds);
    NoAudio->Pump();
    AudioSyncPumpDrain();
    WaitUntilMessagesIdle();
  }
  std::int64_t Frame(std::int64_t iFrame) const { return IndexOf(Output[std::size_t(iFrame) * 2]); }
  std::int64_t Frames() const { return std::int64_t(Used / 2); }
};

// Frames after A's segue position (its Start Next, or its end without one) at which B's first
// sample comes out, rendering in steps of iStep ms.
std::int64_t SegueFrameError(int iStep, TTimeValue iStartNext) {
  TEnginePlayout engine;
  TPlaybackControl& control = dynamic_cast<TPlaybackControl&>(*engine.Playout->GetPlaybackControl(0));
  control.Add(engine.Item(iStartNext));
  control.Add(engine.Item(0));
  control.SetAutomation(true);
  control.AutomationPlay();
  const TTimeValue segue = iStartNext > 0 ? iStartNext : 5;
  for (int done = 0; done < int(segue * 1000) + 600; done += iStep) {
    engine.Step(iStep);
    control.CheckNow();
  }
  std::int64_t a = -1, b = -1;
  for (std::int64_t t = 0; t < engine.Frames() && a < 0; ++t)
    if (engine.Frame(t) == 0) a = t;
  for (std::int64_t t = a; a >= 0 && t < engine.Frames() && b < 0; ++t)
    if (engine.Frame(t) != t - a) b = t;
  return b < 0 ? -1 : b - a - std::llround(segue * kRate);
}

void BM_SegueFrameError(benchmark::State& ioState) {
  std::int64_t error = 0;
  for (auto _ : ioState) error = SegueFrameError(int(ioState.range(0)), 4);
  ioState.counters["error_frames"] = double(error);
}
BENCHMARK(BM_SegueFrameError)->Arg(1)->Arg(10)->Arg(23)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_EndSegueFrameError(benchmark::State& ioState) {
  std::int64_t error = 0;
  for (auto _ : ioState) error = SegueFrameError(int(ioState.range(0)), 0);
  ioState.counters["error_frames"] = double(error);
}
BENCHMARK(BM_EndSegueFrameError)->Arg(1)->Arg(10)->Arg(23)->Iterations(1)->Unit(benchmark::kMillisecond);

// Notes when "AUDIOSOURCE_MARKER" reaches its queue on the "DispatchThread".
class TMarkerClock : public TInstanceObject {
public:
  static const TInstanceObjectClass& ClassInfo() {
    static const auto info =
        TInstanceObjectClass::Declare<TMarkerClock, TInstanceObject>(QStringLiteral("TMarkerClock"), {});
    return info;
  }
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TInstanceObject::TInstanceObject;

  std::atomic<std::int64_t> Arrived{0};

protected:
  std::unique_ptr<TMessageQueue> CreateMessageQueue() override {
    return std::make_unique<TDefaultMessageQueue>(Instance(), false, ClassType().Name());
  }
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override {
    if (iMessage->GetMessageType() == kAudioSourceMarker)
      Arrived = std::chrono::duration_cast<std::chrono::microseconds>(
                    std::chrono::steady_clock::now().time_since_epoch())
                    .count();
  }
};

void BM_MarkerToMessage(benchmark::State& ioState) {
  TEnginePlayout engine;
  const Ref<IPlaylistItem> item = engine.Item(1.0);
  const Ref<IPlaybackSourceBuilder> builder =
      Supports<IPlaybackSourceBuilder>(engine.Playout->GetPlaybackDevices()->FindByID(kNoAudioDeviceID));
  const Ref<IAudioSource> source = builder->BuildFileSource(item, engine.IndexFile);
  const Ref<TMarkerClock> clock = MakeRef<TMarkerClock>(Ref<IInstanceData>(engine.Playout));
  source->AddObserver(clock->GetMessageHandle());
  source->Start();
  std::vector<double> latencies;
  for (auto _ : ioState) {
    source->SetPosition(0.955);
    engine.Step(10);
    clock->Arrived = 0;
    // The fifth block of 10 ms after the seek holds the marker at 1.0 s.
    engine.Clock.Advance(10);
    engine.NoAudio->Pump();
    engine.Clock.Advance(10);
    engine.NoAudio->Pump();
    engine.Clock.Advance(10);
    engine.NoAudio->Pump();
    engine.Clock.Advance(10);
    const auto started = std::chrono::steady_clock::now();
    engine.NoAudio->Pump();
    AudioSyncPumpDrain();
    while (clock->Arrived == 0 &&
           std::chrono::steady_clock::now() - started < std::chrono::milliseconds(500))
      std::this_thread::yield();
    const std::int64_t begin =
        std::chrono::duration_cast<std::chrono::microseconds>(started.time_since_epoch()).count();
    if (clock->Arrived != 0) latencies.push_back(double(clock->Arrived - begin) / 1000.0);
    WaitUntilMessagesIdle();
  }
  source->Stop();
  source->RemoveObserver(clock->GetMessageHandle());
  std::sort(latencies.begin(), latencies.end());
  if (!latencies.empty()) {
    ioState.counters["p50_ms"] = latencies[latencies.size() / 2];
    ioState.counters["p99_ms"] = latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)];
  }
  ioState.counters["delivered"] = double(latencies.size());
}
BENCHMARK(BM_MarkerToMessage)->Iterations(200)->Unit(benchmark::kMillisecond);

// A stereo 44.1 kHz mixer that a JACK output pulls (the dummy driver of the server the benchmark
// starts), where the engine's JACK device will stand: the parent of a mixer playback device.
class TBenchJackMixer : public TUpdateObject, public virtual IBassMixerProvider {
public:
  static const TInstanceObjectClass& ClassInfo() {
    static const auto info =
        TInstanceObjectClass::Declare<TBenchJackMixer, TUpdateObject>(QStringLiteral("TBenchJackMixer"), {});
    return info;
  }
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  TBenchJackMixer(const Ref<IInstanceData>& iInstance, const QString& iServer) : TUpdateObject(iInstance) {
    fChannel = AudioMixerStreamCreate(
        kRate, 2, std::uint32_t(asfFloat) | std::uint32_t(asfDecode) | std::uint32_t(mxfNonStop));
    fMixer = MakeRef<TBassMixer>(iInstance, fChannel, 1);
    TAudioOutputSettings settings;
    settings.Name = QStringLiteral("bench");
    settings.Format = {kRate, 2};
    fOutput = std::make_unique<TAudioOutput>(
        MakeRef<TJackBackend>(iServer), QStringLiteral("system:playback_1|system:playback_2"),
        MakeRef<TChannelRenderSource>(TAudioRegistry::Instance().Channel(fChannel)), settings);
    fOutput->Start();
  }
  ~TBenchJackMixer() override {
    MarkDeleting();
    fOutput.reset();
    fMixer = nullptr;
    AudioStreamFree(fChannel);
  }
  Ref<IBassMixer> GetMixer(int) override { return fMixer; }
  bool IsMixerMuted(int) override { return false; }
  TAudioHandle MixerChannel() const { return fChannel; }

private:
  TAudioHandle fChannel = 0;
  Ref<IBassMixer> fMixer;
  std::unique_ptr<TAudioOutput> fOutput;
};

TJackTestServer& BenchJackServer() {
  static TJackTestServer server(kRate, 256);
  return server;
}

using TLatencyClock = std::chrono::steady_clock;

std::int64_t LatencyNow() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(TLatencyClock::now().time_since_epoch())
      .count();
}

// A playout instance on a device in real time (the no-audio output at wall-clock pace, or a mixer
// playback device on JACK) that notes when its mixer first renders a non-zero sample.
struct TLatencyPlayout {
  QTemporaryDir Folder;
  Ref<TPlayoutInstance> Playout;
  Ref<TBenchJackMixer> Jack;
  Ref<TBassMixerPlaybackDevice> JackDevice;
  TAudioHandle Mixer = 0;
  TAudioHandle DSP = 0;
  std::atomic<std::int64_t> FirstSound{0};
  QString File;

  explicit TLatencyPlayout(bool iJack) {
    QDir().mkpath(Folder.path() + QStringLiteral("/config"));
    File = WriteIndexWav(Folder.path(), 5);
    TInstanceArguments arguments;
    arguments.RootFolder = Folder.path();
    arguments.ModuleClasses = {&TCoreModule::ClassInfo(), &TBassAudioModule::ClassInfo(),
                               &TPlaylistModule::ClassInfo()};
    Playout = TPlayoutInstance::Create(arguments);
    Playout->Initialize();
    const Ref<IInstanceData> instance(Playout);
    QString device = kNoAudioDeviceID;
    Mixer = Supports<TBassAudioModule>(GetBassAudioModule(instance))->NoAudioMixer()->MixerChannel();
    if (iJack) {
      Jack = MakeRef<TBenchJackMixer>(instance, BenchJackServer().Name());
      device = QStringLiteral("BENCHJACK");
      JackDevice = MakeRef<TBassMixerPlaybackDevice>(instance, Ref<IBassMixerProvider>(Jack), 0, 0, 2, 1,
                                                     device, device, device, device);
      Playout->GetPlaybackDevices()->Add(Ref<IInterface>(Ref<IPlaybackDevice>(JackDevice)));
      Mixer = Jack->MixerChannel();
    }
    Playout->GetDeviceConfig()->SetSingleAssignment(adtPlayback, QStringLiteral("Default"), device);
    const auto noteSound = [](TAudioHandle, TAudioHandle, float* ioFrames, int iFrames, int iChannels,
                              void* iUser) {
      auto& self = *static_cast<TLatencyPlayout*>(iUser);
      if (self.FirstSound.load(std::memory_order_relaxed) != 0) return;
      for (int i = 0; i < iFrames * iChannels; ++i)
        if (ioFrames[i] != 0) {
          self.FirstSound.store(LatencyNow(), std::memory_order_release);
          return;
        }
    };
    FirstSound = 1;  // nothing is noted until a start arms it
    DSP = AudioChannelSetDSP(Mixer, noteSound, this, -1000);
    Playout->InitializePlayout();
    WaitUntilMessagesIdle();
  }
  ~TLatencyPlayout() {
    WaitUntilMessagesIdle();
    AudioChannelRemoveDSP(Mixer, DSP);
    if (JackDevice) Playout->GetPlaybackDevices()->DeleteByDeviceClass(JackDevice->GetDeviceClass());
    JackDevice = nullptr;
    Playout->Finalize();
    Jack = nullptr;
  }
  Ref<IPlaylistItem> Item() {
    const Ref<IFilePlaylistItem> item = InterfaceCast<IFilePlaylistItem>(
        CreatePlaylistItem(Ref<IInstanceData>(Playout), QStringLiteral("File")));
    item->SetFilename(File);
    item->SetDuration(5);
    return item;
  }
};

void DropFileFromPageCache(const QString& iPath) {
  const int file = open(QFile::encodeName(iPath).constData(), O_RDONLY);
  if (file < 0) return;
  posix_fadvise(file, 0, 0, POSIX_FADV_DONTNEED);
  close(file);
}

void BM_StartLatency(benchmark::State& ioState, bool iJack, bool iWarm) {
  if (iJack && BenchJackServer().Name().isEmpty()) {
    ioState.SkipWithError(BenchJackServer().Error().toStdString().c_str());
    return;
  }
  TLatencyPlayout engine(iJack);
  TPlaybackControl& control = dynamic_cast<TPlaybackControl&>(*engine.Playout->GetPlaybackControl(0));
  std::vector<double> latencies;
  for (auto _ : ioState) {
    if (!iWarm) DropFileFromPageCache(engine.File);
    // The assist mode loads a new item into the empty player on its own (building it off the
    // caller's thread).
    control.Add(engine.Item());
    const Ref<IPlaylistPlayerControl> player = control.GetPlayer(0);
    const std::int64_t added = LatencyNow();
    while (player->GetState() != psLoaded && LatencyNow() - added < 2'000'000'000) std::this_thread::yield();
    if (player->GetState() != psLoaded) {
      ioState.SkipWithError("the player did not load the item");
      return;
    }
    // Warm: the decoder has read ahead; the start falls anywhere in the device's cycle.
    if (iWarm) std::this_thread::sleep_for(std::chrono::milliseconds(200 + 13 * (latencies.size() % 8)));
    engine.FirstSound = 0;
    const std::int64_t start = LatencyNow();
    player->Start();
    while (engine.FirstSound.load(std::memory_order_acquire) == 0 && LatencyNow() - start < 1'000'000'000)
      std::this_thread::yield();
    const std::int64_t sounded = engine.FirstSound.load(std::memory_order_acquire);
    const double seconds = sounded > 1 ? double(sounded - start) / 1e9 : 1.0;
    ioState.SetIterationTime(seconds);
    latencies.push_back(seconds * 1000.0);
    engine.FirstSound = 1;
    player->Stop();
    player->Close();
    WaitUntilMessagesIdle();
  }
  std::sort(latencies.begin(), latencies.end());
  ioState.counters["p50_ms"] = latencies[latencies.size() / 2];
  ioState.counters["max_ms"] = latencies.back();
}

// The density material: 12 s with distinct channels, MP3 VBR at 44.1 kHz and FLAC at 48 kHz.
QString DensityMaterial(bool iFlac) {
  const std::string folder = "/tmp/trevalon-bench-engine";
  const std::string path = folder + (iFlac ? "/density-48k.flac" : "/density-vbr.mp3");
  if (access(path.c_str(), R_OK) != 0) {
    const std::string command = "mkdir -p " + folder +
                                " && ffmpeg -nostdin -loglevel error -y -f lavfi -i "
                                "'aevalsrc=0.4*sin(2*PI*(200+20*t)*t)+0.1*random(0)|0.4*sin(2*PI*(300+10*t)*"
                                "t)+0.1*random(1):d=12:s=" +
                                std::string(iFlac ? "48000' -c:a flac " : "44100' -c:a libmp3lame -q:a 2 ") +
                                path;
    if (std::system(command.c_str()) != 0) return {};
  }
  return QString::fromStdString(path);
}

void BM_MixDensity(benchmark::State& ioState) {
  const int count = int(ioState.range(0));
  const QString files[] = {DensityMaterial(false), DensityMaterial(true)};
  if (files[0].isEmpty() || files[1].isEmpty()) {
    ioState.SkipWithError("ffmpeg could not make the material");
    return;
  }
  constexpr int kSeconds = 10;
  double cpu = 0;
  for (auto _ : ioState) {
    TEnginePlayout engine;
    const Ref<IPlaybackSourceBuilder> builder =
        Supports<IPlaybackSourceBuilder>(engine.Playout->GetPlaybackDevices()->FindByID(kNoAudioDeviceID));
    std::vector<Ref<IAudioSource>> sources;
    for (int i = 0; i < count; ++i) {
      const Ref<IFilePlaylistItem> item = InterfaceCast<IFilePlaylistItem>(
          CreatePlaylistItem(Ref<IInstanceData>(engine.Playout), QStringLiteral("File")));
      item->SetFilename(files[i % 2]);
      item->SetDuration(12);
      item->SetCuePosition(ptFadeIn, 1.0);
      const Ref<IEnvelope> envelope = item->GetVolumeEnvelope();
      envelope->AddPoint(2.0, -3.0f, QString());
      envelope->AddPoint(5.0, -12.0f, QString());
      envelope->AddPoint(8.0, 0.0f, QString());
      const Ref<IAudioSource> source = builder->BuildFileSource(item, files[i % 2]);
      source->SetVolumeEnvelope(envelope);
      source->Start();
      sources.push_back(source);
    }
    WaitUntilMessagesIdle();
    const double before = ProcessCPUSeconds();
    for (int done = 0; done < kSeconds * 1000; done += 100) engine.Step(100);
    cpu += ProcessCPUSeconds() - before;
    for (const Ref<IAudioSource>& source : sources) source->Stop();
  }
  const double audio = double(kSeconds) * double(ioState.iterations());
  ioState.counters["cpu_per_source_pct"] = cpu / audio / count * 100.0;
  ioState.counters["cpu_total_pct"] = cpu / audio * 100.0;
}
BENCHMARK(BM_MixDensity)->Arg(8)->Arg(32)->Arg(128)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);  // the JACK server runs as a QProcess
  for (const bool jack : {false, true})
    for (const bool warm : {true, false})
      benchmark::RegisterBenchmark(
          (std::string("BM_StartLatency/") + (jack ? "jack" : "noaudio") + (warm ? "/warm" : "/cold"))
              .c_str(),
          BM_StartLatency, jack, warm)
          ->UseManualTime()
          ->Iterations(20)
          ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
