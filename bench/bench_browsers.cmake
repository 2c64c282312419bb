# The browser's folder list with its duration column, offscreen, on a folder of WAV files.
trevalon_benchmark(bench_browsers ${CMAKE_CURRENT_LIST_DIR}/bench_browsers.cpp
  LINKS trevalon_module_coregui trevalon_browsers trevalon_module_audio trevalon_module_core)
