// The streaming encoder's graph on the no-audio output's virtual clock (rendering exactly as far as
// the clock moves, on the calling thread):
// - BM_EncoderGraph: five player-side inputs with a source each, three live inputs (the no-audio
//   input played into their taps), the four taps, the local output and eight connections' taps,
//   with the silence detector on the master ("cpu_pct"), in turn with the same eight sources on the
//   no-audio output of an instance without the encoder ("cpu_pct_without"): processor time of the
//   whole process per second of programme (% of one core); "graph_cpu_pct": what the encoder adds,
//   the difference of the two (goal: at most 0.3 % of one core at 44.1 kHz). Compare with
//   bench_mix's BM_MixAtMixerRate/32, the mixing of 32 players.
// The sources read float WAV files, so that decoding costs little beside the mixing. That the
// mixing thread allocates nothing is the test EncoderRealtime's. The program's streams in real time
// beside ffmpeg are bench_encoder_streams.cpp's.
#include "BenchCore.h"
#include "BenchWav.h"

#include "modules/Audio/IBassRecordDevice.h"
#include "modules/Audio/TBassAudioModule.h"
#include "modules/Audio/TBassNoAudioMixer.h"
#include "modules/Core/TCoreModule.h"
#include "modules/Encoder/IEncoderModule.h"
#include "modules/Encoder/TBaseEncoderConnection.h"
#include "modules/Encoder/TBassStreamingEncoder.h"
#include "modules/Encoder/TEncoderModule.h"
#include "Playlist/AudioEngineServices.h"
#include "Playlist/IAudioSource.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/TCueablePlaylistItem.h"
#include "Classes/Base/TClock.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Devices/IAudioDeviceList.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Instance/TInstanceData.h"
#include "Classes/Lists/TListItemClasses.h"
#include "Classes/Objects/TMessageActivity.h"
#include "platform/audio/AudioLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kSeconds = 20;
constexpr int kConnections = 8;

// A connection that only taps the master, as every connection does before it encodes.
class TBenchTapConnection : public TBaseEncoderConnection {
public:
  static const TInstanceObjectClass& ClassInfo() {
    static const auto info = TInstanceObjectClass::Declare<TBenchTapConnection, TBaseEncoderConnection>(
        QStringLiteral("TBenchTapConnection"), {ClassIDAttribute(QStringLiteral("BenchTap"))});
    return info;
  }
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseEncoderConnection::TBaseEncoderConnection;
};

// Processor time per second of programme of five sources, with or without the encoder's graph.
double ProgrammeCpu(bool iWithEncoder, const QString& iMaterial) {
  QTemporaryDir folder;
  QDir().mkpath(folder.path() + QStringLiteral("/config"));
  TTestClock clock;
  TClockScope clockScope{clock};
  TInstanceArguments arguments;
  arguments.RootFolder = folder.path();
  arguments.ConfigParts = {icpAudio};
  arguments.ModuleClasses = {&TCoreModule::ClassInfo(), &TBassAudioModule::ClassInfo()};
  if (iWithEncoder) arguments.ModuleClasses.push_back(&TEncoderModule::ClassInfo());
  const Ref<TInstanceData> instance = TInstanceData::Create(arguments);
  const Ref<IConfiguration> config = instance->GetConfig();
  config->WriteString(QStringLiteral("bass"), QStringLiteral("NoAudio"), QStringLiteral("VirtualClock"),
                      QStringLiteral("on"));
  for (int index = 0; index < kConnections; ++index)
    config->WriteString(QStringLiteral("encoder"), QStringLiteral("Connection%1").arg(index), QStringLiteral("Type"),
                        QStringLiteral("BenchTap"));
  instance->Initialize();
  const Ref<TBassNoAudioMixer> noAudio =
      Supports<TBassAudioModule>(GetBassAudioModule(Ref<IInstanceData>(instance)))->NoAudioMixer();
  std::vector<Ref<IAudioSource>> sources;
  const auto item = [&] {
    return Supports<IPlaylistItem>(
        instance->GetFactory()->CreateObjectByClassID(IPlaylistItem::IID, QStringLiteral("Dummy")));
  };
  const char* devices[] = {"Encoder", "Encoder_Secondary", "Encoder_Player3", "Encoder_Player4",
                           "Encoder_HighPriority"};
  for (const char* device : devices) {
    const Ref<IPlaybackSourceBuilder> builder = Supports<IPlaybackSourceBuilder>(
        instance->GetPlaybackDevices()->FindByID(iWithEncoder ? QString::fromLatin1(device) : kNoAudioDeviceID));
    const Ref<TCueablePlaylistItem> cueable = MakeRef<TCueablePlaylistItem>(Ref<IInstanceData>(instance));
    cueable->SetDuration(kSeconds + 10);
    sources.push_back(builder->BuildFileSource(cueable, iMaterial));
  }
  // The live inputs: the no-audio input played into the taps, or onto the no-audio output.
  const Ref<IRecordDevice> input = Supports<IRecordDevice>(instance->GetRecordDevices()->FindByID(kNoAudioDeviceID));
  if (iWithEncoder) {
    const Ref<TBassStreamingEncoder> encoder = Supports<TBassStreamingEncoder>(
        GetModule<IEncoderModule>(Ref<IInstanceData>(instance), true)->GetEncoder());
    for (const TBassStreamingMixer tap : {smPlayerLine, smPlayerLine, smPlayerLineMic})
      sources.push_back(encoder->BuildRecordDeviceSourceEx(item(), input, encoder->GetMixerInterface(tap), 0, 0, 0));
  } else {
    const Ref<IStreamSourceBuilder> output =
        Supports<IStreamSourceBuilder>(instance->GetPlaybackDevices()->FindByID(kNoAudioDeviceID));
    for (int live = 0; live < 3; ++live) sources.push_back(output->BuildRecordDeviceSource(item(), input, 0, 0, 0));
  }
  for (const Ref<IAudioSource>& source : sources) source->Start();
  WaitUntilMessagesIdle();
  const double before = ProcessCPUSeconds();
  for (int done = 0; done < kSeconds * 1000; done += 10) {
    clock.Advance(10);
    noAudio->Pump();
  }
  const double cpu = ProcessCPUSeconds() - before;
  for (const Ref<IAudioSource>& source : sources) source->Stop();
  sources.clear();
  WaitUntilMessagesIdle();
  instance->Finalize();
  return cpu / kSeconds;
}

// Half a minute of a sweep, so that no source ends while it is measured.
QString Material() {
  static const QString path = [] {
    const QString file = QDir::tempPath() + QStringLiteral("/trevalon-bench-encoder.wav");
    std::vector<float> frames(std::size_t(kRate) * 2 * (kSeconds + 10));
    for (std::size_t frame = 0; frame < frames.size() / 2; ++frame) {
      const double t = double(frame) / kRate;
      frames[frame * 2] = float(0.3 * std::sin(2 * M_PI * (200 + 30 * t) * t));
      frames[frame * 2 + 1] = float(0.3 * std::sin(2 * M_PI * (300 + 20 * t) * t));
    }
    return WriteStereoFloatWav(file, kRate, frames) ? file : QString();
  }();
  return path;
}

// Rounds of both cases in turn, so that a change of the machine's load meets both alike.
void BM_EncoderGraph(benchmark::State& ioState) {
  if (Material().isEmpty()) {
    ioState.SkipWithError("the material could not be written");
    return;
  }
  double without = 0, with = 0;
  for (auto _ : ioState) {
    without += ProgrammeCpu(false, Material());
    with += ProgrammeCpu(true, Material());
  }
  const double rounds = double(ioState.iterations());
  ioState.counters["cpu_pct_without"] = without / rounds * 100.0;
  ioState.counters["cpu_pct"] = with / rounds * 100.0;
  ioState.counters["graph_cpu_pct"] = (with - without) / rounds * 100.0;
}
BENCHMARK(BM_EncoderGraph)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  TListItemClasses::Register(IEncoderConnection::IID, TBenchTapConnection::ClassInfo());
  PinToOneCore();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
