// The playout on the engine, on the no-audio output's virtual clock (rendering exactly as far as
// the test clock moves):
// - BM_SegueFrameError/<step ms>: a playback control in automation plays A (5 s, Start Next at
//   4 s) and then B; "error_frames" is how many frames after A's Start Next position B's first
//   sample comes out, rendering in steps of the given length with every queue idle in between
//   (goal: 0 frames whatever the step: B's start is scheduled on the mixer's frame where A
//   reaches its Start Next, ahead of the pass that reacts to the marker).
// - BM_MarkerToMessage: a source's Start Next marker fires when the mixer takes its frame; the time
//   from the render call that mixes it to "AUDIOSOURCE_MARKER" arriving on a queue of the
//   "DispatchThread" ("p50_ms", "p99_ms"; goal p99 < 5 ms).
#include "modules/Audio/IBassAudioModule.h"
#include "modules/Audio/TBassAudioModule.h"
#include "modules/Audio/TBassNoAudioMixer.h"
#include "modules/Core/TCoreModule.h"
#include "modules/Playlist/TPlaylistModule.h"
#include "modules/Playout/TPlaybackControl.h"
#include "modules/Playout/TPlayoutInstance.h"
#include "Playlist/AudioEngineServices.h"
#include "Playlist/IAudioSource.h"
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

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <vector>

namespace {

constexpr int kRate = 44100;

// A 32-bit float stereo WAV whose frame n holds (n + 1) / 2^24 on the left: the output shows which
// source frame it came from.
QString WriteIndexWav(const QString& iFolder, double iSeconds) {
  const QString filename = iFolder + QStringLiteral("/index.wav");
  const auto frames = static_cast<std::uint32_t>(iSeconds * kRate);
  QByteArray data;
  const auto put32 = [&](std::uint32_t iValue) { data.append(reinterpret_cast<const char*>(&iValue), 4); };
  const auto put16 = [&](std::uint16_t iValue) { data.append(reinterpret_cast<const char*>(&iValue), 2); };
  data.append("RIFF");
  put32(36 + frames * 8);
  data.append("WAVEfmt ");
  put32(16);
  put16(3);
  put16(2);
  put32(kRate);
  put32(kRate * 8);
  put16(8);
  put16(32);
  data.append("data");
  put32(frames * 8);
  for (std::uint32_t n = 0; n < frames; ++n) {
    const float left = float(n + 1) / 16777216.0f, right = -left;
    data.append(reinterpret_cast<const char*>(&left), 4);
    data.append(reinterpret_cast<const char*>(&right), 4);
  }
  QFile file(filename);
  if (file.open(QIODevice::WriteOnly)) file.write(data);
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

void BM_SegueFrameError(benchmark::State& ioState) {
  const int step = int(ioState.range(0));
  std::int64_t error = 0;
  for (auto _ : ioState) {
    TEnginePlayout engine;
    TPlaybackControl& control = dynamic_cast<TPlaybackControl&>(*engine.Playout->GetPlaybackControl(0));
    control.Add(engine.Item(4));
    control.Add(engine.Item(0));
    control.SetAutomation(true);
    control.AutomationPlay();
    for (int done = 0; done < 4600; done += step) {
      engine.Step(step);
      control.CheckNow();
    }
    std::int64_t a = -1, b = -1;
    for (std::int64_t t = 0; t < engine.Frames() && a < 0; ++t)
      if (engine.Frame(t) == 0) a = t;
    for (std::int64_t t = a; a >= 0 && t < engine.Frames() && b < 0; ++t)
      if (engine.Frame(t) != t - a) b = t;
    error = b < 0 ? -1 : b - a - 4 * kRate;
  }
  ioState.counters["error_frames"] = double(error);
}
BENCHMARK(BM_SegueFrameError)->Arg(1)->Arg(10)->Arg(23)->Iterations(1)->Unit(benchmark::kMillisecond);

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

}  // namespace

BENCHMARK_MAIN();
