// The cartwall engine of a playout on the no-audio output at wall-clock pace:
// - BM_CartStartLatency: from "CARTWALL 1 START" handed to the remote controller to the first
//   non-zero sample the output's mixer renders, the cart loaded some 200 ms before (its decoder has
//   read ahead). Goal: at most what a warm player start takes (bench_engine's
//   BM_StartLatency/noaudio/warm) + 1 ms: the command goes through the engine's queue on the shared
//   dispatch thread.
// - BM_LoadPage/10x10: a page file of 100 carts on a 10 x 10 grid loaded until every cart player
//   rests stopped ("ms"), and what the process's resident memory grew by per idle cart
//   ("rss_kb_per_cart"; an idle cart holds only its on-air control).
// - BM_LoadCarts: the same for pages of 250, 1,000 and 4,000 carts, each size on a playout of its own
//   grid, the sizes in turn for TREVALON_BENCH_ROUNDS (5) rounds; the median of each size ("ms_250",
//   "ms_1000", "ms_4000") and their ratio ("ratio", 4,000 to 1,000), the largest ratio of a round's
//   two loads ("ratio_max") and the rounds whose ratio exceeds 5 ("rounds_over_5"). Goal: linear in
//   the carts (a few shared loaders, not a thread per cart): 4,000 within 5 x 1,000 and 10 s. A load
//   of 1,000 carts lasts about a fifth of a second, which the machine's other work moves by as much
//   as the goal's margin: the sizes take turns and their medians are compared.
#include "BenchMedian.h"
#include "BenchWav.h"

#include "modules/Audio/TBassAudioModule.h"
#include "modules/Audio/TBassNoAudioMixer.h"
#include "modules/Cartwall/GUI/TCartwallModule.h"
#include "modules/Core/TCoreModule.h"
#include "modules/Playout/GUI/TPlaylistModule.h"
#include "modules/Playout/TPlayoutInstance.h"
#include "Playlist/ICartPlayerControl.h"
#include "Playlist/ICartwallControl.h"
#include "Playlist/ICartwallItemList.h"
#include "Playlist/ICartwallPageControl.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Devices/IAudioDeviceConfig.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Instance/InstanceConfigKeys.h"
#include "Classes/Objects/TMessageActivity.h"
#include "platform/audio/AudioLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::uint32_t kRate = 44100;

std::int64_t Now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The process's resident memory in kB.
long ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

// A playout with the cartwall on a grid of the given size, its carts playing a five-second tone on
// the no-audio output in wall-clock pace; notes when the output's mixer first renders sound.
struct TCartwallPlayout {
  QTemporaryDir Folder;
  QString ToneFile;
  Ref<TPlayoutInstance> Playout;
  Ref<ICartwallControl> Cartwall;
  TAudioHandle Mixer = 0;
  TAudioHandle DSP = 0;
  std::atomic<std::int64_t> FirstSound{1};

  TCartwallPlayout(int iWidth, int iHeight) {
    QDir().mkpath(Folder.path() + QStringLiteral("/config"));
    ToneFile = Folder.path() + QStringLiteral("/tone.wav");
    WriteToneWav(ToneFile, kRate, 5);
    TInstanceArguments arguments;
    arguments.RootFolder = Folder.path();
    arguments.ModuleClasses = {&TCoreModule::ClassInfo(), &TBassAudioModule::ClassInfo(),
                               &TPlaylistModule::ClassInfo(), &TCartwallModule::ClassInfo()};
    Playout = TPlayoutInstance::Create(arguments);
    IConfiguration& config = *Playout->GetConfig();
    config.WriteInteger(kInstanceCategory, QStringLiteral("Cartwall"), QStringLiteral("PlayerCountX"), iWidth);
    config.WriteInteger(kInstanceCategory, QStringLiteral("Cartwall"), QStringLiteral("PlayerCountY"), iHeight);
    Playout->Initialize();
    Playout->GetDeviceConfig()->SetSingleAssignment(adtPlayback, QStringLiteral("Default"), kNoAudioDeviceID);
    Mixer = Supports<TBassAudioModule>(GetBassAudioModule(Ref<IInstanceData>(Playout)))->NoAudioMixer()->MixerChannel();
    const auto noteSound = [](TAudioHandle, TAudioHandle, float* ioFrames, int iFrames, int iChannels, void* iUser) {
      auto& self = *static_cast<TCartwallPlayout*>(iUser);
      if (self.FirstSound.load(std::memory_order_relaxed) != 0) return;
      for (int i = 0; i < iFrames * iChannels; ++i)
        if (ioFrames[i] != 0) {
          self.FirstSound.store(Now(), std::memory_order_release);
          return;
        }
    };
    DSP = AudioChannelSetDSP(Mixer, noteSound, this, -1000);
    Playout->InitializePlayout();
    Cartwall = Supports<ICartwallControl>(Playout->GetCartwallControl());
    WaitUntilMessagesIdle();
  }
  ~TCartwallPlayout() {
    WaitUntilMessagesIdle();
    AudioChannelRemoveDSP(Mixer, DSP);
    Cartwall = nullptr;
    Playout->Finalize();
  }

  // A page file with a cart of the tone on every cell.
  QString PageFile(int iWidth, int iHeight) {
    QString carts;
    for (int y = 0; y < iHeight; ++y)
      for (int x = 0; x < iWidth; ++x)
        carts += QStringLiteral("<CartwallItem Class=\"Audio\" ID=\"{%1}\" Left=\"%2\" Top=\"%3\"><PlaylistItem "
                                "Class=\"File\"><Filename>%4</Filename><Duration>5</Duration></PlaylistItem>"
                                "</CartwallItem>")
                     .arg(y * iWidth + x)
                     .arg(x)
                     .arg(y)
                     .arg(ToneFile);
    const QString filename = Folder.path() + QStringLiteral("/page.cwp");
    QFile file(filename);
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(("<CartwallPage><CartwallItems>" + carts + "</CartwallItems></CartwallPage>").toUtf8());
    return filename;
  }
  // Waits (iSeconds at most) until every cart of the active page rests stopped. A loaded cart stays
  // stopped, so each look goes on from the first cart not yet seen stopped: looking at every cart
  // every time took the cartwall's lock thousands of times a millisecond, which the loads wait for.
  bool WaitAllStopped(int iSeconds = 2) {
    const Ref<ICartwallPageControl> page = Cartwall->GetActivePage();
    const int count = page->GetItems()->GetCount();
    const std::int64_t begun = Now();
    int first = 0;
    while (Now() - begun < std::int64_t(iSeconds) * 1'000'000'000) {
      for (; first < count; ++first) {
        const Ref<ICartPlayerControl> player = page->GetPlayerControl(first);
        if (!player || player->GetState() != psStopped) break;
      }
      if (first == count) return true;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
  }
};

void BM_CartStartLatency(benchmark::State& ioState) {
  TCartwallPlayout cartwall(3, 1);
  cartwall.Cartwall->GetActivePage()->LoadFromFile(cartwall.PageFile(1, 1));
  if (!cartwall.WaitAllStopped()) {
    ioState.SkipWithError("the cart did not load");
    return;
  }
  const Ref<IRemoteController> remote = cartwall.Playout->GetRemoteController();
  std::vector<double> latencies;
  for (auto _ : ioState) {
    // The decoder reads ahead meanwhile; the start falls anywhere in the output's cycle.
    std::this_thread::sleep_for(std::chrono::milliseconds(200 + 13 * (latencies.size() % 8)));
    cartwall.FirstSound = 0;
    const std::int64_t start = Now();
    remote->ExecuteCommand(QStringLiteral("CARTWALL 1 START"));
    while (cartwall.FirstSound.load(std::memory_order_acquire) == 0 && Now() - start < 1'000'000'000)
      std::this_thread::yield();
    const std::int64_t sounded = cartwall.FirstSound.load(std::memory_order_acquire);
    const double seconds = sounded > 1 ? double(sounded - start) / 1e9 : 1.0;
    ioState.SetIterationTime(seconds);
    latencies.push_back(seconds * 1000.0);
    cartwall.FirstSound = 1;
    remote->ExecuteCommand(QStringLiteral("CARTWALL 1 STOP"));
    WaitUntilMessagesIdle();
  }
  std::sort(latencies.begin(), latencies.end());
  ioState.counters["p50_ms"] = latencies[latencies.size() / 2];
  ioState.counters["max_ms"] = latencies.back();
}
BENCHMARK(BM_CartStartLatency)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// Loads the page file until every cart rests stopped; the seconds it took, or -1 when it did not
// within iSeconds.
double TimedLoad(TCartwallPlayout& ioCartwall, const QString& iPage, int iSeconds) {
  const std::int64_t start = Now();
  ioCartwall.Cartwall->GetActivePage()->LoadFromFile(iPage);
  if (!ioCartwall.WaitAllStopped(iSeconds)) return -1;
  return double(Now() - start) / 1e9;
}

void ClearCarts(TCartwallPlayout& ioCartwall) {
  ioCartwall.Cartwall->GetActivePage()->GetItems()->Clear();
  WaitUntilMessagesIdle();
}

void BM_LoadPage(benchmark::State& ioState) {
  TCartwallPlayout cartwall(10, 10);
  const QString page = cartwall.PageFile(10, 10);
  double rssPerCart = 0;
  for (auto _ : ioState) {
    const long before = ResidentKilobytes();
    const double seconds = TimedLoad(cartwall, page, 2);
    if (seconds < 0) {
      ioState.SkipWithError("the carts did not load");
      return;
    }
    ioState.SetIterationTime(seconds);
    // The allocator keeps what the carts of an earlier round freed: the first round tells.
    rssPerCart = std::max(rssPerCart, double(ResidentKilobytes() - before) / 100);
    ioState.PauseTiming();
    ClearCarts(cartwall);
    ioState.ResumeTiming();
  }
  ioState.counters["rss_kb_per_cart"] = rssPerCart;
}
BENCHMARK(BM_LoadPage)->Name("BM_LoadPage/10x10")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_LoadCarts(benchmark::State& ioState) {
  const int rounds =
      std::getenv("TREVALON_BENCH_ROUNDS") ? std::max(1, std::atoi(std::getenv("TREVALON_BENCH_ROUNDS"))) : 5;
  struct TSize {
    int Width;
    int Height;
    std::vector<double> Seconds;
  };
  TSize sizes[] = {{25, 10, {}}, {40, 25, {}}, {80, 50, {}}};
  for (auto _ : ioState) {
    for (int round = 0; round < rounds; ++round)
      for (TSize& size : sizes) {
        TCartwallPlayout cartwall(size.Width, size.Height);
        const double seconds = TimedLoad(cartwall, cartwall.PageFile(size.Width, size.Height), 120);
        if (seconds < 0) {
          ioState.SkipWithError("the carts did not load");
          return;
        }
        size.Seconds.push_back(seconds);
        ClearCarts(cartwall);
        std::fprintf(stderr, "round %d: %d carts %.3f s\n", round + 1, size.Width * size.Height, seconds);
      }
    ioState.SetIterationTime(Median(sizes[2].Seconds));
  }
  double ratioMax = 0;
  int over = 0;
  for (int round = 0; round < rounds; ++round) {
    const double ratio = sizes[2].Seconds[std::size_t(round)] / sizes[1].Seconds[std::size_t(round)];
    ratioMax = std::max(ratioMax, ratio);
    over += ratio > 5 ? 1 : 0;
  }
  ioState.counters["ms_250"] = Median(sizes[0].Seconds) * 1000;
  ioState.counters["ms_1000"] = Median(sizes[1].Seconds) * 1000;
  ioState.counters["ms_4000"] = Median(sizes[2].Seconds) * 1000;
  ioState.counters["ratio"] = Median(sizes[2].Seconds) / Median(sizes[1].Seconds);
  ioState.counters["ratio_max"] = ratioMax;
  ioState.counters["rounds_over_5"] = over;
}
BENCHMARK(BM_LoadCarts)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
