# The player panels' refresh, offscreen, with players on the no-audio output's virtual clock.
trevalon_benchmark(bench_playout_gui ${CMAKE_CURRENT_LIST_DIR}/bench_playout_gui.cpp
  LINKS trevalon_module_playout_gui trevalon_module_playout trevalon_module_audio trevalon_module_core)
