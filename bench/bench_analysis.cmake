trevalon_benchmark(bench_analysis ${CMAKE_CURRENT_LIST_DIR}/bench_analysis.cpp
  LINKS trevalon_module_audio trevalon_module_core PkgConfig::EBUR128 PkgConfig::FFMPEG)
target_include_directories(bench_analysis PRIVATE ${PROJECT_SOURCE_DIR}/tests/modules/Audio)
