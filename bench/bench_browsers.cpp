// The browser's folder list showing a folder of 500 WAV files with the duration column, offscreen:
// from the pane's creation (a browser's size, 30 rows shown) until the durations of all 500 files
// are read (the rows shown first, then the rest once the folder is listed), against reading the
// same 500 durations through the factory alone (the file items the column reads, one after the
// other). The column reads on a thread of its own, beside the listing and the window, which stays
// responsive while it fills: "max_gap_ms" is the longest the event loop was kept from running.
//
// Target: at most 1.2 × the factory alone.
// Counters: "ms_folder" (the pane), "ms_factory" (the reference), "vs_factory", "max_gap_ms".
#include "BenchSupport.h"
#include "BenchWidgets.h"
#include "BenchWav.h"

#include "modules/Audio/TBassAudioModule.h"
#include "modules/Core/TCoreModule.h"
#include "modules/CoreGUI/Browsers/BrowserInterfaces.h"
#include "modules/CoreGUI/Browsers/TDirectoryBrowserForms.h"
#include "modules/CoreGUI/Browsers/TFileDurationProbe.h"
#include "modules/CoreGUI/TCoreGUIModule.h"

#include "Classes/Instance/IFactory.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/PlaylistFactory.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace {

constexpr int kFileCount = 500;

double Milliseconds(std::chrono::steady_clock::duration iDuration) {
  return std::chrono::duration<double, std::milli>(iDuration).count();
}

// 500 stereo WAV files of a second each.
QStringList WriteFolder(const QString& iFolder) {
  const std::vector<float> frames(44100 * 2, 0.25f);
  QStringList files;
  for (int i = 0; i < kFileCount; ++i) {
    files.append(QDir(iFolder).filePath(QStringLiteral("tune%1.wav").arg(i, 3, 10, QLatin1Char('0'))));
    WriteStereoFloatWav(files.back(), 44100, frames);
  }
  return files;
}

void BM_FolderDurations(benchmark::State& ioState) {
  TBenchInstance instance({&TCoreModule::ClassInfo(), &TBassAudioModule::ClassInfo(), &TCoreGUIModule::ClassInfo()});
  QTemporaryDir folder;
  const QStringList files = WriteFolder(folder.path());
  const Ref<IDirectoryBrowserClass> folderClass =
      Supports<IDirectoryBrowserClass>(instance.Get()->GetFactory()->GetClasses(kDirectoryBrowserClasses).at(0));
  double pane = 0, factory = 0, maxGap = 0;
  for (auto _ : ioState) {
    auto start = std::chrono::steady_clock::now();
    std::unique_ptr<TDirectoryBrowserForm> list(
        static_cast<TDirectoryBrowserForm*>(folderClass->CreateInstanceDirectory(instance.Get(), folder.path())));
    list->resize(300, 600);
    list->show();
    // The loop sleeps until an event comes (a loop that polls would take a core from the threads
    // it waits for); a 5 ms timer's ticks show how long the window was kept from answering.
    auto last = std::chrono::steady_clock::now();
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
      const auto now = std::chrono::steady_clock::now();
      maxGap = std::max(maxGap, Milliseconds(now - last));
      last = now;
    });
    ticks.start(5);
    while (!(list->Loaded() && list->ProbedCount() == kFileCount && list->DurationsComplete()))
      QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    pane += Milliseconds(std::chrono::steady_clock::now() - start);
    list.reset();

    start = std::chrono::steady_clock::now();
    double total = 0;
    for (const QString& file : files)
      total += CreateFilePlaylistItem(instance.Get(), file, kDurationProbeTasks)->GetDuration();
    factory += Milliseconds(std::chrono::steady_clock::now() - start);
    benchmark::DoNotOptimize(total);
  }
  const double iterations = double(ioState.iterations());
  ioState.counters["ms_folder"] = pane / iterations;
  ioState.counters["ms_factory"] = factory / iterations;
  ioState.counters["vs_factory"] = factory > 0 ? pane / factory : 0;
  ioState.counters["max_gap_ms"] = maxGap;
}
BENCHMARK(BM_FolderDurations)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv, TBenchCores::All); }
