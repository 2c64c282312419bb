// The playlist view's two costly routines, offscreen, with players on the no-audio output's virtual
// clock:
// - BM_UpdateOverlay: one run of the 50 ms refresh over 2,000 rows while two players play (the
//   overlay text and the repaint of the moving cells, as the window's event loop paints them),
//   against painting every cell of the same two rows alone with the view's own painter. Target at
//   most 2 × the two rows alone, and well under 50 ms.
// - BM_SyncTree: the view's synchronisation after one item of 20,000 moved from the top to the end,
//   against the list views' shared synchronisation (SyncListTreeNodes) of a plain list view on the
//   same playlist after the same move, the two taking turns to go first. Target at most 1.5 ×. Both
//   in the main thread's processor time: the playout's start-time recalculation after a change
//   runs on its own thread, on the same pinned core, and is not counted.
// - BM_FirstSync/2000 and /20000: a view opened onto a playlist of that many items (its first
//   synchronisation, the layout of the rows and the first paint), beside BM_FlatTreeView, a bare
//   QTreeView over a flat model of the same titles, what one would take instead. Target: linear,
//   the 20,000 rows at most 12 × the 2,000 (the main thread's processor time).
// - BM_WindowFirstPaint/1000 and /100000: the station's window (the automatic layout) from its
//   making until it is first painted, with a default playlist of that many file entries, which the
//   window reads off the main thread from its first show on and takes over on it; wall time. Then,
//   beside it, until the default playlist is in ("ms_loaded", from the window's making) and the
//   longest the window's loop was kept waiting meanwhile ("max_gap_ms", a 5 ms timer of the loop).
//   TREVALON_BENCH_PLATFORM=xcb runs it on an X server (Xvfb) instead of offscreen.
// Counters: "ms_per_refresh" and "ms_per_rows", "vs_rows"; "ms_per_sync", "ms_per_list_sync",
// "vs_list_sync"; "ms_per_open"; "ms_loaded", "max_gap_ms".
#include "BenchFilePlaylist.h"
#include "BenchPlayout.h"
#include "BenchSupport.h"
#include "BenchWidgets.h"

#include "modules/Playout/GUI/PlaybackTreeView/TPlaybackTreeView.h"
#include "modules/Playout/GUI/TAutoMainForm.h"
#include "Playlist/PlaylistFileOperations.h"
#include "modules/Playout/IPlaylistPlayerControl.h"
#include "Actions/IPlaybackControl.h"
#include "GUI/TBaseListTreeView.h"
#include "Playlist/IPlaylist.h"
#include "Classes/Objects/TUpdateGuard.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QTreeView>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace {

// A playout whose first playlist holds iItems items of a minute's tone, shown in a playlist view.
struct TViewPlayout : TBenchPlayout {
  Ref<IPlaybackControl> Control;
  std::unique_ptr<TPlaybackTreeView> View;

  explicit TViewPlayout(int iItems) {
    Control = Playout->GetPlaybackControl(0);
    {
      TUpdateGuard guard(*Control);
      for (int i = 0; i < iItems; ++i) {
        const Ref<IFilePlaylistItem> item = ToneItem(i + 1);
        item->SetArtist(QStringLiteral("Bench"));
        Control->Add(item);
      }
    }
    Step(500);
    View = std::make_unique<TPlaybackTreeView>(nullptr, Control, Ref<IInstanceData>(Playout));
    View->resize(1000, 800);
    View->show();
    Step(100);
  }
  ~TViewPlayout() {
    View.reset();
    Control = nullptr;
  }
};

double Milliseconds(std::chrono::steady_clock::duration iDuration) {
  return std::chrono::duration<double, std::milli>(iDuration).count();
}

void BM_UpdateOverlay(benchmark::State& ioState) {
  TViewPlayout playout(2000);
  for (int i = 0; i < 2; ++i) playout.Control->GetPlayer(i)->Start();
  playout.Step(1000);
  std::vector<TListTreeNode*> rows;
  for (int i = 0; i < 2; ++i) rows.push_back(playout.View->NodeOfItem(playout.Control->GetPlayer(i)->GetItem()));
  QImage canvas(playout.View->viewport()->size(), QImage::Format_RGB32);
  double refresh = 0, reference = 0;
  for (auto _ : ioState) {
    playout.Step(50);
    auto start = std::chrono::steady_clock::now();
    playout.View->UpdateOverlay();
    QApplication::processEvents();
    refresh += Milliseconds(std::chrono::steady_clock::now() - start);
    start = std::chrono::steady_clock::now();
    {
      QPainter painter(&canvas);
      for (TListTreeNode* row : rows)
        for (int column = 0; column < playout.View->Model().columnCount(); ++column)
          playout.View->PaintCell(painter, playout.View->visualRect(playout.View->Model().IndexOf(row, column)), false,
                                  *row, column);
    }
    reference += Milliseconds(std::chrono::steady_clock::now() - start);
  }
  const double iterations = double(ioState.iterations());
  ioState.counters["ms_per_refresh"] = refresh / iterations;
  ioState.counters["ms_per_rows"] = reference / iterations;
  ioState.counters["vs_rows"] = reference > 0 ? refresh / reference : 0;
}
BENCHMARK(BM_UpdateOverlay)->Iterations(50)->Unit(benchmark::kMillisecond);

void BM_SyncTree(benchmark::State& ioState) {
  TViewPlayout playout(20000);
  TBaseListTreeView listView(nullptr, Ref<IInstanceData>(playout.Playout));
  listView.SetList(playout.Control);
  WaitUntilMessagesIdle();
  double view = 0, list = 0;
  const auto timeView = [&] {
    const double start = ThreadCPUSeconds();
    playout.View->SyncTree();
    view += (ThreadCPUSeconds() - start) * 1e3;
  };
  const auto timeList = [&] {
    const double start = ThreadCPUSeconds();
    SyncListTreeNodes(listView, listView, listView.Model(), listView.Model().Root(),
                      TakeListSnapshot(*playout.Control));
    list += (ThreadCPUSeconds() - start) * 1e3;
  };
  const auto move = [&] {
    playout.Control->Move(0, playout.Control->GetCount() - 1);
  };
  // The move's own messages reach both views untimed.
  const auto settle = [] {
    WaitUntilMessagesIdle();
    QApplication::processEvents();
  };
  // One untimed round first: the allocator's first growth to lists of this size would fall on
  // whichever goes first.
  move();
  timeView();
  timeList();
  settle();
  view = list = 0;
  bool viewFirst = true;
  for (auto _ : ioState) {
    ioState.PauseTiming();
    move();
    ioState.ResumeTiming();
    // Taking turns to go first: the second finds the items and their metadata in the cache, the
    // first reads them from memory.
    if (viewFirst) {
      timeView();
      timeList();
    } else {
      timeList();
      timeView();
    }
    viewFirst = !viewFirst;
    ioState.PauseTiming();
    settle();
    ioState.ResumeTiming();
  }
  const double iterations = double(ioState.iterations());
  ioState.counters["ms_per_sync"] = view / iterations;
  ioState.counters["ms_per_list_sync"] = list / iterations;
  ioState.counters["vs_list_sync"] = list > 0 ? view / list : 0;
}
BENCHMARK(BM_SyncTree)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_FirstSync(benchmark::State& ioState) {
  TViewPlayout playout(int(ioState.range(0)));
  double open = 0;
  for (auto _ : ioState) {
    playout.View.reset();
    const double start = ThreadCPUSeconds();
    playout.View = std::make_unique<TPlaybackTreeView>(nullptr, playout.Control, Ref<IInstanceData>(playout.Playout));
    playout.View->resize(1000, 800);
    playout.View->show();
    QApplication::processEvents();
    open += (ThreadCPUSeconds() - start) * 1e3;
  }
  ioState.counters["ms_per_open"] = open / double(ioState.iterations());
}
BENCHMARK(BM_FirstSync)->Arg(2000)->Arg(20000)->Iterations(3)->Unit(benchmark::kMillisecond);

// Six columns of rows that show the items' titles: the least a list of the playlist would hold.
class TFlatTitleModel : public QAbstractTableModel {
public:
  explicit TFlatTitleModel(IPlaybackControl& iControl) {
    for (int i = 0; i < iControl.GetCount(); ++i) fTitles.append(iControl.GetItem(i)->GetTitle());
  }
  int rowCount(const QModelIndex& iParent) const override { return iParent.isValid() ? 0 : int(fTitles.size()); }
  int columnCount(const QModelIndex&) const override { return 6; }
  QVariant data(const QModelIndex& iIndex, int iRole) const override {
    return iRole == Qt::DisplayRole && iIndex.column() == 1 ? fTitles[iIndex.row()] : QVariant();
  }

private:
  QStringList fTitles;
};

void BM_FlatTreeView(benchmark::State& ioState) {
  TViewPlayout playout(int(ioState.range(0)));
  playout.View.reset();
  double open = 0;
  for (auto _ : ioState) {
    const double start = ThreadCPUSeconds();
    TFlatTitleModel model(*playout.Control);
    QTreeView view;
    view.setModel(&model);
    view.resize(1000, 800);
    view.show();
    QApplication::processEvents();
    open += (ThreadCPUSeconds() - start) * 1e3;
  }
  ioState.counters["ms_per_open"] = open / double(ioState.iterations());
}
BENCHMARK(BM_FlatTreeView)->Arg(2000)->Arg(20000)->Iterations(3)->Unit(benchmark::kMillisecond);

// Notes the first paint of any widget of a window.
class TFirstPaint : public QObject {
public:
  explicit TFirstPaint(const QWidget& iWindow) : fWindow(iWindow) { qApp->installEventFilter(this); }
  ~TFirstPaint() override { qApp->removeEventFilter(this); }
  bool Seen() const { return fSeen; }

protected:
  bool eventFilter(QObject* iObject, QEvent* iEvent) override {
    if (iEvent->type() == QEvent::Paint && iObject->isWidgetType() &&
        static_cast<QWidget*>(iObject)->window() == &fWindow)
      fSeen = true;
    return false;
  }

private:
  const QWidget& fWindow;
  bool fSeen = false;
};

void BM_WindowFirstPaint(benchmark::State& ioState) {
  const int count = int(ioState.range(0));
  double loaded = 0, maxGap = 0;
  for (auto _ : ioState) {
    TBenchPlayout playout;
    const Ref<IInstanceData> instance(playout.Playout.Get());
    SavePlaylistToFile(instance, BenchFilePlaylist(instance, count),
                       playout.Folder.filePath(QStringLiteral("config/default0.trp")));
    WaitUntilMessagesIdle();
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<TAutoMainForm> form = TMainForm::Create<TAutoMainForm>(playout.Playout);
    const TFirstPaint painted(*form);
    form->show();
    while (!painted.Seen()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ioState.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    // The loop keeps serving the window until the lists are in.
    auto last = std::chrono::steady_clock::now();
    int tickCount = 0;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
      const auto now = std::chrono::steady_clock::now();
      maxGap = std::max(maxGap, std::chrono::duration<double, std::milli>(now - last).count());
      last = now;
      ++tickCount;
    });
    ticks.start(5);
    while (form->LoadingDefaultPlaylists()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    loaded += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // The take-over ends the loading as it begins, so the loop above may stop before a tick saw
    // how long it held the loop: the next tick tells.
    for (const int seen = tickCount; tickCount == seen;)
      QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ticks.stop();
    WaitUntilMessagesIdle(30 * 60 * 1000);
    if (playout.Playout->GetPlaybackControl(0)->GetCount() != count) ioState.SkipWithError("entries were lost");
  }
  ioState.counters["ms_loaded"] = loaded / double(ioState.iterations());
  ioState.counters["max_gap_ms"] = maxGap;
}
BENCHMARK(BM_WindowFirstPaint)->Arg(1000)->Arg(100000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv, TBenchCores::One); }
