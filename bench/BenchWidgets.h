#pragma once

// The main of the benchmarks that build widgets: they run on the offscreen platform, so they need
// no display and measure painting without a window system's round trips. TREVALON_BENCH_PLATFORM
// names another platform (xcb: on the X server of DISPLAY, such as Xvfb). The application is the
// program's own, whose event loop serves the main-thread message queues as the windows' does: with
// a bare QApplication they ran only where a benchmark waited for the queues, and a list view fed
// from another thread never saw its rows.

#include "BenchCore.h"

#include "GUI/TGuiApplication.h"

#include <QByteArray>

#include <benchmark/benchmark.h>

enum class TBenchCores { All, One };

inline int RunWidgetBenchmarks(int argc, char** argv, TBenchCores iCores) {
  if (iCores == TBenchCores::One) PinToOneCore();
  const QByteArray platform = qgetenv("TREVALON_BENCH_PLATFORM");
  qputenv("QT_QPA_PLATFORM", platform.isEmpty() ? QByteArray("offscreen") : platform);
  TGuiApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
