// Drawing a waveform: a 1920 × 200 strip of a 5-minute item from peak data, as the waveform display
// re-renders its image, with the display's default options (markers with labels and times, fade
// and volume envelopes, position line) and a volume envelope of four points; beside it the same
// strip at -6 dB amplification, where every column is drawn twice (dimmed, then attenuated).
//
// Target: under 5 ms per drawing on one core (the display checks its position every 50 ms).
// Counter: "ms_per_draw".
//
// The mix editor's repaint after the preview moved one pixel: ten 100-pixel lanes 1920 pixels wide
// of 5-minute items, against ten DrawWaveform calls of one such lane (the reference: what the
// repaint would cost if it drew every lane again). Target: below the reference.
// Counter: "ms_per_repaint".
#include "BenchSupport.h"
#include "BenchWidgets.h"

#include "GUI/Editors/TMultiWaveformEditor.h"
#include "GUI/TWaveformSkin.h"
#include "GUI/WaveformDrawing.h"

#include "Playlist/IEnvelope.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Files/TDummyPeakAnalyzer.h"
#include "Playlist/TCueablePlaylistItem.h"
#include "modules/Core/TCoreModule.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyle>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

namespace {

constexpr int kWaveformBenchWidth = 1920;
constexpr int kWaveformBenchHeight = 200;
constexpr TTimeValue kWaveformBenchDuration = 300;

void BM_DrawWaveform(benchmark::State& ioState) {
  TBenchInstance instance({&TCoreModule::ClassInfo()});
  const Ref<IPlaylistItem> item = MakeRef<TCueablePlaylistItem>(instance.Get());
  item->SetDuration(kWaveformBenchDuration);
  item->SetCuePosition(ptCueIn, 1.5);
  item->SetCuePosition(ptFadeIn, 4);
  item->SetCuePosition(ptRamp1, 12);
  item->SetCuePosition(ptOutro, 280);
  item->SetCuePosition(ptFadeOut, 292);
  item->SetAmplification(static_cast<float>(ioState.range(0)));
  for (const TTimeValue position : {20.0, 100.0, 200.0, 290.0})
    item->GetVolumeEnvelope()->AddPoint(position, position < 150 ? -3.0f : -8.0f, QString());

  TSingleArray peaks(kWaveformBenchWidth);
  for (int x = 0; x < kWaveformBenchWidth; ++x) peaks[x] = static_cast<float>(0.5 + 0.45 * std::sin(x * 0.05));
  TWaveformView view;
  view.Item = item;
  view.Resolution = kWaveformBenchWidth / kWaveformBenchDuration;
  view.Position = 120;
  const TWaveformSkin skin;
  const TWaveformOptions options{woCurrentPositionLine, woCueData,        woCueDataLabel, woCueDataPosition,
                                 woFadeEnvelope,        woVolumeEnvelope, woTimeline,     woScrollbar};
  QImage image(kWaveformBenchWidth, kWaveformBenchHeight, QImage::Format_RGB32);
  const QRect rect(0, 0, kWaveformBenchWidth, kWaveformBenchHeight);

  double seconds = 0;
  for (auto _ : ioState) {
    const auto start = std::chrono::steady_clock::now();
    QPainter painter(&image);
    DrawWaveform(instance.Get(), painter, rect, peaks, view, skin, options);
    painter.end();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  ioState.counters["ms_per_draw"] = seconds * 1000 / static_cast<double>(ioState.iterations());
}
BENCHMARK(BM_DrawWaveform)->Arg(0)->Arg(-6)->ArgName("amplification_db")->Unit(benchmark::kMillisecond);

constexpr int kEditorLanes = 10;
constexpr int kEditorLaneHeight = 100;

Ref<IPlaylistItem> EditorBenchItem(const Ref<IInstanceData>& iInstance) {
  const Ref<IPlaylistItem> item = MakeRef<TCueablePlaylistItem>(iInstance);
  item->SetDuration(kWaveformBenchDuration);
  item->SetCuePosition(ptCueIn, 1.5);
  item->SetCuePosition(ptRamp1, 12);
  item->SetCuePosition(ptStartNext, 290);
  item->GetVolumeEnvelope()->AddPoint(100, -3.0f, QString());
  return item;
}

// Arg 0: the editor's repaint after a one-pixel move; arg 1: ten lanes drawn from scratch.
void BM_MixEditorPositionRepaint(benchmark::State& ioState) {
  TBenchInstance instance({&TCoreModule::ClassInfo()});
  const Ref<IPlaylist> playlist = CreatePlaylist(instance.Get());
  for (int i = 0; i < kEditorLanes; ++i) playlist->Add(EditorBenchItem(instance.Get()));
  TMultiWaveformEditor editor(nullptr, instance.Get());
  editor.SetPeakAnalyzerFactory(
      [&](const Ref<IPlaylistItem>&) { return Ref<IPeakAnalyzer>(MakeRef<TDummyPeakAnalyzer>(instance.Get())); });
  const int bar = editor.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &editor);
  editor.resize(kWaveformBenchWidth + bar, kEditorLanes * (kEditorLaneHeight + 1) + 120);
  editor.SetPlaylist(playlist);
  double position = 10;
  editor.OnGetPosition = [&] { return position; };
  QImage target(editor.size(), QImage::Format_RGB32);
  editor.render(&target);

  TSingleArray peaks(kWaveformBenchWidth, 0.5f);
  TWaveformView view;
  view.Item = playlist->GetItem(0);
  view.Resolution = editor.Resolution();
  view.Position = position;
  const TWaveformSkin skin;
  const TWaveformOptions options{woCurrentPositionLine, woCueData,        woCueDataLabel, woCueDataPosition,
                                 woFadeEnvelope,        woVolumeEnvelope, woTimeline,     woTitles};
  QImage lane(kWaveformBenchWidth, kEditorLaneHeight, QImage::Format_RGB32);
  const QRect rect(0, 0, kWaveformBenchWidth, kEditorLaneHeight);

  const bool reference = ioState.range(0) == 1;
  double seconds = 0;
  for (auto _ : ioState) {
    position += 1.0 / static_cast<double>(editor.Resolution());
    const auto start = std::chrono::steady_clock::now();
    if (reference) {
      for (int i = 0; i < kEditorLanes; ++i) {
        QPainter painter(&lane);
        DrawWaveform(instance.Get(), painter, rect, peaks, view, skin, options);
      }
    } else {
      // What the window system repaints: the region the tick asked for.
      editor.render(&target, QPoint(), editor.PositionTimerTick());
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  ioState.counters["ms_per_repaint"] = seconds * 1000 / static_cast<double>(ioState.iterations());
}
BENCHMARK(BM_MixEditorPositionRepaint)->Arg(0)->Arg(1)->ArgName("reference")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv, TBenchCores::All); }
