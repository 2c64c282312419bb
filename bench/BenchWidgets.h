#pragma once

// The main of the benchmarks that build widgets: they run on the offscreen platform, so they need
// no display and measure painting without a window system's round trips.

#include "BenchCore.h"

#include <QApplication>

#include <benchmark/benchmark.h>

enum class TBenchCores { All, One };

inline int RunWidgetBenchmarks(int argc, char** argv, TBenchCores iCores) {
  if (iCores == TBenchCores::One) PinToOneCore();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
