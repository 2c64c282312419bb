// The browser's folder list showing a folder of 500 WAV files with the duration column, offscreen:
// from the pane's creation (a browser's size, 30 rows shown) until the durations of all 500 files
// are read (the rows shown first, then the rest once the folder is listed), against reading the
// same 500 durations through the factory alone (the file items the column reads, one after the
// other). The column reads on a thread of its own, beside the listing and the window, which stays
// responsive while it fills: "max_gap_ms" is the longest the event loop was kept from running.
//
// Target: at most 1.2 × the factory alone.
// Counters: "ms_folder" (the pane), "ms_factory" (the reference), "vs_factory", "max_gap_ms" (from the
// second round on), "ms_first_folder" (the process's first pane), "cpu_folder", "cpu_folder_main" and
// "cpu_factory" (processor time of the process and of its main thread, milliseconds).
//
// BM_SearchResults: 100,000 hits arriving in the "Database Search" pane's list (added in one update
// from another thread to the list the pane gives the search, as a database answers), offscreen, from the first hit until the view shows
// every row, against filling the same view's model with the same items directly (the model alone).
// Target: the window's loop never kept waiting more than 100 ms ("max_gap_ms"), the whole at most
// 2 × the model alone. Counters: "ms_results", "ms_model", "vs_model", "max_gap_ms"; of the adding
// thread: "ms_answer" (its update, from the first hit until it ended), "cpu_answer" (its processor
// time) and "faults_answer" (the pages it touched first: the heap growing under the new entries).
#include "BenchSupport.h"
#include "BenchWidgets.h"
#include "BenchWav.h"

#include "modules/Audio/TBassAudioModule.h"
#include "modules/Core/TCoreModule.h"
#include "modules/CoreGUI/Browsers/BrowserInterfaces.h"
#include "modules/CoreGUI/Browsers/TDirectoryBrowserForms.h"
#include "modules/CoreGUI/Browsers/TFileDurationProbe.h"
#include "modules/CoreGUI/Database/TDatabaseSearchBrowserForm.h"
#include "modules/CoreGUI/TCoreGUIModule.h"

#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Objects/TUpdateGuard.h"
#include "GUI/Editors/TTextPlaylistTreeView.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/PlaylistFactory.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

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

// What one side of an iteration took: wall time, the processor time of the process (every thread)
// and of the main thread, in milliseconds.
struct TCost {
  double Wall = 0, Process = 0, Main = 0;

  TCost& operator+=(const TCost& iOther) {
    Wall += iOther.Wall;
    Process += iOther.Process;
    Main += iOther.Main;
    return *this;
  }
};

class TCostClock {
public:
  TCost Read() const {
    return {Milliseconds(std::chrono::steady_clock::now() - fWall), (ProcessCPUSeconds() - fProcess) * 1e3,
            (ThreadCPUSeconds() - fMain) * 1e3};
  }

private:
  std::chrono::steady_clock::time_point fWall = std::chrono::steady_clock::now();
  double fProcess = ProcessCPUSeconds(), fMain = ThreadCPUSeconds();
};

// The folder list from its creation until all its durations are read; ioMaxGap: the longest the
// window's loop was kept from a 5 ms timer's tick.
TCost ShowFolder(IDirectoryBrowserClass& iClass, const Ref<IInstanceData>& iInstance, const QString& iFolder,
                 double& ioMaxGap) {
  const TCostClock clock;
  std::unique_ptr<TDirectoryBrowserForm> list(
      static_cast<TDirectoryBrowserForm*>(iClass.CreateInstanceDirectory(iInstance, iFolder)));
  list->resize(300, 600);
  list->show();
  // The loop sleeps until an event comes (a loop that polls would take a core from the threads it
  // waits for).
  auto last = std::chrono::steady_clock::now();
  QTimer ticks;
  QObject::connect(&ticks, &QTimer::timeout, [&] {
    const auto now = std::chrono::steady_clock::now();
    ioMaxGap = std::max(ioMaxGap, Milliseconds(now - last));
    last = now;
  });
  ticks.start(5);
  while (!(list->Loaded() && list->ProbedCount() == kFileCount && list->DurationsComplete()))
    QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return clock.Read();
}

TCost ReadWithFactory(const Ref<IInstanceData>& iInstance, const QStringList& iFiles) {
  const TCostClock clock;
  double total = 0;
  for (const QString& file : iFiles) total += CreateFilePlaylistItem(iInstance, file, kDurationProbeTasks)->GetDuration();
  benchmark::DoNotOptimize(total);
  return clock.Read();
}

void BM_FolderDurations(benchmark::State& ioState) {
  TBenchInstance instance({&TCoreModule::ClassInfo(), &TBassAudioModule::ClassInfo(), &TCoreGUIModule::ClassInfo()});
  QTemporaryDir folder;
  const QStringList files = WriteFolder(folder.path());
  const Ref<IDirectoryBrowserClass> folderClass =
      Supports<IDirectoryBrowserClass>(instance.Get()->GetFactory()->GetClasses(kDirectoryBrowserClasses).at(0));
  // The first pane of the process pays what the program pays once, before any pane opens: the
  // first widget's fonts and style, the factory's readers on their first file. The reference
  // runs after it and would pay none of it: both sides are timed from the second round on, the
  // first pane is reported on its own.
  double firstGap = 0;
  const TCost first = ShowFolder(*folderClass, instance.Get(), folder.path(), firstGap);
  ReadWithFactory(instance.Get(), files);
  TCost pane, factory;
  double maxGap = 0;
  for (auto _ : ioState) {
    pane += ShowFolder(*folderClass, instance.Get(), folder.path(), maxGap);
    factory += ReadWithFactory(instance.Get(), files);
  }
  const double iterations = double(ioState.iterations());
  ioState.counters["ms_first_folder"] = first.Wall;
  ioState.counters["ms_folder"] = pane.Wall / iterations;
  ioState.counters["ms_factory"] = factory.Wall / iterations;
  ioState.counters["vs_factory"] = factory.Wall > 0 ? pane.Wall / factory.Wall : 0;
  ioState.counters["max_gap_ms"] = maxGap;
  // Processor time: of the whole process (the folder's every thread) and of its main thread.
  ioState.counters["cpu_folder"] = pane.Process / iterations;
  ioState.counters["cpu_folder_main"] = pane.Main / iterations;
  ioState.counters["cpu_factory"] = factory.Process / iterations;
}
BENCHMARK(BM_FolderDurations)->Iterations(5)->Unit(benchmark::kMillisecond);

constexpr int kSearchHits = 100000;

// The calling thread's clocks and first touches of pages, read at once.
class TThreadUsage {
public:
  struct TCost {
    double Wall = 0, Processor = 0, Faults = 0;
    TCost& operator+=(const TCost& iOther) {
      Wall += iOther.Wall;
      Processor += iOther.Processor;
      Faults += iOther.Faults;
      return *this;
    }
  };

  TThreadUsage() { getrusage(RUSAGE_THREAD, &fUsage); }
  // Milliseconds of wall and processor time, and the faults, from iEarlier until this.
  TCost Since(const TThreadUsage& iEarlier) const {
    return {Milliseconds(fWall - iEarlier.fWall), (fProcessor - iEarlier.fProcessor) * 1e3,
            double(fUsage.ru_minflt - iEarlier.fUsage.ru_minflt)};
  }

private:
  std::chrono::steady_clock::time_point fWall = std::chrono::steady_clock::now();
  double fProcessor = ThreadCPUSeconds();
  rusage fUsage{};
};

// Runs the window's loop until iDone holds; ioMaxGap: the longest a 5 ms timer of the loop waited.
template <class TDone>
void RunLoopUntil(const TDone& iDone, double& ioMaxGap) {
  auto last = std::chrono::steady_clock::now();
  QTimer ticks;
  QObject::connect(&ticks, &QTimer::timeout, [&] {
    const auto now = std::chrono::steady_clock::now();
    ioMaxGap = std::max(ioMaxGap, Milliseconds(now - last));
    last = now;
  });
  ticks.start(5);
  while (!iDone()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

std::unique_ptr<TDatabaseSearchBrowserForm> SearchPane(const Ref<IInstanceData>& iInstance) {
  auto pane = std::make_unique<TDatabaseSearchBrowserForm>(nullptr, iInstance);
  pane->FormCreate();
  pane->resize(400, 600);
  pane->show();
  QApplication::processEvents();
  return pane;
}

void BM_SearchResults(benchmark::State& ioState) {
  TBenchInstance instance({&TCoreModule::ClassInfo(), &TBassAudioModule::ClassInfo(), &TCoreGUIModule::ClassInfo()});
  const Ref<IPlaylist> hits = CreatePlaylist(instance.Get());
  {
    TUpdateGuard guard(*hits);
    for (int i = 0; i < kSearchHits; ++i) {
      const Ref<IFilePlaylistItem> item =
          InterfaceCast<IFilePlaylistItem>(CreatePlaylistItem(instance.Get(), QStringLiteral("File")));
      item->SetFilename(QStringLiteral("/music/hit%1.mp3").arg(i));
      item->SetTitle(QStringLiteral("Hit %1").arg(i));
      hits->Add(item);
    }
  }
  double results = 0, model = 0, maxGap = 0;
  TThreadUsage::TCost answerCost;
  for (auto _ : ioState) {
    {
      const auto pane = SearchPane(instance.Get());
      TListTreeModel& rows = pane->TreeView()->Model();
      const auto start = std::chrono::steady_clock::now();
      // The list a database fills for the search, as a database that answers on a thread of its
      // own: the pane takes it over once the answer's update ends.
      const Ref<IPlaylist> list = pane->BeginResults();
      std::thread answer([&] {
        const TThreadUsage before;
        {
          TUpdateGuard guard(*list);
          for (int i = 0; i < kSearchHits; ++i) list->Add(hits->GetItem(i));
        }
        answerCost += TThreadUsage().Since(before);
      });
      RunLoopUntil([&] { return rows.rowCount() == kSearchHits; }, maxGap);
      answer.join();
      QApplication::processEvents();
      results += Milliseconds(std::chrono::steady_clock::now() - start);
    }
    {
      const auto pane = SearchPane(instance.Get());
      TTextPlaylistTreeView& view = *pane->TreeView();
      const auto start = std::chrono::steady_clock::now();
      view.Model().InsertNodes(view.Model().Root(), -1, kSearchHits, [&](TListTreeNode& ioNode, int iIndex) {
        view.InitNodeWithListItem(ioNode, hits->GetItem(iIndex), hits->GetMetadata(iIndex));
      });
      QApplication::processEvents();
      model += Milliseconds(std::chrono::steady_clock::now() - start);
    }
  }
  const double iterations = double(ioState.iterations());
  ioState.counters["ms_results"] = results / iterations;
  ioState.counters["ms_model"] = model / iterations;
  ioState.counters["vs_model"] = model > 0 ? results / model : 0;
  ioState.counters["max_gap_ms"] = maxGap;
  ioState.counters["ms_answer"] = answerCost.Wall / iterations;
  ioState.counters["cpu_answer"] = answerCost.Processor / iterations;
  ioState.counters["faults_answer"] = answerCost.Faults / iterations;
}
BENCHMARK(BM_SearchResults)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv, TBenchCores::All); }
