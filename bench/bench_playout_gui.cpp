// The refresh of the playout's player panels: one tick of the 100 ms refresh of 16 panels whose
// players play, offscreen (time, state text, colour, level meter and the repaint of what changed:
// status line and progress bar, as the window's event loop paints them), against drawing the same
// 16 progress bars alone with the painter the panels use. The panels show no waveform.
//
// Target: at most 2 × the bars alone, and far below the 100 ms period.
// Counters: "ms_per_refresh" (the panels), "ms_per_bars" (the reference), "vs_bars".
#include "BenchSupport.h"
#include "BenchWav.h"

#include "modules/Audio/TBassAudioModule.h"
#include "modules/Audio/TBassNoAudioMixer.h"
#include "modules/Core/TCoreModule.h"
#include "modules/Playout/GUI/TPlaylistModule.h"
#include "modules/Playout/GUI/TOrdinaryPlayerForm.h"
#include "modules/Playout/IPlaylistPlayerControl.h"
#include "modules/Playout/TPlayoutInstance.h"
#include "Actions/IPlaybackControl.h"
#include "GUI/ItemProgressBar.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Base/TClock.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Devices/IAudioDeviceConfig.h"
#include "platform/audio/AudioLibrary.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kPanelCount = 16;
constexpr std::uint32_t kPanelBenchRate = 44100;

// A playlist of 16 players on the no-audio output's virtual clock, each playing a minute of tone,
// with their panels in one window.
struct TPanelPlayout {
  QTemporaryDir Folder;
  TTestClock Clock{EncodeDateTime(2024, 1, 15, 11, 0, 0)};
  TClockScope ClockScope{Clock};
  Ref<TPlayoutInstance> Playout;
  Ref<TBassNoAudioMixer> NoAudio;
  QWidget Window;
  std::vector<TOrdinaryPlayerForm*> Panels;

  TPanelPlayout() {
    QDir().mkpath(Folder.path() + QStringLiteral("/config"));
    const QString file = Folder.path() + QStringLiteral("/tone.wav");
    std::vector<float> frames(std::size_t(kPanelBenchRate) * 2 * 60);
    for (std::size_t n = 0; n < frames.size() / 2; ++n)
      frames[2 * n] = frames[2 * n + 1] = float(0.5 * std::sin(double(n) * 0.0627));
    WriteStereoFloatWav(file, kPanelBenchRate, frames);
    TInstanceArguments arguments;
    arguments.RootFolder = Folder.path();
    arguments.ModuleClasses = {&TCoreModule::ClassInfo(), &TBassAudioModule::ClassInfo(),
                               &TPlaylistModule::ClassInfo()};
    Playout = TPlayoutInstance::Create(arguments);
    IConfiguration& config = *Playout->GetConfig();
    config.WriteString(QStringLiteral("bass"), QStringLiteral("NoAudio"), QStringLiteral("VirtualClock"),
                       QStringLiteral("on"));
    config.WriteInteger(QStringLiteral("Trevalon"), QStringLiteral("Playlist0"), QStringLiteral("PlayerCount"),
                        kPanelCount);
    // The waveforms' peak analysis would run beside the timed ticks on the same core; the refresh
    // does not touch the waveform, which follows the position on a timer of its own.
    for (int i = 0; i < kPanelCount; ++i)
      config.WriteOnOff(QStringLiteral("gui"), QStringLiteral("Player0_%1").arg(i), QStringLiteral("WaveformVisible"),
                        false);
    Playout->Initialize();
    Playout->GetDeviceConfig()->SetSingleAssignment(adtPlayback, QStringLiteral("Default"), kNoAudioDeviceID);
    NoAudio = Supports<TBassAudioModule>(GetBassAudioModule(Ref<IInstanceData>(Playout)))->NoAudioMixer();
    Playout->InitializePlayout();
    const Ref<IPlaybackControl> control = Playout->GetPlaybackControl(0);
    for (int i = 0; i < kPanelCount; ++i) {
      const Ref<IFilePlaylistItem> item =
          InterfaceCast<IFilePlaylistItem>(CreatePlaylistItem(Ref<IInstanceData>(Playout), QStringLiteral("File")));
      item->SetFilename(file);
      item->SetDuration(60);
      item->SetTitle(QStringLiteral("Tone %1").arg(i + 1));
      control->Add(item);
    }
    Step(500);
    auto* layout = new QVBoxLayout(&Window);
    for (int i = 0; i < kPanelCount; ++i) {
      Panels.push_back(new TOrdinaryPlayerForm(&Window, control, Ref<IPlayerControl>(control->GetPlayer(i)),
                                               Ref<IInstanceData>(Playout)));
      layout->addWidget(Panels.back());
      control->GetPlayer(i)->Start();
    }
    Window.resize(330, 170 * kPanelCount);
    Window.show();
    Step(2000);
  }
  ~TPanelPlayout() {
    for (TOrdinaryPlayerForm* panel : Panels) delete panel;
    WaitUntilMessagesIdle();
    NoAudio = nullptr;
    Playout->Finalize();
  }
  void Step(int iMilliseconds) {
    for (int done = 0; done < iMilliseconds; done += 10) {
      Clock.Advance(10);
      NoAudio->Pump();
      AudioSyncPumpDrain();
      WaitUntilMessagesIdle();
    }
    QApplication::processEvents();
  }
};

double Milliseconds(std::chrono::steady_clock::duration iDuration) {
  return std::chrono::duration<double, std::milli>(iDuration).count();
}

void BM_RefreshPanels(benchmark::State& ioState) {
  TPanelPlayout playout;
  const Ref<IPlaybackControl> control = playout.Playout->GetPlaybackControl(0);
  std::vector<QImage> bars(kPanelCount, QImage(315, 26, QImage::Format_RGB32));
  const TProgressBarColors colors = DefaultProgressBarColors();
  double panels = 0, reference = 0, ticks = 0;
  for (auto _ : ioState) {
    // A tenth of a second of playing, then the tick, untimed and timed.
    playout.Step(100);
    auto start = std::chrono::steady_clock::now();
    for (TOrdinaryPlayerForm* panel : playout.Panels) panel->timUpdateTimer();
    ticks += Milliseconds(std::chrono::steady_clock::now() - start);
    QApplication::processEvents();
    panels += Milliseconds(std::chrono::steady_clock::now() - start);
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < kPanelCount; ++i) {
      const Ref<IPlaylistPlayerControl> player = control->GetPlayer(i);
      QPainter painter(&bars[std::size_t(i)]);
      DrawItemProgressBar(player->GetItem(), player->GetSource(), true, {pboEnabled, pboRamp, pboSplit}, colors,
                          bars[std::size_t(i)].rect(), painter);
    }
    reference += Milliseconds(std::chrono::steady_clock::now() - start);
  }
  const double iterations = double(ioState.iterations());
  ioState.counters["ms_per_refresh"] = panels / iterations;
  ioState.counters["ms_per_tick"] = ticks / iterations;
  ioState.counters["ms_per_bars"] = reference / iterations;
  ioState.counters["vs_bars"] = reference > 0 ? panels / reference : 0;
}
BENCHMARK(BM_RefreshPanels)->Iterations(50)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  PinToOneCore();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
