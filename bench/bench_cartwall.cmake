# The cartwall engine of a playout on the no-audio output: a cart started by command, a full page loaded.
trevalon_benchmark(bench_cartwall ${CMAKE_CURRENT_LIST_DIR}/bench_cartwall.cpp
  LINKS trevalon_module_cartwall_gui trevalon_module_playout_gui trevalon_module_playout trevalon_module_audio
        trevalon_module_core)
target_include_directories(bench_cartwall PRIVATE ${PROJECT_SOURCE_DIR}/tests)
