// The refresh of the playout's player panels: one tick of the 100 ms refresh of 16 panels whose
// players play, offscreen (time, state text, colour, level meter and the repaint of what changed:
// status line and progress bar, as the window's event loop paints them), against drawing the same
// 16 progress bars alone with the painter the panels use. The panels show no waveform.
//
// Target: at most 2 × the bars alone, and far below the 100 ms period.
// Counters: "ms_per_refresh" (the panels), "ms_per_bars" (the reference), "vs_bars".
#include "BenchPlayout.h"
#include "BenchSupport.h"
#include "BenchWidgets.h"

#include "modules/Playout/GUI/TOrdinaryPlayerForm.h"
#include "modules/Playout/IPlaylistPlayerControl.h"
#include "Actions/IPlaybackControl.h"
#include "GUI/ItemProgressBar.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

constexpr int kPanelCount = 16;

// A playlist of 16 players on the no-audio output's virtual clock, each playing a minute of tone,
// with their panels in one window.
struct TPanelPlayout : TBenchPlayout {
  QWidget Window;
  std::vector<TOrdinaryPlayerForm*> Panels;

  TPanelPlayout()
      : TBenchPlayout([](IConfiguration& iConfig) {
          iConfig.WriteInteger(QStringLiteral("Trevalon"), QStringLiteral("Playlist0"), QStringLiteral("PlayerCount"),
                               kPanelCount);
          // The waveforms' peak analysis would run beside the timed ticks on the same core; the
          // refresh does not touch the waveform, which follows the position on a timer of its own.
          for (int i = 0; i < kPanelCount; ++i)
            iConfig.WriteOnOff(QStringLiteral("gui"), QStringLiteral("Player0_%1").arg(i),
                               QStringLiteral("WaveformVisible"), false);
        }) {
    const Ref<IPlaybackControl> control = Playout->GetPlaybackControl(0);
    for (int i = 0; i < kPanelCount; ++i) control->Add(ToneItem(i + 1));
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

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv, TBenchCores::One); }
